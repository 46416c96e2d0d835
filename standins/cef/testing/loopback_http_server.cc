#include "standins/cef/testing/loopback_http_server.h"

#include <winsock2.h>
#include <ws2tcpip.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>

namespace cefstandin {
namespace {

// The size check comes first, so std::equal never reads past the end of b. Bytes go through
// unsigned char because std::tolower is undefined for negative char values.
bool EqualsNoCase(const std::string& a, const std::string& b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) ==
                  std::tolower(static_cast<unsigned char>(y));
         });
}

// send may accept fewer bytes than asked, so this loops until every byte is out. Each call is
// capped at 64 KiB so the length fits the int that send takes. A zero or negative result stops the
// loop and gives false.
bool SendAll(SOCKET socket, const std::string& data) {
  size_t sent = 0;
  while (sent < data.size()) {
    int chunk = static_cast<int>(std::min<size_t>(data.size() - sent, 64 * 1024));
    int result = send(socket, data.data() + sent, chunk, 0);
    if (result <= 0) return false;
    sent += static_cast<size_t>(result);
  }
  return true;
}

// Port 0 makes the system choose a free port, and getsockname reads back the one it chose. On any
// failure the socket is closed, INVALID_SOCKET is returned, and *port is left unchanged.
SOCKET BindLoopback(int* port) {
  SOCKET socket_handle = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  if (socket_handle == INVALID_SOCKET) return INVALID_SOCKET;
  sockaddr_in address = {};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = 0;
  int length = sizeof(address);
  if (bind(socket_handle, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
      getsockname(socket_handle, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    closesocket(socket_handle);
    return INVALID_SOCKET;
  }
  *port = ntohs(address.sin_port);
  return socket_handle;
}

}  // namespace

// A linear scan where the first match wins among duplicate names. A missing header and an empty
// value both give "".
std::string LoopbackRequest::Header(const std::string& name) const {
  for (const auto& header : headers) {
    if (EqualsNoCase(header.first, name)) return header.second;
  }
  return std::string();
}

// Each instance makes its own WSAStartup, paired with the WSACleanup in the destructor. Winsock
// counts these calls, so several servers can live at once.
LoopbackHttpServer::LoopbackHttpServer() : listener_(INVALID_SOCKET) {
  WSADATA data;
  WSAStartup(MAKEWORD(2, 2), &data);
}

// The listener must close before the join: that is what makes the accept blocked in Serve return
// INVALID_SOCKET. In the reverse order, join would wait forever. If Start never succeeded, there
// is no thread to join.
LoopbackHttpServer::~LoopbackHttpServer() {
  if (listener_ != INVALID_SOCKET) closesocket(listener_);
  if (thread_.joinable()) thread_.join();
  WSACleanup();
}

// listener_ is set only after listen succeeds, so a failed Start leaves the destructor nothing to
// close. port_ is written before the thread starts.
bool LoopbackHttpServer::Start() {
  SOCKET listener = BindLoopback(&port_);
  if (listener == INVALID_SOCKET) return false;
  if (listen(listener, SOMAXCONN) != 0) {
    closesocket(listener);
    return false;
  }
  listener_ = listener;
  // The thread uses this; the destructor's join keeps the object alive until Serve returns.
  thread_ = std::thread([this] { Serve(); });
  return true;
}

// Replaces any earlier route for the same path. It may be called while requests are being served.
void LoopbackHttpServer::SetRoute(const std::string& path, Route route) {
  std::lock_guard<std::mutex> lock(mutex_);
  routes_[path] = std::move(route);
}

std::string LoopbackHttpServer::Url(const std::string& path) const {
  return "http://127.0.0.1:" + std::to_string(port_) + path;
}

// Returns a copy taken under the lock, in arrival order, so later requests do not change it.
std::vector<LoopbackRequest> LoopbackHttpServer::requests() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return requests_;
}

// The port is bound and released at once, so nothing listens on it when this returns; the result
// is 0 when binding fails.
int LoopbackHttpServer::ClosedPort() {
  int port = 0;
  SOCKET socket_handle = BindLoopback(&port);
  if (socket_handle != INVALID_SOCKET) closesocket(socket_handle);
  return port;
}

