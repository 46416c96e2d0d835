// The application object every process of the program gives CEF. One
// executable runs every role; the role follows from CEF's "type" switch.

#ifndef CEF_CONTAINER_SHARED_COMMON_CLIENT_APP_H_
#define CEF_CONTAINER_SHARED_COMMON_CLIENT_APP_H_

#include "include/cef_app.h"

namespace client {

class ClientApp : public CefApp {
 public:
  enum ProcessType {
    BrowserProcess,   // no "type" switch
    RendererProcess,  // "type" is exactly "renderer"
    OtherProcess,     // any other "type": GPU, utility and the like
  };

  ClientApp() = default;

  static ProcessType GetProcessType(CefRefPtr<CefCommandLine> command_line);

 private:
  DISALLOW_COPY_AND_ASSIGN(ClientApp);
};

}  // namespace client

#endif  // CEF_CONTAINER_SHARED_COMMON_CLIENT_APP_H_
