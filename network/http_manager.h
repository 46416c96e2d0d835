// The HTTP manager's callback tables and its dispatcher, apart from the
// library that carries the requests.
//
// Every member runs on the UI thread; the tables are not locked.
#ifndef VX_NETWORK_HTTP_MANAGER_H_
#define VX_NETWORK_HTTP_MANAGER_H_

#include <map>
#include <string>
#include <vector>

#include "network/http_records.h"

class VXHttpManager {
 public:
  VXHttpManager();
  virtual ~VXHttpManager();
  VXHttpManager(const VXHttpManager&) = delete;
  VXHttpManager& operator=(const VXHttpManager&) = delete;

  // Cancels the request: none of its callbacks runs afterwards. A request
  // that has already been answered, or an unknown id, is ignored.
  virtual void Cancel(std::string requestId) = 0;
  // Starts a plain request; its body is collected in memory.
  virtual void SendRequest(const std::string& requestId, const VXHttpRequest& request) = 0;
  // Starts a download whose body goes to filePath.
  virtual void Download(const std::string& requestId, const VXHttpRequest& request,
                        const std::string& filePath) = 0;

  // Stores the non-empty callbacks under the id, before its request starts.
  void AddCallbacks(const std::string& requestId, const VXHttpCallbacks& callbacks);

  // Answers a request that has ended: unless it was cancelled, the first
  // table that holds the id gives the one callback that runs. The id then
  // leaves every table and the cancelled list, before the callback runs.
  void HandleResponse(const std::string& requestId, int status, const std::string& mimeType,
                      const std::map<std::string, std::string>& headers, const std::string& body);

 protected:
  bool IsCancelled(const std::string& requestId) const;
  void MarkCancelled(const std::string& requestId);
  // True while an answer is owed: some callback of the id is stored.
  bool HasCallbacks(const std::string& requestId) const;
  // Passes a progress report on, unless the request was cancelled.
  void ReportProgress(const std::string& requestId, int percent);

  std::vector<std::string> _cancelledRequestIds;
  std::map<std::string, HttpResponseCallback> _responseCallbacks;
  std::map<std::string, HttpCompletionCallback> _completionCallbacks;
  std::map<std::string, HttpProgressCallback> _progressCallbacks;
  std::map<std::string, HttpJsonCallback> _jsonCallbacks;
  std::map<std::string, HttpTextCallback> _textCallbacks;
};

#endif  // VX_NETWORK_HTTP_MANAGER_H_
