// The resource manager of every browser handler and its providers: a dump
// of the request at "http://vexatimeline/request.html", the program's
// embedded resources under "http://vexatimeline/", and the user's files
// under "local://local/" for browsers that show the program's own pages.
// Requests no provider answers go on to the scheme handlers and the network.

#ifndef CEF_CONTAINER_BROWSER_RESOURCE_SETUP_H_
#define CEF_CONTAINER_BROWSER_RESOURCE_SETUP_H_

#include <string>

#include "include/cef_request.h"
#include "include/cef_response.h"
#include "include/cef_stream.h"
#include "include/wrapper/cef_resource_manager.h"

namespace client {

// A provider for URLs under `url_path`: local files when `url_path` is
// "local://local/", named embedded resources otherwise. A non-empty
// `resource_path_prefix` gets a final "/" when it lacks one.
CefResourceManager::Provider* CreateBinaryResourceProvider(const std::string& url_path,
                                                           const std::string& resource_path_prefix);

// Sets the URL filter and adds the providers. Posts itself to the IO thread
// from any other. Without `serve_local_files` no provider for
// "local://local/" is added.
void SetupResourceManager(scoped_refptr<CefResourceManager> resource_manager,
                          bool serve_local_files);

}  // namespace client

namespace vexatimeline {
namespace utilities {

// Under "http://vexatimeline/", a last path component without "." gets
// ".html" (before any query or fragment); other URLs are unchanged.
std::string RequestUrlFilter(const std::string& url);

// The request's URL, method, headers and post data, one item a line.
std::string DumpRequestContents(CefRefPtr<CefRequest> request);

// The request dump as an HTML page, its text escaped. Adds CORS headers to
// `response_headers` when the request's Origin is one the program serves.
CefRefPtr<CefStreamReader> GetDumpResponse(CefRefPtr<CefRequest> request,
                                           CefResponse::HeaderMap& response_headers);

// True for an absolute path on a drive ("C:/..." or "C:\..."): never a UNC
// path, a "\\?\" or "\\.\" path, or a path naming a device such as "CON".
// The one rule for what "local://local/" may open.
bool IsLocalDrivePath(const std::string& path);

}  // namespace utilities
}  // namespace vexatimeline

#endif  // CEF_CONTAINER_BROWSER_RESOURCE_SETUP_H_
