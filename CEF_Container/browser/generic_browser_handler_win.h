// The handler of every browser that does not show the web application:
// developer tools and page popups. It applies the base policies and, since
// such a browser may show remote pages, never serves local files.

#ifndef CEF_CONTAINER_BROWSER_GENERIC_BROWSER_HANDLER_WIN_H_
#define CEF_CONTAINER_BROWSER_GENERIC_BROWSER_HANDLER_WIN_H_

#include <string>

#include "CEF_Container/browser/client_handler.h"

namespace vexatimeline {

class GenericBrowserHandlerWin : public client::ClientHandler {
 public:
  GenericBrowserHandlerWin(client::ClientHandler::Delegate* delegate, bool is_osr,
                           const std::string& startup_url)
      : client::ClientHandler(delegate, is_osr, startup_url) {}

 private:
  IMPLEMENT_REFCOUNTING(GenericBrowserHandlerWin);
  DISALLOW_COPY_AND_ASSIGN(GenericBrowserHandlerWin);
};

}  // namespace vexatimeline

#endif  // CEF_CONTAINER_BROWSER_GENERIC_BROWSER_HANDLER_WIN_H_
