// The page's browser globals that need the browser process: alert, confirm,
// prompt, window.open and a minimal XMLHttpRequest. Installed by the command
// kInstallPageGlobals, which the browser sends right after CreateContext.
//
// Renderer -> browser:
//   "JSDialog"    [browser_id, frame_id, reply_id, type, message, default_prompt, url]
//   "OpenWindow"  [browser_id, frame_id, url, frame_name, features]
//   "HttpRequest" [browser_id, frame_id, reply_id, method, url, body, has_body,
//                  header names list, header values list]
// Browser -> renderer:
//   "PageReply"   [reply_id, ...] dialogs: success, input;
//                 requests: error, status, status_text, body, raw headers
// Dialogs and requests block the page's script until their reply: replies
// are taken on the channel's reading thread, not queued behind the script.

#ifndef STANDINS_CEF_SRC_PAGE_GLOBALS_H_
#define STANDINS_CEF_SRC_PAGE_GLOBALS_H_

#include <string>

#include "include/cef_values.h"

namespace cefstandin {
namespace command {

constexpr char kInstallPageGlobals[] = "InstallPageGlobals";  // [browser_id, frame_id]
constexpr char kJSDialog[] = "JSDialog";
constexpr char kOpenWindow[] = "OpenWindow";
constexpr char kHttpRequest[] = "HttpRequest";
constexpr char kPageReply[] = "PageReply";

}  // namespace command

// Renderer side, on the channel's reading thread: true when `name` was a
// reply someone waits for (it is then not queued).
bool TakePageReply(const std::string& name, CefRefPtr<CefListValue> args);

// Makes kInstallPageGlobals known to renderers.
void RegisterPageGlobals();

}  // namespace cefstandin

#endif  // STANDINS_CEF_SRC_PAGE_GLOBALS_H_
