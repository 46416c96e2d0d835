/*
 * Runs in the renderer process. When a script context is created for a frame whose URL is one of
 * the program's own pages, it installs the bridge object on the context's global and then tells
 * the browser process with a process message. IsWebAppUrl is the only gate, and
 * CreateCefContainerInterface builds the object whose functions all forward to one shared handler.
 */
#include "webapp/render_delegate.h"

#include "include/cef_frame.h"
#include "include/cef_process_message.h"
#include "platform/text_utilities.h"
#include "webapp/js_to_cef_callback_handler.h"

namespace vexatimeline {
namespace renderer {

void RenderDelegate::OnContextCreated(CefRefPtr<client::ClientAppRenderer> /*app*/,
                                      CefRefPtr<CefBrowser> /*browser*/, CefRefPtr<CefFrame> frame,
                                      CefRefPtr<CefV8Context> context) {
  // A null frame or any other URL installs nothing and sends no message.
  if (!frame || !IsWebAppUrl(frame->GetURL().ToString())) return;
  CreateCefContainerInterface(context->GetGlobal());
  // Sent only after the object is on the global, so the browser side hears of the context once the
  // page can already call the bridge.
  frame->SendProcessMessage(PID_BROWSER, CefProcessMessage::Create("BROWSER_CONTEXT_CREATED"));
}

void CreateCefContainerInterface(CefRefPtr<CefV8Value> global) {
  static const char* const kFunctionNames[] = {
      "nativeBroadcast:CONSOLE_LOG",
      "js-to-cef::WEB_FRONT_INTERFACE_AVAILABLE",
      "js-to-cef::WEB_FRONT_INIT_COMPLETE",
      "js-to-cef::JS_ERROR_HANDLER",
      "postMessage",
  };
  // One handler serves every function; each function carries its own name, which CEF hands to the
  // handler on each call.
  CefRefPtr<CefV8Handler> handler = new TimelineJsToCefCallbackHandler();
  CefRefPtr<CefV8Value> bridge = CefV8Value::CreateObject(nullptr, nullptr);
  for (const char* name : kFunctionNames) {
    bridge->SetValue(name, CefV8Value::CreateFunction(name, handler), V8_PROPERTY_ATTRIBUTE_NONE);
  }
  global->SetValue("CefContainerInterface", bridge, V8_PROPERTY_ATTRIBUTE_NONE);
}

bool IsWebAppUrl(const std::string& url) {
  static const char kScheme[] = "http://";
  const size_t scheme_length = sizeof(kScheme) - 1;
  if (url.size() < scheme_length || !EqualsIgnoreCase(url.substr(0, scheme_length), kScheme)) {
    return false;
  }
  size_t end = url.find_first_of("/?#", scheme_length);
  std::string host = url.substr(scheme_length, end == std::string::npos ? end : end - scheme_length);
  // The whole host is compared, so anything left in it fails: a port ("editor:8080"), user info
  // ("user@editor") or a longer name ("editor.example").
  return EqualsIgnoreCase(host, "editor") || EqualsIgnoreCase(host, "reader");
}

}  // namespace renderer
}  // namespace vexatimeline
