/*
 * Builds help-site addresses from the native setting, with a built-in default base.
 */
#include "webapp/help_site.h"

#include "platform/native_settings.h"

namespace vexatimeline {

namespace {

const char kDefaultHelpSiteBaseUrl[] = "https://help.vexatimeline.example";

}  // namespace

std::string HelpSiteAddress(const std::string& suffix) {
  std::string base = NativeSettingString("HelpSiteBaseUrl", kDefaultHelpSiteBaseUrl);
  while (!base.empty() && base.back() == '/') base.pop_back();
  return base + suffix;
}

}  // namespace vexatimeline
