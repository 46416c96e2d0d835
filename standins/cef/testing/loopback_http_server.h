// A small HTTP/1.1 server on 127.0.0.1 with an ephemeral port, for tests.
// One connection at a time, closed after each response. Routes are matched
// on the path without its query; unknown paths answer 404.

#ifndef STANDINS_CEF_TESTING_LOOPBACK_HTTP_SERVER_H_
#define STANDINS_CEF_TESTING_LOOPBACK_HTTP_SERVER_H_

#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace cefstandin {

struct LoopbackRequest {
  std::string method;
  std::string target;  // path and query as sent
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body;
  // First value of a header, compared without case; "" when absent.
  std::string Header(const std::string& name) const;
};

struct LoopbackResponse {
  int status = 200;
  std::string reason = "OK";
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body;
  bool send_content_length = true;
  // When set, the body goes out in these parts (Content-Length counts them
  // all) and `before_part(i)` runs before part i > 0 is sent, so a test can
  // hold the rest back until the client has seen the first.
  std::vector<std::string> parts;
  std::function<void(size_t index)> before_part;
};

class LoopbackHttpServer {
 public:
  using Route = std::function<LoopbackResponse(const LoopbackRequest&)>;

  LoopbackHttpServer();
  ~LoopbackHttpServer();  // stops serving and joins the thread
  LoopbackHttpServer(const LoopbackHttpServer&) = delete;
  LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

  // False when the socket could not be bound.
  bool Start();
  void SetRoute(const std::string& path, Route route);
  int port() const { return port_; }
  std::string Url(const std::string& path) const;
  std::vector<LoopbackRequest> requests() const;

  // A port on 127.0.0.1 that nothing listens on.
  static int ClosedPort();

 private:
  void Serve();
  void Answer(unsigned long long client);

  unsigned long long listener_;
  int port_ = 0;
  std::thread thread_;
  mutable std::mutex mutex_;
  std::map<std::string, Route> routes_;
  std::vector<LoopbackRequest> requests_;
};

}  // namespace cefstandin

#endif  // STANDINS_CEF_TESTING_LOOPBACK_HTTP_SERVER_H_
