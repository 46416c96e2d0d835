// Helpers for hosting browser extensions: telling a built-in extension
// (files served from the program's embedded resources under "extensions/")
// from one in a folder on disk, loading either into a request context,
// serving a built-in extension's files to the browser that shows it, and
// reading the popup page and icon of an extension's browser action.
//
// Paths and URLs are UTF-8. The resources folder is the one CEF reports
// for PK_DIR_RESOURCES. The path helpers hold no state and run on any
// thread; the loading functions move themselves to the thread they need.

#ifndef CEF_CONTAINER_SHARED_BROWSER_EXTENSION_UTIL_H_
#define CEF_CONTAINER_SHARED_BROWSER_EXTENSION_UTIL_H_

#include <string>

#include "include/cef_extension.h"
#include "include/cef_extension_handler.h"
#include "include/cef_request_context.h"
#include "include/wrapper/cef_resource_manager.h"

namespace client {

// `first` and `second` joined by one backslash; either alone when the other
// is empty. Only the backslash counts as a separator.
std::string JoinPathParts(const std::string& first, const std::string& second);

}  // namespace client

namespace extension_util {

// The resources folder with a backslash appended; empty when CEF names none.
std::string ResourcesFolderPath();

// `extension_path` without the resources folder it begins with (compared
// without regard to ASCII case), with "/" separators.
std::string InternalExtensionPath(const std::string& extension_path);

// True when the internal path is a built-in extension's name ("set_page_color")
// or lies below it, compared with case.
bool IsBuiltInExtension(const std::string& extension_path);

// "extensions/" + the internal path: the name of the embedded resource.
std::string BuiltInExtensionResourcePath(const std::string& extension_path);

// Loads the extension on the UI thread; a built-in one with the manifest read
// from the resources on the FILE thread (without it when that fails, so CEF
// reads the folder). `handler` hears the outcome from CEF.
void LoadExtensionFromPath(CefRefPtr<CefRequestContext> request_context,
                           const std::string& extension_path,
                           CefRefPtr<CefExtensionHandler> handler);

// On the IO thread: serves the extension's origin from the embedded resources
// under its resource path, at order 50 of `resource_manager`.
void RegisterBuiltInExtensionResources(CefRefPtr<CefExtension> extension,
                                       scoped_refptr<CefResourceManager> resource_manager);

// "chrome-extension://" + `extension_id` + "/".
std::string ExtensionOrigin(const std::string& extension_id);

// The origin + the browser action's "default_popup"; empty without one.
std::string ExtensionPopupURL(CefRefPtr<CefExtension> extension);

// The browser action's "default_icon" inside the extension: a resource name
// for a built-in extension (`internal` set true), else a file path (`internal`
// set false). Empty, `internal` untouched, without an icon or when the icon's
// path is absolute or climbs out with "..".
std::string ExtensionIconPath(CefRefPtr<CefExtension> extension, bool* internal = nullptr);

}  // namespace extension_util

#endif  // CEF_CONTAINER_SHARED_BROWSER_EXTENSION_UTIL_H_
