// The resource chain of one request, run on the IO thread in CEF's order:
// CefRequestHandler::GetResourceRequestHandler, OnBeforeResourceLoad,
// GetResourceHandler, the scheme handler factory for (scheme, host), WinHTTP
// for http and https, and for any other scheme OnProtocolExecution and
// ERR_UNKNOWN_URL_SCHEME. A factory registered for the request that makes
// no handler fails it with ERR_FILE_NOT_FOUND. data: and about:blank URLs
// are answered directly. Nothing here waits on another thread. A handler
// that cancels its callback hears Cancel, as one whose request is cancelled.

#ifndef STANDINS_CEF_SRC_RESOURCE_LOADER_H_
#define STANDINS_CEF_SRC_RESOURCE_LOADER_H_

#include <functional>
#include <string>

#include "include/cef_browser.h"
#include "include/cef_client.h"
#include "include/cef_request.h"
#include "include/cef_response.h"

namespace cefstandin {

struct ResourceResult {
  int error = 0;  // 0, or the net error that ended the request
  CefRefPtr<CefResponse> response;  // always set; status 0 without a response
  std::string body;
  std::string url;  // after redirects
};

struct ResourceOrigin {
  CefRefPtr<CefBrowser> browser;  // null for requests no browser made
  CefRefPtr<CefFrame> frame;
  CefRefPtr<CefClient> client;
  bool is_navigation = false;
};

typedef std::function<void(const ResourceResult& result)> ResourceCallback;

// A request under way. Cancel (any thread) ends it early, as CEF does when a
// navigation is replaced or stopped or a browser closes: its resource handler
// hears CefResourceHandler::Cancel on the IO thread, a network transfer
// stops, and `done` gets ERR_ABORTED. Once the request has finished, Cancel
// does nothing.
class ResourceLoad : public virtual CefBaseRefCounted {
 public:
  virtual void Cancel() = 0;
};

// Any thread; the work and `done` run on the IO thread. Null when the IO
// thread does not run (then `done` is not called).
CefRefPtr<ResourceLoad> LoadResource(const ResourceOrigin& origin, CefRefPtr<CefRequest> request,
                                     ResourceCallback done);

// The bytes of a data: URL ("data:[type][;base64],payload"); false when it
// is not one.
bool DecodeDataUrl(const std::string& url, std::string* mime_type, std::string* body);

}  // namespace cefstandin

#endif  // STANDINS_CEF_SRC_RESOURCE_LOADER_H_
