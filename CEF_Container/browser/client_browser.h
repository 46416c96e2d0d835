// The shell's own browser-process delegate: touch events when asked for,
// crash keys, and the certificate revocation list.

#ifndef CEF_CONTAINER_BROWSER_CLIENT_BROWSER_H_
#define CEF_CONTAINER_BROWSER_CLIENT_BROWSER_H_

#include "CEF_Container/shared/browser/client_app_browser.h"

namespace client {
namespace browser {

class ClientBrowserDelegate : public ClientAppBrowser::Delegate {
 public:
  ClientBrowserDelegate() = default;

  void OnBeforeCommandLineProcessing(CefRefPtr<ClientAppBrowser> app,
                                     CefRefPtr<CefCommandLine> command_line) override;
  void OnContextInitialized(CefRefPtr<ClientAppBrowser> app) override;

 private:
  IMPLEMENT_REFCOUNTING(ClientBrowserDelegate);
  DISALLOW_COPY_AND_ASSIGN(ClientBrowserDelegate);
};

}  // namespace browser
}  // namespace client

#endif  // CEF_CONTAINER_BROWSER_CLIENT_BROWSER_H_
