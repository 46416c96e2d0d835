// The handler of the request context every browser shares: plug-in policy
// and the extension events. It has no state.

#ifndef CEF_CONTAINER_BROWSER_CLIENT_REQUEST_CONTEXT_HANDLER_H_
#define CEF_CONTAINER_BROWSER_CLIENT_REQUEST_CONTEXT_HANDLER_H_

#include "include/cef_extension_handler.h"
#include "include/cef_request_context.h"

namespace client {

// One object serves as both handlers, so the pointer passed as extension handler while loading an
// extension is this same context handler.
class ClientRequestContextHandler : public CefRequestContextHandler,
                                    public CefExtensionHandler {
 public:
  // There are no members to initialize.
  ClientRequestContextHandler() = default;

  // CefRequestContextHandler
  void OnRequestContextInitialized(CefRefPtr<CefRequestContext> request_context) override;
  // Returns true only when it changed `plugin_policy` to allow.
  bool OnBeforePluginLoad(const CefString& mime_type, const CefString& plugin_url,
                          bool is_main_frame, const CefString& top_origin_url,
                          CefRefPtr<CefWebPluginInfo> plugin_info,
                          PluginPolicy* plugin_policy) override;

  // CefExtensionHandler
  void OnExtensionLoaded(CefRefPtr<CefExtension> extension) override;
  // Null when no active browser can be found.
  CefRefPtr<CefBrowser> GetActiveBrowser(CefRefPtr<CefExtension> extension,
                                         CefRefPtr<CefBrowser> browser,
                                         bool include_incognito) override;

 private:
  // CEF holds instances through CefRefPtr; this supplies the reference count.
  IMPLEMENT_REFCOUNTING(ClientRequestContextHandler);
  DISALLOW_COPY_AND_ASSIGN(ClientRequestContextHandler);
};

}  // namespace client

#endif  // CEF_CONTAINER_BROWSER_CLIENT_REQUEST_CONTEXT_HANDLER_H_
