// A resource handler that answers with a stream's bytes.

#ifndef CEF_INCLUDE_WRAPPER_CEF_STREAM_RESOURCE_HANDLER_H_
#define CEF_INCLUDE_WRAPPER_CEF_STREAM_RESOURCE_HANDLER_H_

#include "include/cef_resource_handler.h"
#include "include/cef_response.h"
#include "include/cef_stream.h"

// Its response has a status, MIME type, headers and body stream that are all fixed at
// construction, so one handler describes exactly one response.
class CefStreamResourceHandler : public CefResourceHandler {
 public:
  // Status 200 "OK".
  CefStreamResourceHandler(const CefString& mime_type,
                           CefRefPtr<CefStreamReader> stream);
  // The caller gives the status code, its text and extra headers; the two-argument form needs only
  // a MIME type and a stream.
  CefStreamResourceHandler(int status_code, const CefString& status_text,
                           const CefString& mime_type,
                           CefResponse::HeaderMap header_map,
                           CefRefPtr<CefStreamReader> stream);

  bool ProcessRequest(CefRefPtr<CefRequest> request,
                      CefRefPtr<CefCallback> callback) override;
  void GetResponseHeaders(CefRefPtr<CefResponse> response, int64_t& response_length,
                          CefString& redirectUrl) override;
  bool ReadResponse(void* data_out, int bytes_to_read, int& bytes_read,
                    CefRefPtr<CefCallback> callback) override;
  // Cancel does nothing here, and the stream is released only when the handler itself is.
  void Cancel() override {}

 private:
  // The members are const, so none of them can change after the constructor has set them.
  const int status_code_;
  const CefString status_text_;
  const CefString mime_type_;
  const CefResponse::HeaderMap header_map_;
  const CefRefPtr<CefStreamReader> stream_;

  // Gives the handler CEF's reference count, so it is deleted when the last CefRefPtr to it is
  // released.
  IMPLEMENT_REFCOUNTING(CefStreamResourceHandler);
};

#endif  // CEF_INCLUDE_WRAPPER_CEF_STREAM_RESOURCE_HANDLER_H_
