// The native side of the functions of window.CefContainerInterface: each
// call becomes one process message to the browser process, named after the
// function and carrying the call's arguments as CEF values (see
// v8_value_conversion.h). The message goes through the browser's main frame,
// also for calls made in a sub-frame. A call whose arguments hold too many
// values sends nothing and writes a line. The function always gives
// undefined and never throws. Renderer main thread.
#ifndef VX_WEBAPP_JS_TO_CEF_CALLBACK_HANDLER_H_
#define VX_WEBAPP_JS_TO_CEF_CALLBACK_HANDLER_H_

#include "include/cef_v8.h"

namespace vexatimeline {
namespace renderer {

class TimelineJsToCefCallbackHandler : public CefV8Handler {
 public:
  TimelineJsToCefCallbackHandler() = default;

  // False (nothing sent) when the calling context has no browser main frame.
  bool Execute(const CefString& name, CefRefPtr<CefV8Value> object,
               const CefV8ValueList& arguments, CefRefPtr<CefV8Value>& retval,
               CefString& exception) override;

 private:
  IMPLEMENT_REFCOUNTING(TimelineJsToCefCallbackHandler);
  DISALLOW_COPY_AND_ASSIGN(TimelineJsToCefCallbackHandler);
};

}  // namespace renderer
}  // namespace vexatimeline

#endif  // VX_WEBAPP_JS_TO_CEF_CALLBACK_HANDLER_H_
