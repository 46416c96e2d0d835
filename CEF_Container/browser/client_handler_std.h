// The browser handler of Views windows: the base handler with a reference
// count.

#ifndef CEF_CONTAINER_BROWSER_CLIENT_HANDLER_STD_H_
#define CEF_CONTAINER_BROWSER_CLIENT_HANDLER_STD_H_

#include <string>

#include "CEF_Container/browser/client_handler.h"

namespace client {

class ClientHandlerStd : public ClientHandler {
 public:
  ClientHandlerStd(ClientHandler::Delegate* delegate, const std::string& startup_url)
      : ClientHandler(delegate, false, startup_url) {}

 private:
  IMPLEMENT_REFCOUNTING(ClientHandlerStd);
  DISALLOW_COPY_AND_ASSIGN(ClientHandlerStd);
};

}  // namespace client

#endif  // CEF_CONTAINER_BROWSER_CLIENT_HANDLER_STD_H_
