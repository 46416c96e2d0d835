// The shell's own renderer delegate: the renderer side of CEF's message
// router, and focus reports that tell the browser process whether an
// editable element has focus.

#ifndef CEF_CONTAINER_RENDERER_CLIENT_RENDERER_H_
#define CEF_CONTAINER_RENDERER_CLIENT_RENDERER_H_

#include "CEF_Container/shared/renderer/client_app_renderer.h"
#include "include/wrapper/cef_message_router.h"

namespace client {
namespace renderer {

// Process message to the browser when focus moves between an editable and a
// non-editable element; argument 0 is the new state (bool).
extern const char kFocusedNodeChangedMessage[];

class ClientRenderDelegate : public ClientAppRenderer::Delegate {
 public:
  ClientRenderDelegate() = default;

  void OnRenderThreadCreated(CefRefPtr<ClientAppRenderer> app,
                             CefRefPtr<CefListValue> extra_info) override;
  void OnWebKitInitialized(CefRefPtr<ClientAppRenderer> app) override;
  void OnContextCreated(CefRefPtr<ClientAppRenderer> app, CefRefPtr<CefBrowser> browser,
                        CefRefPtr<CefFrame> frame, CefRefPtr<CefV8Context> context) override;
  void OnContextReleased(CefRefPtr<ClientAppRenderer> app, CefRefPtr<CefBrowser> browser,
                         CefRefPtr<CefFrame> frame, CefRefPtr<CefV8Context> context) override;
  void OnFocusedNodeChanged(CefRefPtr<ClientAppRenderer> app, CefRefPtr<CefBrowser> browser,
                            CefRefPtr<CefFrame> frame, CefRefPtr<CefDOMNode> node) override;
  bool OnProcessMessageReceived(CefRefPtr<ClientAppRenderer> app, CefRefPtr<CefBrowser> browser,
                                CefRefPtr<CefFrame> frame, CefProcessId source_process,
                                CefRefPtr<CefProcessMessage> message) override;

 private:
  bool last_node_is_editable_ = false;
  // From OnWebKitInitialized on.
  CefRefPtr<CefMessageRouterRendererSide> message_router_;

  IMPLEMENT_REFCOUNTING(ClientRenderDelegate);
  DISALLOW_COPY_AND_ASSIGN(ClientRenderDelegate);
};

}  // namespace renderer
}  // namespace client

#endif  // CEF_CONTAINER_RENDERER_CLIENT_RENDERER_H_
