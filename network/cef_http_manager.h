// The HTTP manager over CEF URL requests.
//
// Requests are created on the UI thread, so CEF calls their clients, and the
// manager calls every callback, there. SendRequest, Download and Cancel may
// be called on any thread: elsewhere they post themselves to the UI thread.
// Every request that is not cancelled is answered exactly once, always by a
// later UI task: one that cannot start (CEF gives no request, a download's
// file cannot be made) is answered as one that got no HTTP answer.
#ifndef VX_NETWORK_CEF_HTTP_MANAGER_H_
#define VX_NETWORK_CEF_HTTP_MANAGER_H_

#include <functional>
#include <map>
#include <string>

#include "include/cef_urlrequest.h"
#include "network/cef_http_request_client.h"
#include "network/http_manager.h"

class VXCEFHttpManager : public VXHttpManager {
 public:
  VXCEFHttpManager();
  // Cancels what is in flight; no callback runs afterwards. UI thread.
  ~VXCEFHttpManager() override;

  void Cancel(std::string requestId) override;
  void SendRequest(const std::string& requestId, const VXHttpRequest& request) override;
  void Download(const std::string& requestId, const VXHttpRequest& request,
                const std::string& filePath) override;

  // True while the manager holds anything under the id: callbacks, a request
  // in flight or a cancellation still to be cleared. UI thread.
  bool IsTracking(const std::string& requestId) const;

 private:
  // Creates the CEF request for a client made for requestId.
  void Start(const std::string& requestId, const VXHttpRequest& request,
             CefRefPtr<VXCEFHttpRequestClient> client);
  // Answers, in a later UI task, a request that could not start.
  void AnswerUnstarted(const std::string& requestId);
  void AnswerWithoutResponse(const std::string& requestId);
  void OnRequestComplete(VXCEFHttpRequestClient* client, int status, const std::string& mimeType,
                         const std::map<std::string, std::string>& headers, const std::string& body);
  void OnProgress(VXCEFHttpRequestClient* client, int percent);
  // The id whose client this is; "" when it is not in flight.
  std::string FindRequestId(const VXCEFHttpRequestClient* client) const;

  std::map<std::string, CefRefPtr<VXCEFHttpRequestClient>> _clients;
  std::map<std::string, CefRefPtr<CefURLRequest>> _requests;
  VXCEFHttpRequestClient::CompletionBinder _completionBinder;
  VXCEFHttpRequestClient::ProgressBinder _progressBinder;
  bool _shuttingDown = false;
};

#endif  // VX_NETWORK_CEF_HTTP_MANAGER_H_
