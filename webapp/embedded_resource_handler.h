// Serves a "vexaembedded" URL: one attachment of a window's document.
//
// CEF asks for the handler on its IO thread, but the document belongs to
// the UI thread. The handler is made at once and knows the window by its
// browser's identifier only, so no reference to the window's controller is
// ever held, or let go, on IO. ProcessRequest reads the attachment in a UI
// task (TimelineController::ReadEmbeddedResource) and the response continues
// on the IO thread with the bytes, or as 404 when there are none or the
// window has gone. The IO thread never waits for the UI thread.
#ifndef VX_WEBAPP_EMBEDDED_RESOURCE_HANDLER_H_
#define VX_WEBAPP_EMBEDDED_RESOURCE_HANDLER_H_

#include <string>

#include "include/cef_resource_handler.h"
#include "storage/indexed_archive_data.h"

namespace vexatimeline {

class EmbeddedResourceHandler : public CefResourceHandler {
 public:
  EmbeddedResourceHandler(int browserIdentifier, const std::string& url);

  bool ProcessRequest(CefRefPtr<CefRequest> request, CefRefPtr<CefCallback> callback) override;
  void GetResponseHeaders(CefRefPtr<CefResponse> response, int64& response_length,
                          CefString& redirectUrl) override;
  bool ReadResponse(void* data_out, int bytes_to_read, int& bytes_read,
                    CefRefPtr<CefCallback> callback) override;
  void Cancel() override;

  // IO thread: the attachment has been read.
  void OnDataRead(const IndexedArchiveData& data, CefRefPtr<CefCallback> callback);

 private:
  const int _browserIdentifier;
  const std::string _url;
  IndexedArchiveData _data;
  uint64_t _offset = 0;
  bool _cancelled = false;

  IMPLEMENT_REFCOUNTING(EmbeddedResourceHandler);
  DISALLOW_COPY_AND_ASSIGN(EmbeddedResourceHandler);
};

}  // namespace vexatimeline

#endif  // VX_WEBAPP_EMBEDDED_RESOURCE_HANDLER_H_
