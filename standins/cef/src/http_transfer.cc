/*
 * Runs an HTTP or HTTPS request over WinHTTP on the calling thread and streams the response into
 * an HttpTransferSink. RunHttpTransfer loops over RunExchange. Each RunExchange call opens its own
 * session, connection and request handles and sends the caller's headers and optional body. It
 * then either hands back a redirect's Location or reports the head once through OnResponseStarted
 * and each chunk through OnData. ReadHead parses the raw header block, and ResolveLocation turns
 * each Location into the next URL. The shared `cancelled` flag is polled between steps, and every
 * failure comes back as a negative net error code.
 */
#include "standins/cef/src/http_transfer.h"

#include <windows.h>
#include <winhttp.h>

#include <algorithm>
#include <cctype>
#include <memory>

#include "standins/cef/src/utf.h"

namespace cefstandin {
namespace {

// Fallback for any WinHTTP error that has no closer match in NetErrorFromWinHttp.
constexpr int kErrFailed = -2;
// Returned whenever `cancelled` is seen set, and also for a WinHTTP cancellation error.
constexpr int kErrAborted = -3;
// Reported when a body ends short of its declared Content-Length.
constexpr int kErrContentLengthMismatch = -354;

// Strips spaces and tabs from both ends, plus a trailing carriage return; an all-blank string
// gives an empty result.
std::string Trim(const std::string& text) {
  size_t begin = text.find_first_not_of(" \t");
  if (begin == std::string::npos) return std::string();
  size_t end = text.find_last_not_of(" \t\r");
  return text.substr(begin, end - begin + 1);
}

// Lower-cases a copy; the cast to unsigned char keeps tolower defined for bytes above 127.
std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

// The net error codes CEF reports for the transport failures WinHTTP names.
int NetErrorFromWinHttp(DWORD error) {
  // Maps the GetLastError value after a failed WinHTTP call to a net error code; for example, a
  // refused connection gives -102.
  switch (error) {
    case ERROR_WINHTTP_CANNOT_CONNECT: return -102;     // CONNECTION_REFUSED
    case ERROR_WINHTTP_NAME_NOT_RESOLVED: return -105;  // NAME_NOT_RESOLVED
    case ERROR_WINHTTP_TIMEOUT: return -7;               // TIMED_OUT
    case ERROR_WINHTTP_CONNECTION_ERROR: return -101;    // CONNECTION_RESET
    case ERROR_WINHTTP_INVALID_URL: return -300;         // INVALID_URL
    case ERROR_WINHTTP_UNRECOGNIZED_SCHEME: return -302; // UNKNOWN_URL_SCHEME
    case ERROR_WINHTTP_REDIRECT_FAILED: return -311;     // UNSAFE_REDIRECT
    case ERROR_WINHTTP_INVALID_SERVER_RESPONSE: return -320;  // INVALID_RESPONSE
    case ERROR_WINHTTP_SECURE_FAILURE: return -200;      // CERT_COMMON_NAME_INVALID
    case ERROR_WINHTTP_OPERATION_CANCELLED: return kErrAborted;
    default: return kErrFailed;
  }
}

// Deleter that closes each HINTERNET on every return path; in RunExchange the request handle is
// destroyed first, then the connection, then the session, the reverse of their declaration order.
struct HandleCloser {
  void operator()(HINTERNET handle) const { WinHttpCloseHandle(handle); }
};
using Handle = std::unique_ptr<void, HandleCloser>;

// Fetches one header value as wide text in two calls: the first passes no buffer only to learn the
// size in bytes, the second fills a buffer of that many wide characters plus one.
std::wstring QueryString(HINTERNET request, DWORD level) {
  DWORD size = 0;
  WinHttpQueryHeaders(request, level, WINHTTP_HEADER_NAME_BY_INDEX, nullptr,
                      &size, WINHTTP_NO_HEADER_INDEX);
  // The header is absent or empty, so there is nothing to read.
  if (size == 0) return std::wstring();
  std::wstring value(size / sizeof(wchar_t) + 1, L'\0');
  if (!WinHttpQueryHeaders(request, level, WINHTTP_HEADER_NAME_BY_INDEX,
                           value.data(), &size, WINHTTP_NO_HEADER_INDEX)) {
    return std::wstring();
  }
  // On success `size` holds the bytes written, so dividing by the character width drops the spare
  // terminator slot.
  value.resize(size / sizeof(wchar_t));
  return value;
}

// Fills status, status text, header list, MIME type and charset, and sets *content_length to the
// parsed Content-Length or to -1.
void ReadHead(HINTERNET request, HttpTransferResponse* response,
              int64_t* content_length) {
  DWORD status = 0;
  DWORD size = sizeof(status);
  // The status is asked for as a number; if the query fails it stays 0.
  WinHttpQueryHeaders(request, WINHTTP_QUERY_STATUS_CODE | WINHTTP_QUERY_FLAG_NUMBER,
                      WINHTTP_HEADER_NAME_BY_INDEX, &status, &size,
                      WINHTTP_NO_HEADER_INDEX);
  response->status = static_cast<int>(status);
  response->status_text = WideToUtf8(QueryString(request, WINHTTP_QUERY_STATUS_TEXT));
  *content_length = -1;

  // The raw block is one status line followed by CRLF-separated header lines, so splitting starts
  // after the first CRLF.
  std::string raw = WideToUtf8(QueryString(request, WINHTTP_QUERY_RAW_HEADERS_CRLF));
  size_t line_start = raw.find("\r\n");  // the status line is not a header
  while (line_start != std::string::npos) {
    line_start += 2;
    size_t line_end = raw.find("\r\n", line_start);
    std::string line = raw.substr(line_start, line_end == std::string::npos
                                                  ? std::string::npos
                                                  : line_end - line_start);
    // After the last line, line_start becomes npos, which ends the loop.
    line_start = line_end;
    size_t colon = line.find(':');
    // Blank lines (the block ends with one) and lines that begin with a colon have no name, so
    // they are skipped and not stored.
    if (colon == std::string::npos || colon == 0) continue;
    std::string name = Trim(line.substr(0, colon));
    std::string value = Trim(line.substr(colon + 1));
    std::string lower_name = Lower(name);
    if (lower_name == "content-length") {
      char* end = nullptr;
      long long parsed = std::strtoll(value.c_str(), &end, 10);
      // A value without leading digits, or a negative one, leaves the length at -1.
      if (end != value.c_str() && parsed >= 0) *content_length = parsed;
    } else if (lower_name == "content-type") {
      // For example, "Application/JSON; charset=UTF-8" gives mime_type "application/json", and the
      // lower-cased parameters give charset "utf-8"; quotes around the charset are removed.
      size_t semicolon = value.find(';');
      response->mime_type = Lower(Trim(value.substr(0, semicolon)));
      // A later Content-Type header replaces the earlier one's values, including its charset.
      response->charset.clear();
      if (semicolon != std::string::npos) {
        std::string parameters = Lower(value.substr(semicolon + 1));
        size_t at = parameters.find("charset=");
        if (at != std::string::npos) {
          std::string charset = parameters.substr(at + 8);
          charset = Trim(charset.substr(0, charset.find(';')));
          charset.erase(std::remove(charset.begin(), charset.end(), '"'),
                        charset.end());
          response->charset = charset;
        }
      }
    }
    // Every header, recognized or not, is kept in arrival order with its original name case, so
    // duplicates survive.
    response->headers.emplace_back(std::move(name), std::move(value));
  }
}

// The statuses whose Location RunExchange hands back instead of delivering a body.
bool IsRedirect(int status) {
  return status == 301 || status == 302 || status == 303 || status == 307 ||
         status == 308;
}

// One request and its response, redirects not followed: a redirect's
// Location is handed back instead of its body.
int RunExchange(const HttpTransferRequest& request, HttpTransferSink* sink,
                const std::atomic<bool>& cancelled, std::string* location,
                int* status) {
  // Nonzero lengths with null buffers ask WinHttpCrackUrl for pointers into `url`, so `url` must
  // stay alive while `parts` is read.
  std::wstring url = Utf8ToWide(request.url);
  URL_COMPONENTS parts = {};
  parts.dwStructSize = sizeof(parts);
  parts.dwSchemeLength = static_cast<DWORD>(-1);
  parts.dwHostNameLength = static_cast<DWORD>(-1);
  parts.dwUrlPathLength = static_cast<DWORD>(-1);
  parts.dwExtraInfoLength = static_cast<DWORD>(-1);
  // A URL that cannot be split fails with the mapped code before any handle is opened.
  if (url.empty() || !WinHttpCrackUrl(url.c_str(), 0, 0, &parts)) {
    return NetErrorFromWinHttp(GetLastError());
  }
  std::wstring host(parts.lpszHostName, parts.dwHostNameLength);
  // The request target is the path plus the query; for example, "/echo?q=1#frag" is sent as
  // "/echo?q=1".
  std::wstring object(parts.lpszUrlPath, parts.dwUrlPathLength);
  object.append(parts.lpszExtraInfo, parts.dwExtraInfoLength);
  // A fragment never goes on the wire.
  object = object.substr(0, object.find(L'#'));
  // An empty path is sent as the root.
  if (object.empty()) object = L"/";
  bool secure = parts.nScheme == INTERNET_SCHEME_HTTPS;

  // No agent: the caller's headers are the only ones besides what HTTP needs.
  Handle session(WinHttpOpen(nullptr, WINHTTP_ACCESS_TYPE_DEFAULT_PROXY,
                             WINHTTP_NO_PROXY_NAME, WINHTTP_NO_PROXY_BYPASS, 0));
  if (!session) return NetErrorFromWinHttp(GetLastError());
  // nPort is the URL's own port or the scheme default filled in by the crack step.
  Handle connection(WinHttpConnect(session.get(), host.c_str(), parts.nPort, 0));
  if (!connection) return NetErrorFromWinHttp(GetLastError());
  // An empty method is sent as GET.
  std::wstring method = Utf8ToWide(request.method.empty() ? "GET" : request.method);
  Handle handle(WinHttpOpenRequest(connection.get(), method.c_str(), object.c_str(),
                                   nullptr, WINHTTP_NO_REFERER,
                                   WINHTTP_DEFAULT_ACCEPT_TYPES,
                                   secure ? WINHTTP_FLAG_SECURE : 0));
  if (!handle) return NetErrorFromWinHttp(GetLastError());
  // Turns off WinHTTP's own redirect following, so a 3xx reaches ReadHead and RunHttpTransfer can
  // rewrite the method and body itself.
  DWORD policy = WINHTTP_OPTION_REDIRECT_POLICY_NEVER;
  WinHttpSetOption(handle.get(), WINHTTP_OPTION_REDIRECT_POLICY, &policy,
                   sizeof(policy));

  // The caller's headers are joined into one CRLF block; REPLACE lets a caller value win over a
  // header of the same name already on the request.
  std::wstring headers;
  for (const auto& header : request.headers) {
    headers += Utf8ToWide(header.first) + L": " + Utf8ToWide(header.second) + L"\r\n";
  }
  if (!headers.empty() &&
      !WinHttpAddRequestHeaders(handle.get(), headers.c_str(),
                                static_cast<DWORD>(headers.size()),
                                WINHTTP_ADDREQ_FLAG_ADD | WINHTTP_ADDREQ_FLAG_REPLACE)) {
    return NetErrorFromWinHttp(GetLastError());
  }
  // Cancellation is checked before anything is sent, and again once the response head has arrived.
  if (cancelled) return kErrAborted;

  // Without has_body, or with an empty body, no data pointer is passed; the body size is given as
  // both the optional and the total length, so the whole body goes out in this one send.
  void* body = request.has_body && !request.body.empty()
                   ? const_cast<char*>(request.body.data())
                   : WINHTTP_NO_REQUEST_DATA;
  DWORD body_size = request.has_body ? static_cast<DWORD>(request.body.size()) : 0;
  if (!WinHttpSendRequest(handle.get(), WINHTTP_NO_ADDITIONAL_HEADERS, 0, body,
                          body_size, body_size, 0) ||
      !WinHttpReceiveResponse(handle.get(), nullptr)) {
    return NetErrorFromWinHttp(GetLastError());
  }
  if (cancelled) return kErrAborted;

  HttpTransferResponse response;
  int64_t total = -1;
  ReadHead(handle.get(), &response, &total);
  *status = response.status;
  // A redirect that carries a Location returns 0 with that URL and never touches the sink; one
  // without a Location is delivered as an ordinary response. If several Location headers arrive,
  // the last one is used.
  if (IsRedirect(response.status)) {
    for (const auto& header : response.headers) {
      if (Lower(header.first) == "location") *location = header.second;
    }
    if (!location->empty()) return 0;
  }
  // final_url is this exchange's URL, which after redirects is the resolved last hop.
  response.final_url = request.url;
  sink->OnResponseStarted(response);

  int64_t received = 0;
  // One 64 KiB buffer is reused for every chunk, so the sink must copy whatever it keeps before
  // the next read overwrites it.
  std::vector<char> buffer(64 * 1024);
  for (;;) {
    if (cancelled) return kErrAborted;
    // Asking what has arrived first keeps a read from waiting for a full
    // buffer, so progress follows the data as it comes.
    DWORD available = 0;
    if (!WinHttpQueryDataAvailable(handle.get(), &available)) {
      return NetErrorFromWinHttp(GetLastError());
    }
    // Zero bytes available marks the end of the body.
    if (available == 0) break;
    DWORD read = 0;
    if (!WinHttpReadData(handle.get(), buffer.data(),
                         std::min<DWORD>(available, static_cast<DWORD>(buffer.size())), &read)) {
      return NetErrorFromWinHttp(GetLastError());
    }
    if (read == 0) break;
    received += read;
    // `received` is the running total, so the last OnData call carries the full body length.
    sink->OnData(buffer.data(), read, received, total);
  }
  if (cancelled) return kErrAborted;
  // A body that ends before its declared length is truncated, never whole.
  const bool has_body =
      request.method != "HEAD" && response.status != 204 && response.status != 304;
  // For example, a Content-Length of 200 with 150 bytes read gives -354; responses to HEAD, and
  // 204 or 304 responses, carry no body and are exempt.
  if (has_body && total >= 0 && received < total) return kErrContentLengthMismatch;
  return 0;
}

// Where a Location header leads from `base`: absolute, host-relative or
// relative to the base's folder.
std::string ResolveLocation(const std::string& base, const std::string& location) {
  if (location.find("://") != std::string::npos) return location;
  size_t authority = base.find("://");
  // path_start is the first slash after the authority, so origin is the scheme plus host and port.
  size_t path_start = base.find('/', authority == std::string::npos ? 0 : authority + 3);
  std::string origin = base.substr(0, path_start);
  if (location.rfind("//", 0) == 0) return base.substr(0, authority + 1) + location;
  if (!location.empty() && location[0] == '/') return origin + location;
  std::string path = path_start == std::string::npos ? "/" : base.substr(path_start);
  // The query and fragment are cut off before trimming back to the last slash.
  path = path.substr(0, path.find_first_of("?#"));
  return origin + path.substr(0, path.rfind('/') + 1) + location;
}

}  // namespace

// Follows redirects by running one exchange per hop on a copy of the request, so the caller's
// request is never modified.
int RunHttpTransfer(const HttpTransferRequest& first_request, HttpTransferSink* sink,
                    const std::atomic<bool>& cancelled) {
  constexpr int kMaxRedirects = 20;
  HttpTransferRequest request = first_request;
  // hop runs from 0 to 20, which allows 21 exchanges: twenty redirects can be followed, and a
  // twenty-first gives -310.
  for (int hop = 0; hop <= kMaxRedirects; ++hop) {
    std::string location;
    int status = 0;
    int result = RunExchange(request, sink, cancelled, &location, &status);
    // Any error, or a final response with no Location, ends the loop with that result.
    if (result != 0 || location.empty()) return result;
    // Headers carry over unchanged to the next hop; only the URL, method and body may change.
    request.url = ResolveLocation(request.url, location);
    // As browsers do: only 307 and 308 repeat a POST.
    if (status == 303 || ((status == 301 || status == 302) && request.method == "POST")) {
      request.method = "GET";
      request.has_body = false;
      request.body.clear();
    }
  }
  return -310;  // TOO_MANY_REDIRECTS
}

}  // namespace cefstandin
