/*
 * Forwards V8 context creation and release, and incoming process messages, to a renderer-side
 * message router. That router is created in OnWebKitInitialized; before then each forward is
 * skipped and messages count as unhandled. Focus changes send kFocusedNodeChangedMessage to the
 * browser process only when editability differs from last_node_is_editable_, which starts false.
 * Creation of the render thread tags crash keys with "renderer".
 */
#include "CEF_Container/renderer/client_renderer.h"

#include "CEF_Container/shared/common/test_crash_keys.h"

namespace client {
namespace renderer {

const char kFocusedNodeChangedMessage[] = "ClientRenderer.FocusedNodeChanged";

void ClientRenderDelegate::OnRenderThreadCreated(CefRefPtr<ClientAppRenderer> /*app*/,
                                                 CefRefPtr<CefListValue> /*extra_info*/) {
  SetTestCrashKeys("renderer");
}

void ClientRenderDelegate::OnWebKitInitialized(CefRefPtr<ClientAppRenderer> /*app*/) {
  // A default configuration; the delegates test expects it to give pages a window.cefQuery
  // function.
  CefMessageRouterConfig config;
  message_router_ = CefMessageRouterRendererSide::Create(config);
}

void ClientRenderDelegate::OnContextCreated(CefRefPtr<ClientAppRenderer> /*app*/,
                                            CefRefPtr<CefBrowser> browser,
                                            CefRefPtr<CefFrame> frame,
                                            CefRefPtr<CefV8Context> context) {
  if (message_router_)
    message_router_->OnContextCreated(browser, frame, context);
}

void ClientRenderDelegate::OnContextReleased(CefRefPtr<ClientAppRenderer> /*app*/,
                                             CefRefPtr<CefBrowser> browser,
                                             CefRefPtr<CefFrame> frame,
                                             CefRefPtr<CefV8Context> context) {
  if (message_router_)
    message_router_->OnContextReleased(browser, frame, context);
}

void ClientRenderDelegate::OnFocusedNodeChanged(CefRefPtr<ClientAppRenderer> /*app*/,
                                                CefRefPtr<CefBrowser> /*browser*/,
                                                CefRefPtr<CefFrame> frame,
                                                CefRefPtr<CefDOMNode> node) {
  // A null node counts as not editable, so focus leaving an editable field reports false.
  const bool is_editable = node && node->IsEditable();
  // Because the state starts false, a first non-editable focus sends nothing. For example, the
  // sequence false, true, true, false sends just true and then false.
  if (is_editable == last_node_is_editable_)
    return;
  // The state is stored before the frame check, so a change seen without a frame is never reported
  // later.
  last_node_is_editable_ = is_editable;
  if (!frame)
    return;
  CefRefPtr<CefProcessMessage> message = CefProcessMessage::Create(kFocusedNodeChangedMessage);
  message->GetArgumentList()->SetBool(0, is_editable);
  frame->SendProcessMessage(PID_BROWSER, message);
}

bool ClientRenderDelegate::OnProcessMessageReceived(CefRefPtr<ClientAppRenderer> /*app*/,
                                                    CefRefPtr<CefBrowser> browser,
                                                    CefRefPtr<CefFrame> frame,
                                                    CefProcessId source_process,
                                                    CefRefPtr<CefProcessMessage> message) {
  // False both when no router exists yet and when the router does not take the message.
  return message_router_ &&
         message_router_->OnProcessMessageReceived(browser, frame, source_process, message);
}

}  // namespace renderer
}  // namespace client
