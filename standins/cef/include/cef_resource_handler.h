// Serves one request's response; created per request on the IO thread and
// called only there.

#ifndef CEF_INCLUDE_CEF_RESOURCE_HANDLER_H_
#define CEF_INCLUDE_CEF_RESOURCE_HANDLER_H_

#include <cstdint>

#include "include/cef_base.h"
#include "include/cef_callback.h"
#include "include/cef_request.h"
#include "include/cef_response.h"

class CefResourceHandler : public virtual CefBaseRefCounted {
 public:
  // True to handle the request: at once, or later through `callback`.
  // False cancels the request.
  virtual bool ProcessRequest(CefRefPtr<CefRequest> request,
                              CefRefPtr<CefCallback> callback) = 0;
  // Fills status, MIME type and headers; `response_length` is the body size
  // or -1 when unknown. A non-empty `redirectUrl` redirects the request.
  virtual void GetResponseHeaders(CefRefPtr<CefResponse> response,
                                  int64_t& response_length,
                                  CefString& redirectUrl) = 0;
  // True with bytes_read > 0 for data; true with bytes_read 0 when data
  // comes later through `callback`; false at the end of the response.
  virtual bool ReadResponse(void* data_out, int bytes_to_read, int& bytes_read,
                            CefRefPtr<CefCallback> callback) = 0;
  virtual void Cancel() = 0;
};

#endif  // CEF_INCLUDE_CEF_RESOURCE_HANDLER_H_
