#include "network/http_client.h"

#include <optional>
#include <utility>

#include "include/cef_task.h"
#include "include/wrapper/cef_closure_task.h"
#include "platform/download_service.h"
#include "platform/identifiers.h"

namespace {

// UI thread, where the manager's tables live and its CEF requests are
// made: stores the callbacks under the id, then starts a download into
// downloadPath when there is one, else a plain request.
void RegisterAndStart(VXHttpManager* manager, const std::string& requestId, const VXHttpRequest& request,
                      const VXHttpCallbacks& callbacks, const std::optional<std::string>& downloadPath) {
  manager->AddCallbacks(requestId, callbacks);
  if (downloadPath) {
    manager->Download(requestId, request, *downloadPath);
  } else {
    manager->SendRequest(requestId, request);
  }
}

// Starts the request on the UI thread: at once when already there, else by
// a task that carries the callbacks with it.
std::string Start(const VXHttpRequest& request, VXHttpCallbacks callbacks,
                  std::optional<std::string> downloadPath) {
  const std::string requestId = GenerateUuidString();
  VXHttpManager* const manager = g_httpManager;
  const base::Closure start = base::Bind(&RegisterAndStart, manager, requestId, request, callbacks, downloadPath);
  if (CefCurrentlyOn(TID_UI)) {
    start.Run();
  } else {
    CefPostTask(TID_UI, start);
  }
  return requestId;
}

class HttpDownloadService : public VXDownloadService {
 public:
  std::string DownloadToFile(const std::string& url, const std::string& destination,
                             std::function<void(bool)> completion, std::function<void(int)> progress) override {
    return ::DownloadToFile(url, destination, std::move(completion), std::move(progress));
  }
  void Cancel(const std::string& requestIdentifier) override { g_httpManager->Cancel(requestIdentifier); }
};

}  // namespace

VXCEFHttpManager* const g_httpManager = new VXCEFHttpManager();

// The delegate's downloads run on this manager without a set-up call from the
// entry routine. Never destroyed, like the manager.
static const bool kDownloadServiceRegistered = (SetDownloadService(new HttpDownloadService()), true);

std::string DownloadToFile(const std::string& url, const std::string& filePath,
                           HttpCompletionCallback onComplete, HttpProgressCallback onProgress) {
  VXHttpRequest request;
  request.url = url;
  VXHttpCallbacks callbacks;
  callbacks.onComplete = std::move(onComplete);
  callbacks.onProgress = std::move(onProgress);
  return Start(request, std::move(callbacks), filePath);
}

std::string SendHttpRequest(const VXHttpRequest& request, HttpResponseCallback onResponse) {
  VXHttpCallbacks callbacks;
  callbacks.onResponse = std::move(onResponse);
  return Start(request, std::move(callbacks), std::nullopt);
}
