// The client handler of a main window: the web-application host's timeline
// controller (vexatimeline::TimelineBrowserHandlerWin), made for `delegate`
// and the window's start URL. Defined with the controller, which builds its
// ClientHandler base with off-screen rendering off and local files served.

#ifndef CEF_CONTAINER_BROWSER_TIMELINE_BROWSER_HANDLER_H_
#define CEF_CONTAINER_BROWSER_TIMELINE_BROWSER_HANDLER_H_

#include <string>

#include "CEF_Container/browser/client_handler.h"

namespace vexatimeline {

CefRefPtr<client::ClientHandler> CreateTimelineBrowserHandler(
    client::ClientHandler::Delegate* delegate, const std::string& startup_url);

// Registers the web-application host's scheme-handler factories ("local",
// "relative", and "http" for the hosts "editor" and "reader"). Called once,
// right after CEF's initialisation; defined with the factory
// (webapp/timeline_scheme_handler_factory.h).
void RegisterSchemeHandlerFactories();

}  // namespace vexatimeline

#endif  // CEF_CONTAINER_BROWSER_TIMELINE_BROWSER_HANDLER_H_
