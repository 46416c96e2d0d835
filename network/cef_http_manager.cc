/*
 * Runs HTTP requests and downloads on CEF URL requests and routes each client's answer back to the
 * id it was started under. Public calls move to the UI thread. Start records the client in
 * _clients and its CEF request in _requests. The constructor's binders lead client callbacks into
 * OnRequestComplete and OnProgress, which look the id up by client. A completion clears both
 * tables for its id before handing on the answer, and a request that cannot start is answered by a
 * posted AnswerWithoutResponse.
 */
#include "network/cef_http_manager.h"

#include <optional>
#include <vector>

#include "include/wrapper/cef_closure_task.h"
#include "network/make_cef_request.h"
#include "platform/diagnostics.h"

// Each client keeps its own copy of these binders, and they capture this, which is why the
// destructor detaches every client before the manager goes.
VXCEFHttpManager::VXCEFHttpManager()
    : _completionBinder([this](VXCEFHttpRequestClient* client, int status, const std::string& mimeType,
                               const std::map<std::string, std::string>& headers, const std::string& body) {
        OnRequestComplete(client, status, mimeType, headers, body);
      }),
      _progressBinder([this](VXCEFHttpRequestClient* client, int percent) { OnProgress(client, percent); }) {}

VXCEFHttpManager::~VXCEFHttpManager() {
  // Set before cancelling, so a completion arriving during the cancels below still clears the
  // tables but hands on no answer.
  _shuttingDown = true;
  // The ids are copied out first so that no loop runs over _requests while Cancel, or a completion
  // it brings about, may erase from it.
  std::vector<std::string> inFlight;
  for (const auto& entry : _requests) inFlight.push_back(entry.first);
  for (const std::string& requestId : inFlight) Cancel(requestId);
  // Their completions arrive after this manager has gone.
  for (const auto& entry : _clients) entry.second->Detach();
}

void VXCEFHttpManager::Cancel(std::string requestId) {
  if (!CefCurrentlyOn(TID_UI)) {
    // base::Unretained keeps no reference, so the manager must outlive the posted task; the same
    // holds for the posts in SendRequest, Download and AnswerUnstarted.
    CefPostTask(TID_UI, base::Bind(&VXCEFHttpManager::Cancel, base::Unretained(this), requestId));
    return;
  }
  const auto request = _requests.find(requestId);
  const bool inFlight = request != _requests.end();
  // A request that could not start still owes its answer until its task runs.
  if (!inFlight && !HasCallbacks(requestId)) return;
  MarkCancelled(requestId);
  if (inFlight) {
    // A reference of its own keeps the CEF request alive even if its map entry is erased while
    // Cancel runs.
    CefRefPtr<CefURLRequest> cefRequest = request->second;
    cefRequest->Cancel();
  }
}

void VXCEFHttpManager::SendRequest(const std::string& requestId, const VXHttpRequest& request) {
  if (!CefCurrentlyOn(TID_UI)) {
    CefPostTask(TID_UI, base::Bind(&VXCEFHttpManager::SendRequest, base::Unretained(this), requestId, request));
    return;
  }
  Start(requestId, request, new VXCEFHttpRequestClient(_completionBinder, _progressBinder, false, std::string()));
}

void VXCEFHttpManager::Download(const std::string& requestId, const VXHttpRequest& request,
                                const std::string& filePath) {
  if (!CefCurrentlyOn(TID_UI)) {
    CefPostTask(TID_UI,
                base::Bind(&VXCEFHttpManager::Download, base::Unretained(this), requestId, request, filePath));
    return;
  }
  CefRefPtr<VXCEFHttpRequestClient> client =
      new VXCEFHttpRequestClient(_completionBinder, _progressBinder, true, filePath);
  // Example: when the folder is missing, the client has no temporary file. It is never started,
  // the local reference frees it at return, and the id is answered later with status 0.
  if (!client->CanWriteFile()) {
    LogLine("Download not started: its file cannot be made");
    AnswerUnstarted(requestId);
    return;
  }
  Start(requestId, request, client);
}

bool VXCEFHttpManager::IsTracking(const std::string& requestId) const {
  return HasCallbacks(requestId) || IsCancelled(requestId) || _clients.count(requestId) ||
         _requests.count(requestId);
}

void VXCEFHttpManager::Start(const std::string& requestId, const VXHttpRequest& request,
                             CefRefPtr<VXCEFHttpRequestClient> client) {
  // The client is recorded before the CEF request is made; when Create fails the entry is removed
  // again, so a failed start leaves no client behind.
  _clients[requestId] = client;
  CefRefPtr<CefURLRequest> cefRequest = CefURLRequest::Create(MakeCefRequest(request), client.get(), nullptr);
  if (!cefRequest) {
    _clients.erase(requestId);
    LogLine("Request not started: CEF made no URL request");
    AnswerUnstarted(requestId);
    return;
  }
  _requests[requestId] = cefRequest;
}

void VXCEFHttpManager::AnswerUnstarted(const std::string& requestId) {
  // Posted even when already on the UI thread, so the answer never runs inside SendRequest or
  // Download.
  CefPostTask(TID_UI, base::Bind(&VXCEFHttpManager::AnswerWithoutResponse, base::Unretained(this), requestId));
}

void VXCEFHttpManager::AnswerWithoutResponse(const std::string& requestId) {
  HandleResponse(requestId, 0, std::string(), std::map<std::string, std::string>(), std::string());
}

void VXCEFHttpManager::OnRequestComplete(VXCEFHttpRequestClient* client, int status, const std::string& mimeType,
                                         const std::map<std::string, std::string>& headers,
                                         const std::string& body) {
  const std::string requestId = FindRequestId(client);
  if (requestId.empty()) return;
  // The CEF objects stay alive until this call returns; the tables are
  // cleared first so that a callback sees the request as ended.
  const CefRefPtr<VXCEFHttpRequestClient> keptClient = _clients[requestId];
  const CefRefPtr<CefURLRequest> keptRequest = _requests[requestId];
  _clients.erase(requestId);
  _requests.erase(requestId);
  if (!_shuttingDown) HandleResponse(requestId, status, mimeType, headers, body);
}

void VXCEFHttpManager::OnProgress(VXCEFHttpRequestClient* client, int percent) {
  const std::string requestId = FindRequestId(client);
  if (!requestId.empty()) ReportProgress(requestId, percent);
}

std::string VXCEFHttpManager::FindRequestId(const VXCEFHttpRequestClient* client) const {
  for (const auto& entry : _clients) {
    if (entry.second.get() == client) return entry.first;
  }
  return std::string();
}
