// The HTTP client of the browser process: its one manager and the two
// operations through which the rest of the program uses it.
//
// Both operations may be called on any thread and return the new request's
// id at once. The callbacks run on the UI thread, in a later task: never
// inside the call. A request that is not cancelled is answered exactly once.
// The client writes no URL, header or body to its output: callers put keys
// in them.
#ifndef VX_NETWORK_HTTP_CLIENT_H_
#define VX_NETWORK_HTTP_CLIENT_H_

#include <string>

#include "network/cef_http_manager.h"
#include "network/http_records.h"

// The process-wide manager, made during static initialisation and never
// destroyed. Its downloads also serve the file-system delegate's
// DownloadFiles (platform/download_service.h).
extern VXCEFHttpManager* const g_httpManager;

// GET url into filePath, whose folder must exist. The body goes to a
// temporary file beside it that takes its place only when the answer is
// status 200 and was written whole; otherwise filePath is left as it was.
// onComplete hears whether the file is in place (false as well when the
// file cannot be made: then no request is sent); onProgress hears the
// percentage received, 0 while the size is unknown. Either may be empty.
std::string DownloadToFile(const std::string& url, const std::string& filePath,
                           HttpCompletionCallback onComplete, HttpProgressCallback onProgress);

// Sends the request; onResponse (may be empty: the answer is dropped) gets
// the whole answer, status 0 when no HTTP answer came.
std::string SendHttpRequest(const VXHttpRequest& request, HttpResponseCallback onResponse);

#endif  // VX_NETWORK_HTTP_CLIENT_H_
