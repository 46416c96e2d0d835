// Running a renderer: in a child process (CefExecuteProcess with
// --type=renderer) or, for tests, on a thread of the browser process.

#ifndef STANDINS_CEF_SRC_RENDERER_MAIN_H_
#define STANDINS_CEF_SRC_RENDERER_MAIN_H_

#include <windows.h>

#include "include/cef_app.h"

namespace cefstandin {

// The switch that names the two channel handles a child inherits.
extern const char kChannelSwitch[];

// The renderer role of CefExecuteProcess. Returns the exit code: 0 after
// the browser process disconnected, 1 when the channel is missing.
int RunRendererProcess(CefRefPtr<CefCommandLine> command_line,
                       CefRefPtr<CefApp> application);

// Runs a renderer on the calling thread, which becomes TID_RENDERER, over
// the given pipe ends (taken) until the other side disconnects.
int RunRenderer(HANDLE read, HANDLE write, CefRefPtr<CefApp> application);

}  // namespace cefstandin

#endif  // STANDINS_CEF_SRC_RENDERER_MAIN_H_
