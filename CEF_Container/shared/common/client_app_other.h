// The application object of CEF's helper processes (GPU, utility and the
// like), which run nothing of the program's own.

#ifndef CEF_CONTAINER_SHARED_COMMON_CLIENT_APP_OTHER_H_
#define CEF_CONTAINER_SHARED_COMMON_CLIENT_APP_OTHER_H_

#include "CEF_Container/shared/common/client_app.h"

namespace client {

class ClientAppOther : public ClientApp {
 public:
  ClientAppOther() = default;

 private:
  IMPLEMENT_REFCOUNTING(ClientAppOther);
  DISALLOW_COPY_AND_ASSIGN(ClientAppOther);
};

}  // namespace client

#endif  // CEF_CONTAINER_SHARED_COMMON_CLIENT_APP_OTHER_H_
