// The commands between the browser process and a renderer. Each is a name
// and a list of arguments; lists travel as copies. Browser and frame
// identifiers travel as ints.
//
// Browser -> renderer:
//   "Init"             [extra_info list]           first, once
//   "BrowserCreated"   [browser_id, main_frame_id, is_popup]
//   "BrowserDestroyed" [browser_id]
//   "CreateContext"    [browser_id, frame_id, url] a new page in the frame:
//                      the frame's old context is released, a new one made
//                      (a frame not yet known is made, as a sub-frame of
//                      the main frame)
//   "ReleaseContext"   [browser_id, frame_id]
//   "ExecuteScript"    [browser_id, frame_id, code, script_url, start_line,
//                       request_id] runs code in the frame's context; with
//                      a request_id other than 0 a "ScriptResult" answers
//   "ProcessMessage"   [browser_id, frame_id, name, arguments list]
//
// Renderer -> browser:
//   "ProcessMessage"   [browser_id, frame_id, name, arguments list]
//   "ConsoleMessage"   [browser_id, frame_id, level, message, source, line]
//                      console.* calls and uncaught errors (level is a
//                      cef_log_severity_t)
//   "ScriptResult"     [request_id, ok, text] text is String(result), or
//                      the error message when ok is false
//   "LoadURL"          [browser_id, frame_id, url] CefFrame::LoadURL called
//                      in the renderer

#ifndef STANDINS_CEF_SRC_RENDERER_COMMANDS_H_
#define STANDINS_CEF_SRC_RENDERER_COMMANDS_H_

namespace cefstandin {
namespace command {

constexpr char kInit[] = "Init";
constexpr char kBrowserCreated[] = "BrowserCreated";
constexpr char kBrowserDestroyed[] = "BrowserDestroyed";
constexpr char kCreateContext[] = "CreateContext";
constexpr char kReleaseContext[] = "ReleaseContext";
constexpr char kExecuteScript[] = "ExecuteScript";
constexpr char kProcessMessage[] = "ProcessMessage";
constexpr char kConsoleMessage[] = "ConsoleMessage";
constexpr char kScriptResult[] = "ScriptResult";
constexpr char kLoadURL[] = "LoadURL";

}  // namespace command
}  // namespace cefstandin

#endif  // STANDINS_CEF_SRC_RENDERER_COMMANDS_H_
