#include "webapp/link_forms.h"

#include "platform/encoding_utilities.h"
#include "platform/text_utilities.h"

namespace vexatimeline {

namespace {

const char kLocalScheme[] = "local";
const char kRelativeScheme[] = "relative";

std::string Prefix(const char* scheme) { return std::string(scheme) + "://"; }

}  // namespace

bool IsLocalLink(const std::string& text) {
  return FindIgnoreCase(text, Prefix(kLocalScheme)) == 0;
}

bool IsRelativeLink(const std::string& text) {
  return FindIgnoreCase(text, Prefix(kRelativeScheme)) == 0;
}

std::string MakeLocalLink(const std::string& path) { return Prefix(kLocalScheme) + path; }

std::string MakeRelativeLink(const std::string& relativePath) {
  return Prefix(kRelativeScheme) + Base64EncodeToString(relativePath.data(), relativePath.size());
}

std::string LocalLinkPath(const std::string& link) { return StripUrlScheme(link); }

std::string RelativeLinkPath(const std::string& link) {
  // Reverses MakeRelativeLink's base64; LocalLinkPath decodes nothing.
  return Base64DecodeToString(StripUrlScheme(link));
}

}  // namespace vexatimeline
