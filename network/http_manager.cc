/*
 * Keeps each request's callbacks in five maps keyed by request id, plus a list of cancelled ids,
 * and chooses which callback answers a request that has ended. AddCallbacks fills the maps before
 * a request starts, ReportProgress passes reports on while it runs, and HandleResponse empties
 * every map and the cancelled list for the id before running at most one callback. A cancelled id
 * gets no progress and no answer.
 */
#include "network/http_manager.h"

#include <algorithm>
#include <utility>

#include "platform/json_text.h"

namespace {

// Only non-empty callbacks are stored, so HasCallbacks reports true only when something is owed;
// storing again under an id replaces that id's entry.
template <typename Callback>
void StoreIfSet(std::map<std::string, Callback>& table, const std::string& requestId,
                const Callback& callback) {
  if (callback) table[requestId] = callback;
}

// Removes the id's entry and hands its callback back (empty when there was none).
template <typename Callback>
Callback Take(std::map<std::string, Callback>& table, const std::string& requestId) {
  // A default-constructed std::function is empty, so callers test the result before calling it.
  Callback callback;
  const auto found = table.find(requestId);
  if (found != table.end()) {
    // Moved out before erasing so the map entry's storage is not needed afterwards.
    callback = std::move(found->second);
    table.erase(found);
  }
  return callback;
}

}  // namespace

VXHttpManager::VXHttpManager() = default;

VXHttpManager::~VXHttpManager() = default;

void VXHttpManager::AddCallbacks(const std::string& requestId, const VXHttpCallbacks& callbacks) {
  StoreIfSet(_responseCallbacks, requestId, callbacks.onResponse);
  StoreIfSet(_completionCallbacks, requestId, callbacks.onComplete);
  StoreIfSet(_progressCallbacks, requestId, callbacks.onProgress);
  StoreIfSet(_jsonCallbacks, requestId, callbacks.onJson);
  StoreIfSet(_textCallbacks, requestId, callbacks.onText);
}

void VXHttpManager::HandleResponse(const std::string& requestId, int status, const std::string& mimeType,
                                   const std::map<std::string, std::string>& headers,
                                   const std::string& body) {
  // Everything is cleared first: a callback may start or cancel requests.
  const bool cancelled = IsCancelled(requestId);
  // Erase-remove drops every occurrence of the id from the cancelled list.
  _cancelledRequestIds.erase(std::remove(_cancelledRequestIds.begin(), _cancelledRequestIds.end(), requestId),
                             _cancelledRequestIds.end());
  const HttpResponseCallback onResponse = Take(_responseCallbacks, requestId);
  const HttpCompletionCallback onComplete = Take(_completionCallbacks, requestId);
  // Taken and discarded, so no progress report reaches the request after its answer.
  Take(_progressCallbacks, requestId);
  const HttpJsonCallback onJson = Take(_jsonCallbacks, requestId);
  const HttpTextCallback onText = Take(_textCallbacks, requestId);
  // Checked only after the cleanup above, so a cancelled id still leaves every map.
  if (cancelled) return;

  // Only the first callback present runs: with onResponse and onComplete both set, a 503 goes to
  // onResponse alone.
  if (onResponse) {
    onResponse(VXHttpResponse{requestId, status, headers, mimeType, body});
  } else if (onComplete) {
    // Only 200 counts as success; a 404 or 503 passes false.
    onComplete(status == 200);
  } else if (onJson) {
    Json::Value value;
    // ok reflects parsing alone: a 500 whose body is {"n":7} passes true.
    const bool parsed = ParseJsonText(body, &value);
    onJson(parsed, value);
  } else if (onText) {
    onText(status == 200, body);
  }
}

// A linear scan of the cancelled list.
bool VXHttpManager::IsCancelled(const std::string& requestId) const {
  return std::find(_cancelledRequestIds.begin(), _cancelledRequestIds.end(), requestId) !=
         _cancelledRequestIds.end();
}

void VXHttpManager::MarkCancelled(const std::string& requestId) {
  // Keeps the list free of duplicates.
  if (!IsCancelled(requestId)) _cancelledRequestIds.push_back(requestId);
}

bool VXHttpManager::HasCallbacks(const std::string& requestId) const {
  return _responseCallbacks.count(requestId) || _completionCallbacks.count(requestId) ||
         _progressCallbacks.count(requestId) || _jsonCallbacks.count(requestId) ||
         _textCallbacks.count(requestId);
}

void VXHttpManager::ReportProgress(const std::string& requestId, int percent) {
  // Checked first, so a cancelled request's progress callback never runs even while it is still
  // stored.
  if (IsCancelled(requestId)) return;
  const auto found = _progressCallbacks.find(requestId);
  if (found == _progressCallbacks.end()) return;
  // A copy: the callback may cancel its own request.
  const HttpProgressCallback onProgress = found->second;
  onProgress(percent);
}
