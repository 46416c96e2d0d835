/*
 * Turns a renderer-side call of a bridge function into a process message for the browser process.
 * Execute reaches the main frame through the current V8 context and its browser. It copies the
 * call's arguments into the message with CopyV8ArgumentsToList and sends the message through that
 * frame.
 */
#include "webapp/js_to_cef_callback_handler.h"

#include <sstream>

#include "include/cef_browser.h"
#include "include/cef_frame.h"
#include "include/cef_process_message.h"
#include "platform/diagnostics.h"
#include "webapp/v8_value_conversion.h"

namespace vexatimeline {
namespace renderer {

bool TimelineJsToCefCallbackHandler::Execute(const CefString& name,
                                             CefRefPtr<CefV8Value> /*object*/,
                                             const CefV8ValueList& arguments,
                                             CefRefPtr<CefV8Value>& /*retval*/,
                                             CefString& /*exception*/) {
  CefRefPtr<CefV8Context> context = CefV8Context::GetCurrentContext();
  // A missing context or browser leaves main_frame null, so the single check below covers all
  // three.
  CefRefPtr<CefBrowser> browser = context ? context->GetBrowser() : nullptr;
  CefRefPtr<CefFrame> main_frame = browser ? browser->GetMainFrame() : nullptr;
  if (!main_frame) return false;

  CefRefPtr<CefProcessMessage> message = CefProcessMessage::Create(name);
  CefRefPtr<CefListValue> message_args = message->GetArgumentList();
  std::ostringstream arguments_line;
  arguments_line << "TimelineJsToCefCallbackHandler::Execute(): messageArgs = "
                 << static_cast<const void*>(message_args.get());
  LogLine(arguments_line.str());
  if (!CopyV8ArgumentsToList(arguments, message_args)) {
    LogLine("TimelineJsToCefCallbackHandler::Execute(): " + name.ToString() + " holds more than " +
            std::to_string(kMaxV8ConversionValues) + " values: not sent");
    // Still true when the arguments were too many: the call counts as handled, but nothing is
    // sent.
    return true;
  }
  main_frame->SendProcessMessage(PID_BROWSER, message);
  return true;
}

}  // namespace renderer
}  // namespace vexatimeline
