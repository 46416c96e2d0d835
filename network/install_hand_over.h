// Hands a verified shell installer to VexaTimelineInstallLauncher as the
// program ends. The two executables share no code at run time: install.json,
// update.exe and the launcher copy in the AutoUpdate folder, and installer.log,
// are the whole interface.
//
// install.json is one compact JSON object and a line feed:
//   {"install":{"filepath":<installer>,"prefix":<program folder>,
//               "signature":<base64 detached signature>},
//    "relaunch":{"filepath":<program>},   (only when a relaunch was asked for)
//    "version":<version being installed>}
// Paths in it use "/" separators; "version" is the exact ProductVersion the
// installed program will show.
#ifndef VX_NETWORK_INSTALL_HAND_OVER_H_
#define VX_NETWORK_INSTALL_HAND_OVER_H_

#include <string>

#include "network/shell_update_state.h"

// The text of install.json for state and the running program.
std::string InstallInstructionsJson(const ShellUpdateState& state);

// When g_shellUpdateState asks to install on exit: writes install.json, puts a
// fresh copy of the launcher (from beside the program) into the AutoUpdate
// folder and starts that copy with "-installAndLaunch -prefix <program
// folder>" (the folder quoted, with "\" separators), without waiting for
// it. The launcher is started only when both the instructions and the fresh
// copy are in place, so that neither stale instructions nor a launcher left
// there by someone else are run. Every step is logged in installer.log;
// nothing is shown to the user. Called once, on the main thread, after CEF
// has shut down; reads the state and changes nothing in it.
void InstallUpdateNowOnApplicationExit();

#endif  // VX_NETWORK_INSTALL_HAND_OVER_H_
