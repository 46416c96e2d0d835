// Helpers for the browser extensions built into the program. The program
// never loads an extension (the switch that would is never given), but the
// shell's extension paths call these.

#ifndef CEF_CONTAINER_BROWSER_EXTENSION_UTIL_H_
#define CEF_CONTAINER_BROWSER_EXTENSION_UTIL_H_

#include <string>

#include "include/cef_extension.h"
#include "include/cef_extension_handler.h"
#include "include/cef_request_context.h"
#include "include/wrapper/cef_resource_manager.h"

namespace extension_util {

// True when `extension_path`, relative to the resources' "extensions/"
// folder, is a built-in extension's folder ("set_page_color") or lies in it.
bool IsBuiltInExtension(const std::string& extension_path);

// On the IO thread (posted there from others): serves the extension's
// origin from the embedded resources under "extensions/<name>/", order 50.
void RegisterBuiltInExtensionResources(CefRefPtr<CefExtension> extension,
                                       scoped_refptr<CefResourceManager> resource_manager);

// The manifest's "browser_action" "default_popup" page as a URL under the
// extension's origin; empty when the manifest names none.
std::string ExtensionPopupURL(CefRefPtr<CefExtension> extension);

// Reads `extension_path`'s "manifest.json" on the FILE thread and loads the
// extension into `request_context`; `handler` hears of the result.
void LoadExtensionFromPath(CefRefPtr<CefRequestContext> request_context,
                           const std::string& extension_path,
                           CefRefPtr<CefExtensionHandler> handler);

}  // namespace extension_util

#endif  // CEF_CONTAINER_BROWSER_EXTENSION_UTIL_H_
