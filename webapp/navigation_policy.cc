/*
 * Decides which URLs a main window may show and which the shell may open, comparing scheme names
 * without regard to letter case.
 */
#include "webapp/navigation_policy.h"

#include "platform/text_utilities.h"
#include "webapp/render_delegate.h"

namespace vexatimeline {

namespace {

// The text before the first ":", or "" when there is none.
std::string SchemeOf(const std::string& url) {
  const size_t colon = url.find(':');
  // A URL without a colon gives an empty scheme, which matches none of the names below.
  return colon == std::string::npos ? std::string() : url.substr(0, colon);
}

}  // namespace

bool IsShellOpenableUrl(const std::string& url) {
  const std::string scheme = SchemeOf(url);
  return EqualsIgnoreCase(scheme, "http") || EqualsIgnoreCase(scheme, "https") ||
         EqualsIgnoreCase(scheme, "mailto");
}

bool IsMainWindowUrl(const std::string& url) {
  return renderer::IsWebAppUrl(url) || EqualsIgnoreCase(SchemeOf(url), "data") ||
         EqualsIgnoreCase(url, "about:blank");
}

}  // namespace vexatimeline
