/*
 * Runs on the UI thread to register a request's callbacks with the manager and start it, either as
 * a download into a file or as a plain request.
 */
#include "network/http_request_task.h"

#include <utility>

HttpRequestTask::HttpRequestTask(VXHttpManager* manager, std::string requestId, VXHttpRequest request,
                                 VXHttpCallbacks callbacks, std::optional<std::string> downloadPath)
    : _manager(manager),
      _requestId(std::move(requestId)),
      _request(std::move(request)),
      _callbacks(std::move(callbacks)),
      _downloadPath(std::move(downloadPath)) {}

void HttpRequestTask::Execute() {
  // The callbacks are stored before the request starts, so an answer that comes back quickly finds
  // them in the tables.
  _manager->AddCallbacks(_requestId, _callbacks);
  if (_downloadPath) {
    _manager->Download(_requestId, _request, *_downloadPath);
  } else {
    _manager->SendRequest(_requestId, _request);
  }
}
