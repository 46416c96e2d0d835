// Where a main window's page may go. The program's pages hold the bridge to
// native code, so a main window shows nothing else, and a link the user
// follows opens outside the program only when it is a web or mail address.
#ifndef VX_WEBAPP_NAVIGATION_POLICY_H_
#define VX_WEBAPP_NAVIGATION_POLICY_H_

#include <string>

namespace vexatimeline {

// True for "http:", "https:" and "mailto:" addresses, letter case ignored:
// the links a user's click hands to the system's default program.
bool IsShellOpenableUrl(const std::string& url);
// True for what a main window may show without a user's click: the
// program's own pages (http://editor/, http://reader/), the shell's error
// page (a data: URL) and about:blank.
bool IsMainWindowUrl(const std::string& url);

}  // namespace vexatimeline

#endif  // VX_WEBAPP_NAVIGATION_POLICY_H_
