#include "CEF_Container/browser/window_modes_unavailable.h"

#include "include/base/cef_logging.h"

namespace client {

std::unique_ptr<BrowserWindow> CreateBrowserWindowOsrWin(BrowserWindow::Delegate* /*delegate*/,
                                                         const std::string& /*startup_url*/,
                                                         const OsrRenderSettings& /*settings*/) {
  CHECK(false) << "BrowserWindowOsrWin: off-screen rendering is not built";
  return nullptr;
}

CefRefPtr<ClientHandler> CreateClientHandlerOsr(ClientHandler::Delegate* /*delegate*/,
                                                const std::string& /*startup_url*/) {
  CHECK(false) << "ClientHandlerOsr: off-screen rendering is not built";
  return nullptr;
}

scoped_refptr<RootWindow> CreateRootWindowViews() {
  CHECK(false) << "RootWindowViews: CEF Views windows are not built";
  return nullptr;
}

}  // namespace client
