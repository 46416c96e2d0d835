// The program's browser-process delegates.

#include "CEF_Container/browser/client_browser.h"
#include "CEF_Container/shared/browser/client_app_browser.h"

namespace client {

// static
void ClientAppBrowser::CreateDelegates(DelegateSet& delegates) {
  delegates.push_back(new browser::ClientBrowserDelegate());
}

}  // namespace client
