/*
 * Carries one attachment request across two threads. ProcessRequest on IO posts ReadAttachment to
 * UI, which posts OnDataRead back to IO, and only then does CEF ask for headers and bytes. The
 * handler's state is filled in that order: _data once by OnDataRead, _offset advanced by each
 * ReadResponse, and _cancelled set by Cancel so that data arriving late is dropped.
 */
#include "webapp/embedded_resource_handler.h"

#include <algorithm>
#include <cstring>

#include "CEF_Container/browser/timeline_window_registry.h"
#include "include/cef_task.h"
#include "include/wrapper/cef_closure_task.h"
#include "include/wrapper/cef_helpers.h"
#include "platform/mime_types.h"
#include "webapp/timeline_controller.h"

namespace vexatimeline {

namespace {

// UI thread: reads the attachment from the window's document (none when the
// window has gone) and hands the bytes back to the handler on the IO thread.
void ReadAttachment(int browserIdentifier, const std::string& url,
                    CefRefPtr<EmbeddedResourceHandler> handler, CefRefPtr<CefCallback> callback) {
  // Keeps its default value when the window is gone or is not a TimelineController;
  // GetResponseHeaders then answers 404.
  IndexedArchiveData data;
  {
    // The scope ends here, so the window reference is let go on UI before the task is posted.
    const CefRefPtr<TimelineWindowController> window =
        TimelineWindowRegistry::FindByBrowserIdentifier(browserIdentifier);
    if (auto* controller = dynamic_cast<TimelineController*>(window.get())) {
      data = controller->ReadEmbeddedResource(url);
    }
  }
  CefPostTask(TID_IO, base::Bind(&EmbeddedResourceHandler::OnDataRead, handler, data, callback));
}

}  // namespace

EmbeddedResourceHandler::EmbeddedResourceHandler(int browserIdentifier, const std::string& url)
    : _browserIdentifier(browserIdentifier), _url(url) {}

bool EmbeddedResourceHandler::ProcessRequest(CefRefPtr<CefRequest> /*request*/,
                                             CefRefPtr<CefCallback> callback) {
  CEF_REQUIRE_IO_THREAD();
  // The bound CefRefPtr keeps the handler alive across both hops. Returning the post result tells
  // CEF whether the request goes on; false cancels it.
  return CefPostTask(TID_UI, base::Bind(&ReadAttachment, _browserIdentifier, _url,
                                        CefRefPtr<EmbeddedResourceHandler>(this), callback));
}

void EmbeddedResourceHandler::OnDataRead(const IndexedArchiveData& data,
                                         CefRefPtr<CefCallback> callback) {
  CEF_REQUIRE_IO_THREAD();
  // After Cancel the callback is never continued, so CEF does not ask for headers.
  if (_cancelled) return;
  _data = data;
  callback->Continue();
}

void EmbeddedResourceHandler::GetResponseHeaders(CefRefPtr<CefResponse> response,
                                                 int64& response_length,
                                                 CefString& /*redirectUrl*/) {
  CEF_REQUIRE_IO_THREAD();
  // Both a missing buffer and empty data count as no attachment.
  if (!_data.Bytes() || _data.Empty()) {
    response->SetStatus(404);
    response->SetStatusText("Not Found");
    response->SetMimeType("text");
    response_length = 0;
    return;
  }
  response->SetStatus(200);
  response->SetStatusText("OK");
  // An attachment is the user's content: never served as a page, script or
  // style of the program's origin.
  response->SetMimeType(ImageMimeTypeOfName(_data.name));
  // CEF expects ReadResponse to deliver exactly this many bytes in total.
  response_length = static_cast<int64>(_data.size);
}

bool EmbeddedResourceHandler::ReadResponse(void* data_out, int bytes_to_read, int& bytes_read,
                                           CefRefPtr<CefCallback> /*callback*/) {
  CEF_REQUIRE_IO_THREAD();
  bytes_read = 0;
  // Returning false ends the body. For example, 100 bytes read with 64-byte buffers come as 64,
  // then 36, then false.
  if (_offset >= _data.size || bytes_to_read <= 0) return false;
  // The count is bounded by bytes_to_read, so the cast back to int below stays in range.
  const uint64_t count = std::min<uint64_t>(_data.size - _offset, bytes_to_read);
  memcpy(data_out, _data.Bytes() + _offset, static_cast<size_t>(count));
  _offset += count;
  bytes_read = static_cast<int>(count);
  return true;
}

void EmbeddedResourceHandler::Cancel() {
  CEF_REQUIRE_IO_THREAD();
  _cancelled = true;
}

}  // namespace vexatimeline
