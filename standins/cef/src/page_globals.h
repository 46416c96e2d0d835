// The page's browser globals that need the browser process: alert, confirm,
// prompt, window.open and a minimal XMLHttpRequest, installed by the command
// InstallPageGlobals, which the browser sends right after CreateContext. The
// commands they use are JSDialog, OpenWindow and HttpRequest, answered by
// PageReply (renderer_commands.h). Dialogs and requests block the page's
// script until their reply: replies are taken on the channel's reading
// thread, not queued behind the script.

#ifndef STANDINS_CEF_SRC_PAGE_GLOBALS_H_
#define STANDINS_CEF_SRC_PAGE_GLOBALS_H_

#include <string>

#include "include/cef_values.h"

namespace cefstandin {
// Renderer side, on the channel's reading thread: true when `name` was a
// reply someone waits for (it is then not queued).
bool TakePageReply(const std::string& name, CefRefPtr<CefListValue> args);

// Makes InstallPageGlobals known to renderers.
void RegisterPageGlobals();

}  // namespace cefstandin

#endif  // STANDINS_CEF_SRC_PAGE_GLOBALS_H_
