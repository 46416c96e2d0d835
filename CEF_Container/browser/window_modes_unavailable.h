// The off-screen and Views window modes are not part of this build. Their
// entry points exist so that the shell's branches for them link; reaching
// one fails a check that names the missing mode.

#ifndef CEF_CONTAINER_BROWSER_WINDOW_MODES_UNAVAILABLE_H_
#define CEF_CONTAINER_BROWSER_WINDOW_MODES_UNAVAILABLE_H_

#include <memory>
#include <string>

#include "CEF_Container/browser/browser_window.h"
#include "CEF_Container/browser/client_handler.h"
#include "CEF_Container/browser/osr_render_settings.h"
#include "CEF_Container/browser/root_window.h"

namespace client {

// The off-screen browser window (`BrowserWindowOsrWin`).
std::unique_ptr<BrowserWindow> CreateBrowserWindowOsrWin(BrowserWindow::Delegate* delegate,
                                                         const std::string& startup_url,
                                                         const OsrRenderSettings& settings);
// The off-screen client handler (`ClientHandlerOsr`).
CefRefPtr<ClientHandler> CreateClientHandlerOsr(ClientHandler::Delegate* delegate,
                                                const std::string& startup_url);
// A root window built with CEF Views (`RootWindowViews`).
scoped_refptr<RootWindow> CreateRootWindowViews();

}  // namespace client

#endif  // CEF_CONTAINER_BROWSER_WINDOW_MODES_UNAVAILABLE_H_
