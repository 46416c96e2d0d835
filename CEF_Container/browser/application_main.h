// The entry routine of every process of the program: the browser process,
// its renderers and CEF's other sub-processes all run VexaTimeline.exe.
//
// The browser process keeps one instance per logon, sets CEF up, opens the
// documents of the command line and of a crashed run, runs the message loop
// until the last main window has gone and shuts down in a fixed order.
// Exit codes: 0 after a normal run, 1 when the command line was handed to a
// running instance, 2 when CEF could not be initialised, CEF's own code in a
// sub-process.

#ifndef CEF_CONTAINER_BROWSER_APPLICATION_MAIN_H_
#define CEF_CONTAINER_BROWSER_APPLICATION_MAIN_H_

#include <windows.h>

namespace vexatimeline {

// `command_line` is the argument text as wWinMain receives it.
int ApplicationMain(HINSTANCE instance, const wchar_t* command_line);

// Starts the crash-report client; its result is not looked at.
void InitCrashReporting();

}  // namespace vexatimeline

#endif  // CEF_CONTAINER_BROWSER_APPLICATION_MAIN_H_
