// Requests made by the program itself, outside any page. Over WinHTTP for
// http and https. The client is called back on the thread that created the
// request (a thread with a task queue: UI or IO); Create on any other thread
// gives null.

#ifndef CEF_INCLUDE_CEF_URLREQUEST_H_
#define CEF_INCLUDE_CEF_URLREQUEST_H_

#include <cstddef>

#include "include/cef_auth_callback.h"
#include "include/cef_base.h"
#include "include/cef_request.h"
#include "include/cef_request_context.h"
#include "include/cef_response.h"
#include "include/internal/cef_errorcode.h"

typedef enum {
  UR_UNKNOWN = 0,
  UR_SUCCESS,
  UR_IO_PENDING,
  UR_CANCELED,
  UR_FAILED,
} cef_urlrequest_status_t;

class CefURLRequestClient;

class CefURLRequest : public virtual CefBaseRefCounted {
 public:
  typedef cef_urlrequest_status_t Status;
  typedef cef_errorcode_t ErrorCode;

  // Starts at once. `request_context` is accepted and not used.
  static CefRefPtr<CefURLRequest> Create(CefRefPtr<CefRequest> request,
                                         CefRefPtr<CefURLRequestClient> client,
                                         CefRefPtr<CefRequestContext> request_context);

  virtual CefRefPtr<CefRequest> GetRequest() = 0;
  virtual CefRefPtr<CefURLRequestClient> GetClient() = 0;
  virtual Status GetRequestStatus() = 0;
  virtual ErrorCode GetRequestError() = 0;
  // Always present; status 0 until a response has arrived.
  virtual CefRefPtr<CefResponse> GetResponse() = 0;
  // Ends the request: OnRequestComplete follows with UR_CANCELED and
  // ERR_ABORTED, and no data is delivered after this call.
  virtual void Cancel() = 0;
};

class CefURLRequestClient : public virtual CefBaseRefCounted {
 public:
  // Once, at the end; status and error tell how it ended.
  virtual void OnRequestComplete(CefRefPtr<CefURLRequest> request) = 0;
  virtual void OnUploadProgress(CefRefPtr<CefURLRequest> request, int64 current,
                                int64 total) = 0;
  // After each chunk; `total` is -1 when the length is not known.
  virtual void OnDownloadProgress(CefRefPtr<CefURLRequest> request, int64 current,
                                  int64 total) = 0;
  virtual void OnDownloadData(CefRefPtr<CefURLRequest> request, const void* data,
                              size_t data_length) = 0;
  // Not asked by the stand-in: a 401 or 407 completes with that response.
  virtual bool GetAuthCredentials(bool isProxy, const CefString& host, int port,
                                  const CefString& realm, const CefString& scheme,
                                  CefRefPtr<CefAuthCallback> callback) = 0;
};

#endif  // CEF_INCLUDE_CEF_URLREQUEST_H_
