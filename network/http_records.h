// The records and callbacks of the HTTP client.
#ifndef VX_NETWORK_HTTP_RECORDS_H_
#define VX_NETWORK_HTTP_RECORDS_H_

#include <functional>
#include <map>
#include <string>

#include <json/value.h>

// One request. The body is sent only when it is not empty; nothing is added
// to the headers, so a caller that needs a content type or a user agent puts
// it there.
struct VXHttpRequest {
  std::string url;
  std::string method = "GET";
  std::map<std::string, std::string> headers;
  std::string body;
};

// The answer to a plain request. status is 0 when no HTTP answer came (the
// server could not be reached, the transfer failed before a response).
struct VXHttpResponse {
  std::string requestId;
  int status = 0;
  std::map<std::string, std::string> headers;  // a repeated name keeps its last value
  std::string mimeType;
  std::string body;
};

using HttpResponseCallback = std::function<void(const VXHttpResponse& response)>;
// ok: the download is in its file.
using HttpCompletionCallback = std::function<void(bool ok)>;
using HttpProgressCallback = std::function<void(int percent)>;
// ok: the body parsed as JSON, whatever the status.
using HttpJsonCallback = std::function<void(bool ok, const Json::Value& value)>;
// ok: status 200.
using HttpTextCallback = std::function<void(bool ok, const std::string& body)>;

// The callbacks one request may have; empty ones are not stored. A request's
// answer goes to the first of response, completion, JSON and text that it has.
struct VXHttpCallbacks {
  HttpResponseCallback onResponse;
  HttpCompletionCallback onComplete;
  HttpProgressCallback onProgress;
  HttpJsonCallback onJson;
  HttpTextCallback onText;
};

#endif  // VX_NETWORK_HTTP_RECORDS_H_
