// The product's help site. Its address is a native setting
// ("HelpSiteBaseUrl" in Settings/settings.json), so a test or a private build
// can point the help links elsewhere without the page knowing.
#ifndef VX_WEBAPP_HELP_SITE_H_
#define VX_WEBAPP_HELP_SITE_H_

#include <string>

namespace vexatimeline {

// The help site's base address, without a trailing "/", followed by
// `suffix` (a path beginning "/", a query beginning "?", or nothing).
std::string HelpSiteAddress(const std::string& suffix);

}  // namespace vexatimeline

#endif  // VX_WEBAPP_HELP_SITE_H_
