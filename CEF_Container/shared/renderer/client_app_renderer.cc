/*
 * Passes CEF's render-process events on to the delegates the executable registers. The constructor
 * fills delegates_ once through CreateDelegates, and each event then walks that list in order.
 * Plain notifications reach every delegate. GetLoadHandler and OnProcessMessageReceived stop at
 * the first delegate that answers, so registration order decides which delegate wins. Every
 * delegate call passes this object along, so a delegate can reach the application.
 */
#include "CEF_Container/shared/renderer/client_app_renderer.h"

namespace client {

ClientAppRenderer::ClientAppRenderer() {
  // Runs before CEF can call any handler on this object, so no event sees a partly filled list.
  CreateDelegates(delegates_);
}

void ClientAppRenderer::OnRenderThreadCreated(CefRefPtr<CefListValue> extra_info) {
  for (auto& delegate : delegates_)
    delegate->OnRenderThreadCreated(this, extra_info);
}

void ClientAppRenderer::OnWebKitInitialized() {
  for (auto& delegate : delegates_)
    delegate->OnWebKitInitialized(this);
}

void ClientAppRenderer::OnBrowserCreated(CefRefPtr<CefBrowser> browser) {
  for (auto& delegate : delegates_)
    delegate->OnBrowserCreated(this, browser);
}

void ClientAppRenderer::OnBrowserDestroyed(CefRefPtr<CefBrowser> browser) {
  for (auto& delegate : delegates_)
    delegate->OnBrowserDestroyed(this, browser);
}

CefRefPtr<CefLoadHandler> ClientAppRenderer::GetLoadHandler() {
  for (auto& delegate : delegates_) {
    // The first non-null handler wins. If the first delegate returns null and the second returns a
    // handler, the second's is used and a third is never asked.
    if (CefRefPtr<CefLoadHandler> handler = delegate->GetLoadHandler(this))
      return handler;
  }
  // No delegate offered a handler, so CEF gets none.
  return nullptr;
}

void ClientAppRenderer::OnContextCreated(CefRefPtr<CefBrowser> browser,
                                         CefRefPtr<CefFrame> frame,
                                         CefRefPtr<CefV8Context> context) {
  for (auto& delegate : delegates_)
    delegate->OnContextCreated(this, browser, frame, context);
}

void ClientAppRenderer::OnContextReleased(CefRefPtr<CefBrowser> browser,
                                          CefRefPtr<CefFrame> frame,
                                          CefRefPtr<CefV8Context> context) {
  for (auto& delegate : delegates_)
    delegate->OnContextReleased(this, browser, frame, context);
}

void ClientAppRenderer::OnUncaughtException(CefRefPtr<CefBrowser> browser,
                                            CefRefPtr<CefFrame> frame,
                                            CefRefPtr<CefV8Context> context,
                                            CefRefPtr<CefV8Exception> exception,
                                            CefRefPtr<CefV8StackTrace> stack_trace) {
  for (auto& delegate : delegates_)
    delegate->OnUncaughtException(this, browser, frame, context, exception, stack_trace);
}

void ClientAppRenderer::OnFocusedNodeChanged(CefRefPtr<CefBrowser> browser,
                                             CefRefPtr<CefFrame> frame,
                                             CefRefPtr<CefDOMNode> node) {
  for (auto& delegate : delegates_)
    delegate->OnFocusedNodeChanged(this, browser, frame, node);
}

bool ClientAppRenderer::OnProcessMessageReceived(CefRefPtr<CefBrowser> browser,
                                                 CefRefPtr<CefFrame> frame,
                                                 CefProcessId source_process,
                                                 CefRefPtr<CefProcessMessage> message) {
  for (auto& delegate : delegates_) {
    // Returning true here tells CEF the message was handled.
    if (delegate->OnProcessMessageReceived(this, browser, frame, source_process, message))
      return true;
  }
  // No delegate handled the message, so CEF is told so.
  return false;
}

}  // namespace client
