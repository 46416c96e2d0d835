// One HTTP exchange over WinHTTP, run to its end on the calling thread.
// Used by CefURLRequest and by page loads of http/https URLs.

#ifndef STANDINS_CEF_SRC_HTTP_TRANSFER_H_
#define STANDINS_CEF_SRC_HTTP_TRANSFER_H_

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace cefstandin {

using HttpHeaderList = std::vector<std::pair<std::string, std::string>>;

struct HttpTransferRequest {
  std::string url;  // UTF-8, http or https
  std::string method = "GET";
  HttpHeaderList headers;
  bool has_body = false;  // no body is sent at all unless set
  std::string body;
};

struct HttpTransferResponse {
  int status = 0;
  std::string status_text;
  HttpHeaderList headers;  // in arrival order, duplicates kept
  std::string mime_type;   // Content-Type without parameters, lower case
  std::string charset;
  std::string final_url;   // after redirects
};

class HttpTransferSink {
 public:
  virtual ~HttpTransferSink() = default;
  // Once, when the final response's head has arrived.
  virtual void OnResponseStarted(const HttpTransferResponse& response) = 0;
  // Per chunk read; `total` is the Content-Length or -1 when there is none.
  virtual void OnData(const char* data, size_t size, int64_t received,
                      int64_t total) = 0;
};

// Returns 0 on success (any HTTP status) or a negative net error code
// (-3 when `cancelled` was seen set, -102 for a refused connection, ...).
// Redirects are followed; certificate checks stay on for https.
int RunHttpTransfer(const HttpTransferRequest& request, HttpTransferSink* sink,
                    const std::atomic<bool>& cancelled);

}  // namespace cefstandin

#endif  // STANDINS_CEF_SRC_HTTP_TRANSFER_H_
