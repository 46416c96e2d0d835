// The renderer side of the bridge between the web application and native
// code. Each script context of the program's own pages (http://editor/ and
// http://reader/) gets the object window.CefContainerInterface, and the
// browser process hears "BROWSER_CONTEXT_CREATED" from the context's frame.
// Other pages (the shell's error page, anything a link leads to) get neither,
// so they cannot reach native code.
#ifndef VX_WEBAPP_RENDER_DELEGATE_H_
#define VX_WEBAPP_RENDER_DELEGATE_H_

#include <string>

#include "CEF_Container/shared/renderer/client_app_renderer.h"
#include "include/cef_v8.h"

namespace vexatimeline {
namespace renderer {

class RenderDelegate : public client::ClientAppRenderer::Delegate {
 public:
  RenderDelegate() = default;

  void OnContextCreated(CefRefPtr<client::ClientAppRenderer> app, CefRefPtr<CefBrowser> browser,
                        CefRefPtr<CefFrame> frame, CefRefPtr<CefV8Context> context) override;

 private:
  IMPLEMENT_REFCOUNTING(RenderDelegate);
  DISALLOW_COPY_AND_ASSIGN(RenderDelegate);
};

// Sets "CefContainerInterface" on `global`: an object with the functions
// "nativeBroadcast:CONSOLE_LOG", "js-to-cef::WEB_FRONT_INTERFACE_AVAILABLE",
// "js-to-cef::WEB_FRONT_INIT_COMPLETE", "js-to-cef::JS_ERROR_HANDLER" and
// "postMessage", which share one TimelineJsToCefCallbackHandler. Inside the
// global's context.
void CreateCefContainerInterface(CefRefPtr<CefV8Value> global);

// True for URLs of the program's own pages: scheme "http" and host "editor"
// or "reader", letter case ignored, with no user, password or port.
bool IsWebAppUrl(const std::string& url);

}  // namespace renderer
}  // namespace vexatimeline

#endif  // VX_WEBAPP_RENDER_DELEGATE_H_
