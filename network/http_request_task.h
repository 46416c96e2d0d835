// Carries a request, with its callbacks, to the UI thread, where the
// manager's tables live and its CEF requests are created.
#ifndef VX_NETWORK_HTTP_REQUEST_TASK_H_
#define VX_NETWORK_HTTP_REQUEST_TASK_H_

#include <optional>
#include <string>

#include "include/cef_task.h"
#include "network/http_manager.h"
#include "network/http_records.h"

class HttpRequestTask : public CefTask {
 public:
  // Execute stores the callbacks under the id in manager, then starts the
  // request: a download into downloadPath when there is one, else a plain
  // request. manager must outlive the task.
  HttpRequestTask(VXHttpManager* manager, std::string requestId, VXHttpRequest request,
                  VXHttpCallbacks callbacks, std::optional<std::string> downloadPath);

  void Execute() override;

 private:
  VXHttpManager* const _manager;
  const std::string _requestId;
  const VXHttpRequest _request;
  const VXHttpCallbacks _callbacks;
  const std::optional<std::string> _downloadPath;

  IMPLEMENT_REFCOUNTING(HttpRequestTask);
};

#endif  // VX_NETWORK_HTTP_REQUEST_TASK_H_
