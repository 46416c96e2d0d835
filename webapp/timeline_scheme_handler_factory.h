// The one scheme-handler factory of the program's pages, registered by
// RegisterSchemeHandlerFactories (CEF_Container/browser/timeline_browser_handler.h)
// for "local", "relative", and "http" on the hosts "editor" and "reader".
//
// It serves the web application's files from its archives, the fonts the
// program carries, and files on the user's drives named by an absolute path
// ("local://C:/...", percent-encoded) or by a base64 path relative to the
// window's document ("relative://..."). A page may also POST a message
// object as JSON to any of these URLs; it is handled as the page's
// postMessage and answered with nothing.
//
// What reaches native code or the user's files is taken only from the
// program's own pages (http://editor/, http://reader/) in a main window:
// posted messages, and "local" and "relative" files, which must lie on a
// drive (never a device or a network share). CEF calls Create on its IO
// thread; the window's controller is reached in UI tasks only.
#ifndef VX_WEBAPP_TIMELINE_SCHEME_HANDLER_FACTORY_H_
#define VX_WEBAPP_TIMELINE_SCHEME_HANDLER_FACTORY_H_

#include <string>

#include "include/cef_scheme.h"

namespace vexatimeline {
namespace scheme {

// The factory RegisterSchemeHandlerFactories registers; it keeps no state,
// so one instance serves every registration.
CefRefPtr<CefSchemeHandlerFactory> CreateTimelineSchemeHandlerFactory();

}  // namespace scheme
}  // namespace vexatimeline

#endif  // VX_WEBAPP_TIMELINE_SCHEME_HANDLER_FACTORY_H_
