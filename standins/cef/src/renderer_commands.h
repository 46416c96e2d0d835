// The commands between the browser process and a renderer. Each command is a
// struct naming its arguments; Fields lists them in the order they travel, and
// Encode and Decode both walk that one list, so the two ends cannot disagree
// on a position. Commands travel as a name and a list of copies (value_wire.h);
// browser and frame identifiers travel as ints.
//
//   CefRefPtr<CefListValue> args = Encode(command::LoadURL{browser_id, frame_id, url});
//   command::LoadURL load;
//   if (Decode(args, &load)) ...
//
// Every renderer -> browser command but ScriptResult starts with the browser
// it speaks for (command::BrowserAddress reads just that).

#ifndef STANDINS_CEF_SRC_RENDERER_COMMANDS_H_
#define STANDINS_CEF_SRC_RENDERER_COMMANDS_H_

#include <string>

#include "include/cef_values.h"

namespace cefstandin {
namespace command {

// Browser -> renderer.

// First, once: the list the browser process handler filled in
// OnRenderProcessThreadCreated.
struct Init {
  static constexpr char kName[] = "Init";
  CefRefPtr<CefListValue> extra_info;
  template <typename V> void Fields(V& v) { v(extra_info); }
};

struct BrowserCreated {
  static constexpr char kName[] = "BrowserCreated";
  int browser_id = 0;
  int main_frame_id = 0;
  bool is_popup = false;
  template <typename V> void Fields(V& v) { v(browser_id), v(main_frame_id), v(is_popup); }
};

struct BrowserDestroyed {
  static constexpr char kName[] = "BrowserDestroyed";
  int browser_id = 0;
  template <typename V> void Fields(V& v) { v(browser_id); }
};

// A new document in the frame: the frame's old context is released, a new
// one made (a frame not yet known is made, as a sub-frame of the main frame).
struct CreateContext {
  static constexpr char kName[] = "CreateContext";
  int browser_id = 0;
  int frame_id = 0;
  std::string url;
  template <typename V> void Fields(V& v) { v(browser_id), v(frame_id), v(url); }
};

struct ReleaseContext {
  static constexpr char kName[] = "ReleaseContext";
  int browser_id = 0;
  int frame_id = 0;
  template <typename V> void Fields(V& v) { v(browser_id), v(frame_id); }
};

// Runs code in the frame's context; a request_id other than 0 asks for a
// ScriptResult.
struct ExecuteScript {
  static constexpr char kName[] = "ExecuteScript";
  int browser_id = 0;
  int frame_id = 0;
  std::string code;
  std::string script_url;
  int start_line = 0;
  int request_id = 0;
  template <typename V> void Fields(V& v) {
    v(browser_id), v(frame_id), v(code), v(script_url), v(start_line), v(request_id);
  }
};

// Installs alert, confirm, prompt, window.open and XMLHttpRequest
// (page_globals.h) in the frame's new context.
struct InstallPageGlobals {
  static constexpr char kName[] = "InstallPageGlobals";
  int browser_id = 0;
  int frame_id = 0;
  template <typename V> void Fields(V& v) { v(browser_id), v(frame_id); }
};

// The answers to JSDialog and HttpRequest; all start with the reply id.
struct DialogReply {
  static constexpr char kName[] = "PageReply";
  int reply_id = 0;
  bool success = false;
  std::string user_input;
  template <typename V> void Fields(V& v) { v(reply_id), v(success), v(user_input); }
};
struct HttpReply {
  static constexpr char kName[] = "PageReply";
  int reply_id = 0;
  int error = 0;
  int status = 0;
  std::string status_text;
  std::string body;
  std::string raw_headers;  // "Name: value\r\n" each
  template <typename V> void Fields(V& v) {
    v(reply_id), v(error), v(status), v(status_text), v(body), v(raw_headers);
  }
};
// Any PageReply, or the renderer's probe of a silent browser process (id 0).
struct PageReplyId {
  static constexpr char kName[] = "PageReply";
  int reply_id = 0;
  template <typename V> void Fields(V& v) { v(reply_id); }
};

// Both directions.
struct ProcessMessage {
  static constexpr char kName[] = "ProcessMessage";
  int browser_id = 0;
  int frame_id = 0;
  std::string name;
  CefRefPtr<CefListValue> arguments;
  template <typename V> void Fields(V& v) { v(browser_id), v(frame_id), v(name), v(arguments); }
};

// Renderer -> browser.

// console.* calls and uncaught errors.
struct ConsoleMessage {
  static constexpr char kName[] = "ConsoleMessage";
  int browser_id = 0;
  int frame_id = 0;
  int level = 0;  // a cef_log_severity_t
  std::string message;
  std::string source;
  int line = 0;
  template <typename V> void Fields(V& v) {
    v(browser_id), v(frame_id), v(level), v(message), v(source), v(line);
  }
};

// text is String(result), or the error message when ok is false.
struct ScriptResult {
  static constexpr char kName[] = "ScriptResult";
  int request_id = 0;
  bool ok = false;
  std::string text;
  template <typename V> void Fields(V& v) { v(request_id), v(ok), v(text); }
};

// CefFrame::LoadURL called in the renderer.
struct LoadURL {
  static constexpr char kName[] = "LoadURL";
  int browser_id = 0;
  int frame_id = 0;
  std::string url;
  template <typename V> void Fields(V& v) { v(browser_id), v(frame_id), v(url); }
};

// alert (type 0), confirm (1), prompt (2); answered by DialogReply.
struct JSDialog {
  static constexpr char kName[] = "JSDialog";
  int browser_id = 0;
  int frame_id = 0;
  int reply_id = 0;
  int type = 0;  // a cef_jsdialog_type_t
  std::string message;
  std::string default_prompt;
  std::string url;
  template <typename V> void Fields(V& v) {
    v(browser_id), v(frame_id), v(reply_id), v(type), v(message), v(default_prompt), v(url);
  }
};

// window.open(url, frame_name, features).
struct OpenWindow {
  static constexpr char kName[] = "OpenWindow";
  int browser_id = 0;
  int frame_id = 0;
  std::string url;
  std::string frame_name;
  std::string features;
  template <typename V> void Fields(V& v) {
    v(browser_id), v(frame_id), v(url), v(frame_name), v(features);
  }
};

// An XMLHttpRequest; answered by HttpReply.
struct HttpRequest {
  static constexpr char kName[] = "HttpRequest";
  int browser_id = 0;
  int frame_id = 0;
  int reply_id = 0;
  std::string method;
  std::string url;
  std::string body;
  bool has_body = false;
  CefRefPtr<CefListValue> header_names;
  CefRefPtr<CefListValue> header_values;
  template <typename V> void Fields(V& v) {
    v(browser_id), v(frame_id), v(reply_id), v(method), v(url), v(body), v(has_body),
        v(header_names), v(header_values);
  }
};

// The browser a renderer -> browser command speaks for.
struct BrowserAddress {
  int browser_id = 0;
  template <typename V> void Fields(V& v) { v(browser_id); }
};

}  // namespace command

// Writes and reads one field of a command at a time, in order.
class CommandWriter {
 public:
  CommandWriter() : list_(CefListValue::Create()) {}
  void operator()(int value) { list_->SetInt(next_++, value); }
  void operator()(bool value) { list_->SetBool(next_++, value); }
  void operator()(const std::string& value) { list_->SetString(next_++, value); }
  // Lists travel as copies; a missing one as an empty list.
  void operator()(const CefRefPtr<CefListValue>& value);
  CefRefPtr<CefListValue> list() const { return list_; }

 private:
  CefRefPtr<CefListValue> list_;
  size_t next_ = 0;
};

class CommandReader {
 public:
  explicit CommandReader(CefRefPtr<CefListValue> list) : list_(list) {}
  void operator()(int& value);
  void operator()(bool& value);
  void operator()(std::string& value);
  void operator()(CefRefPtr<CefListValue>& value);
  // False once a field was missing or of another type.
  bool ok() const { return ok_; }

 private:
  bool Take(cef_value_type_t type);

  CefRefPtr<CefListValue> list_;
  size_t next_ = 0;
  bool ok_ = true;
};

template <typename Command>
CefRefPtr<CefListValue> Encode(Command command) {
  CommandWriter writer;
  command.Fields(writer);
  return writer.list();
}

// False (and `command` partly filled) when `args` lacks a field or has one of
// another type; items after the command's fields are ignored.
template <typename Command>
bool Decode(CefRefPtr<CefListValue> args, Command* command) {
  CommandReader reader(args);
  command->Fields(reader);
  return reader.ok();
}

}  // namespace cefstandin

#endif  // STANDINS_CEF_SRC_RENDERER_COMMANDS_H_
