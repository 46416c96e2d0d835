// The application object of the browser process. It is also CEF's
// browser-process handler and hands each event on to its delegates, so that
// features plug in without changing this class.

#ifndef CEF_CONTAINER_SHARED_BROWSER_CLIENT_APP_BROWSER_H_
#define CEF_CONTAINER_SHARED_BROWSER_CLIENT_APP_BROWSER_H_

#include <vector>

#include "CEF_Container/shared/common/client_app.h"

namespace client {

class ClientAppBrowser : public ClientApp, public CefBrowserProcessHandler {
 public:
  // Every operation is optional. Called on CEF's browser-process threads.
  class Delegate : public virtual CefBaseRefCounted {
   public:
    virtual void OnBeforeCommandLineProcessing(CefRefPtr<ClientAppBrowser> /*app*/,
                                               CefRefPtr<CefCommandLine> /*command_line*/) {}
    virtual void OnContextInitialized(CefRefPtr<ClientAppBrowser> /*app*/) {}
    virtual void OnBeforeChildProcessLaunch(CefRefPtr<ClientAppBrowser> /*app*/,
                                            CefRefPtr<CefCommandLine> /*command_line*/) {}
    virtual void OnRenderProcessThreadCreated(CefRefPtr<ClientAppBrowser> /*app*/,
                                              CefRefPtr<CefListValue> /*extra_info*/) {}
  };

  // Filled once by the constructor and never changed, so it is read without
  // a lock; events reach the delegates in the order they were added.
  typedef std::vector<CefRefPtr<Delegate>> DelegateSet;

  ClientAppBrowser();

 private:
  // Adds the program's delegates. Defined by the executable that links the
  // shell (the program, or a test with its own delegates).
  static void CreateDelegates(DelegateSet& delegates);

  // CefApp:
  void OnBeforeCommandLineProcessing(const CefString& process_type,
                                     CefRefPtr<CefCommandLine> command_line) override;
  CefRefPtr<CefBrowserProcessHandler> GetBrowserProcessHandler() override { return this; }

  // CefBrowserProcessHandler:
  void OnContextInitialized() override;
  void OnBeforeChildProcessLaunch(CefRefPtr<CefCommandLine> command_line) override;
  void OnRenderProcessThreadCreated(CefRefPtr<CefListValue> extra_info) override;
  CefRefPtr<CefPrintHandler> GetPrintHandler() override { return print_handler_; }
  void OnScheduleMessagePumpWork(int64 delay_ms) override;

  DelegateSet delegates_;
  // Always none: printing is CEF's own.
  CefRefPtr<CefPrintHandler> print_handler_;

  IMPLEMENT_REFCOUNTING(ClientAppBrowser);
  DISALLOW_COPY_AND_ASSIGN(ClientAppBrowser);
};

}  // namespace client

#endif  // CEF_CONTAINER_SHARED_BROWSER_CLIENT_APP_BROWSER_H_