// While Answer runs, other clients wait in the listen backlog. shutdown(SD_SEND) follows the
// response so the client sees the end of the stream, which marks the body's end when no
// Content-Length was sent.
void LoopbackHttpServer::Serve() {
  for (;;) {
    SOCKET client = accept(listener_, nullptr, nullptr);
    if (client == INVALID_SOCKET) return;  // the listener was closed
    Answer(client);
    shutdown(client, SD_SEND);
    closesocket(client);
  }
}

void LoopbackHttpServer::Answer(unsigned long long client_handle) {
  SOCKET client = static_cast<SOCKET>(client_handle);
  std::string data;
  char buffer[8192];
  size_t head_end = std::string::npos;
  // Reads until the blank line that ends the head. A client that closes or fails first gets no
  // answer, and nothing is recorded.
  while ((head_end = data.find("\r\n\r\n")) == std::string::npos) {
    int received = recv(client, buffer, sizeof(buffer), 0);
    if (received <= 0) return;
    data.append(buffer, static_cast<size_t>(received));
  }

  LoopbackRequest request;
  // For "GET /a?x=1 HTTP/1.1", method is "GET" and target is "/a?x=1".
  size_t line_end = data.find("\r\n");
  std::string request_line = data.substr(0, line_end);
  size_t first_space = request_line.find(' ');
  size_t second_space = request_line.find(' ', first_space + 1);
  request.method = request_line.substr(0, first_space);
  request.target = request_line.substr(first_space + 1, second_space - first_space - 1);
  // Each header line is split at its first colon, and leading spaces are stripped from the value.
  // Lines without a colon are skipped.
  size_t position = line_end + 2;
  while (position < head_end) {
    size_t end = data.find("\r\n", position);
    std::string line = data.substr(position, end - position);
    position = end + 2;
    size_t colon = line.find(':');
    if (colon == std::string::npos) continue;
    std::string value = line.substr(colon + 1);
    value.erase(0, value.find_first_not_of(' '));
    request.headers.emplace_back(line.substr(0, colon), value);
  }
  // Body bytes that arrived in the same reads as the head already count toward the body.
  request.body = data.substr(head_end + 4);
  // A missing Content-Length gives "", which strtoull reads as 0, so no body is waited for. With
  // 10 declared and 4 received, the loop reads until at least 10 bytes or the peer stops.
  size_t expected = static_cast<size_t>(std::strtoull(
      request.Header("Content-Length").c_str(), nullptr, 10));
  while (request.body.size() < expected) {
    int received = recv(client, buffer, sizeof(buffer), 0);
    if (received <= 0) break;
    request.body.append(buffer, static_cast<size_t>(received));
  }

  // The route is copied under the lock and called outside it, so a route may call SetRoute or
  // requests() without deadlocking.
  Route route;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    requests_.push_back(request);
    // The lookup key is the target up to '?': "/a?x=1" looks up "/a". A target with no '?' is used
    // whole.
    auto found = routes_.find(request.target.substr(0, request.target.find('?')));
    if (found != routes_.end()) route = found->second;
  }
  LoopbackResponse response;
  if (route) {
    response = route(request);
  } else {
    response.status = 404;
    response.reason = "Not Found";
    response.body = "not found";
  }

  std::string head = "HTTP/1.1 " + std::to_string(response.status) + " " +
                     response.reason + "\r\nConnection: close\r\n";
  for (const auto& header : response.headers) {
    head += header.first + ": " + header.second + "\r\n";
  }
  // With no parts, the body goes out as one part. Content-Length sums all parts: "ab" and "cde"
  // give 5.
  if (response.parts.empty()) response.parts.push_back(response.body);
  size_t length = 0;
  for (const std::string& part : response.parts) length += part.size();
  if (response.send_content_length) {
    head += "Content-Length: " + std::to_string(length) + "\r\n";
  }
  head += "\r\n";
  // A HEAD request gets only the head, still with the Content-Length the body would have had.
  if (!SendAll(client, head) || request.method == "HEAD") return;
  for (size_t i = 0; i < response.parts.size(); ++i) {
    // before_part runs on the server thread, between parts and never before part 0. While it
    // blocks, no other connection is served.
    if (i > 0 && response.before_part) response.before_part(i);
    if (!SendAll(client, response.parts[i])) return;
  }
}

}  // namespace cefstandin
