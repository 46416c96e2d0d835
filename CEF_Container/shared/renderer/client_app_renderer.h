// The application object of a renderer process. It is also CEF's
// render-process handler and hands each event on to its delegates: the
// shell's own renderer delegate and the web application's script bridge.

#ifndef CEF_CONTAINER_SHARED_RENDERER_CLIENT_APP_RENDERER_H_
#define CEF_CONTAINER_SHARED_RENDERER_CLIENT_APP_RENDERER_H_

#include <vector>

#include "CEF_Container/shared/common/client_app.h"

namespace client {

class ClientAppRenderer : public ClientApp, public CefRenderProcessHandler {
 public:
  // Every operation is optional. Called on the renderer's main thread.
  class Delegate : public virtual CefBaseRefCounted {
   public:
    virtual void OnRenderThreadCreated(CefRefPtr<ClientAppRenderer> /*app*/,
                                       CefRefPtr<CefListValue> /*extra_info*/) {}
    virtual void OnWebKitInitialized(CefRefPtr<ClientAppRenderer> /*app*/) {}
    virtual void OnBrowserCreated(CefRefPtr<ClientAppRenderer> /*app*/,
                                  CefRefPtr<CefBrowser> /*browser*/) {}
    virtual void OnBrowserDestroyed(CefRefPtr<ClientAppRenderer> /*app*/,
                                    CefRefPtr<CefBrowser> /*browser*/) {}
    virtual CefRefPtr<CefLoadHandler> GetLoadHandler(CefRefPtr<ClientAppRenderer> /*app*/) {
      return nullptr;
    }
    virtual void OnContextCreated(CefRefPtr<ClientAppRenderer> /*app*/,
                                  CefRefPtr<CefBrowser> /*browser*/,
                                  CefRefPtr<CefFrame> /*frame*/,
                                  CefRefPtr<CefV8Context> /*context*/) {}
    virtual void OnContextReleased(CefRefPtr<ClientAppRenderer> /*app*/,
                                   CefRefPtr<CefBrowser> /*browser*/,
                                   CefRefPtr<CefFrame> /*frame*/,
                                   CefRefPtr<CefV8Context> /*context*/) {}
    virtual void OnUncaughtException(CefRefPtr<ClientAppRenderer> /*app*/,
                                     CefRefPtr<CefBrowser> /*browser*/,
                                     CefRefPtr<CefFrame> /*frame*/,
                                     CefRefPtr<CefV8Context> /*context*/,
                                     CefRefPtr<CefV8Exception> /*exception*/,
                                     CefRefPtr<CefV8StackTrace> /*stack_trace*/) {}
    virtual void OnFocusedNodeChanged(CefRefPtr<ClientAppRenderer> /*app*/,
                                      CefRefPtr<CefBrowser> /*browser*/,
                                      CefRefPtr<CefFrame> /*frame*/,
                                      CefRefPtr<CefDOMNode> /*node*/) {}
    // True when the delegate handled the message; later delegates then do
    // not see it.
    virtual bool OnProcessMessageReceived(CefRefPtr<ClientAppRenderer> /*app*/,
                                          CefRefPtr<CefBrowser> /*browser*/,
                                          CefRefPtr<CefFrame> /*frame*/,
                                          CefProcessId /*source_process*/,
                                          CefRefPtr<CefProcessMessage> /*message*/) {
      return false;
    }
  };

  // Filled once by the constructor and never changed, so it is read without
  // a lock; events reach the delegates in the order they were added.
  typedef std::vector<CefRefPtr<Delegate>> DelegateSet;

  ClientAppRenderer();

 private:
  // Adds the renderer delegates. Defined by the executable that links the
  // shell: the program adds the shell's renderer delegate, then the web
  // application's script bridge; tests add their own.
  static void CreateDelegates(DelegateSet& delegates);

  // CefApp:
  CefRefPtr<CefRenderProcessHandler> GetRenderProcessHandler() override { return this; }

  // CefRenderProcessHandler:
  void OnRenderThreadCreated(CefRefPtr<CefListValue> extra_info) override;
  void OnWebKitInitialized() override;
  void OnBrowserCreated(CefRefPtr<CefBrowser> browser) override;
  void OnBrowserDestroyed(CefRefPtr<CefBrowser> browser) override;
  CefRefPtr<CefLoadHandler> GetLoadHandler() override;
  void OnContextCreated(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame,
                        CefRefPtr<CefV8Context> context) override;
  void OnContextReleased(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame,
                         CefRefPtr<CefV8Context> context) override;
  void OnUncaughtException(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame,
                           CefRefPtr<CefV8Context> context,
                           CefRefPtr<CefV8Exception> exception,
                           CefRefPtr<CefV8StackTrace> stack_trace) override;
  void OnFocusedNodeChanged(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame,
                            CefRefPtr<CefDOMNode> node) override;
  bool OnProcessMessageReceived(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame,
                                CefProcessId source_process,
                                CefRefPtr<CefProcessMessage> message) override;

  DelegateSet delegates_;

  IMPLEMENT_REFCOUNTING(ClientAppRenderer);
  DISALLOW_COPY_AND_ASSIGN(ClientAppRenderer);
};

}  // namespace client

#endif  // CEF_CONTAINER_SHARED_RENDERER_CLIENT_APP_RENDERER_H_
