/*
 * Drives RunHttpTransfer against a loopback HTTP server whose routes are set per test, and checks
 * both sides of each exchange. The server records every request it receives. CollectingSink stores
 * the delivered head, the joined body, and one (received, total) pair per OnData call. The fixture
 * starts the server before each test.
 */
#include "standins/cef/src/http_transfer.h"

#include <windows.h>

#include <gtest/gtest.h>

#include "standins/cef/testing/loopback_http_server.h"

namespace cefstandin {
namespace {

// Keeps the last head delivered and counts deliveries, so tests can check that the head arrives
// only once, even across redirects.
class CollectingSink : public HttpTransferSink {
 public:
  void OnResponseStarted(const HttpTransferResponse& response) override {
    this->response = response;
    ++starts;
  }
  void OnData(const char* data, size_t size, int64_t received,
              int64_t total) override {
    body.append(data, size);
    progress.emplace_back(received, total);
  }
  HttpTransferResponse response;
  int starts = 0;
  std::string body;
  std::vector<std::pair<int64_t, int64_t>> progress;
};

class HttpTransferTest : public ::testing::Test {
 protected:
  // An ASSERT inside SetUp stops the test body from running when the server cannot start.
  void SetUp() override { ASSERT_TRUE(server_.Start()); }
  LoopbackHttpServer server_;
  // Stays false except in the cancellation test.
  std::atomic<bool> cancelled_{false};
  CollectingSink sink_;
};

// Checks that the fragment is dropped from the target and the caller's headers arrive unchanged.
// Also checks that the body round-trips, the MIME type and charset are lower-cased, and duplicate
// response headers are both kept.
TEST_F(HttpTransferTest, PostSendsOnlyTheCallersHeadersAndBody) {
  server_.SetRoute("/echo", [](const LoopbackRequest& request) {
    LoopbackResponse response;
    response.headers = {{"Content-Type", "Application/JSON; charset=UTF-8"},
                        {"X-Twice", "one"}, {"X-Twice", "two"}};
    response.body = request.body;
    return response;
  });
  HttpTransferRequest request;
  request.url = server_.Url("/echo?q=1#frag");
  request.method = "POST";
  request.headers = {{"User-Agent", "VexaTimeline/3.0"}, {"X-Test", "a b"}};
  request.has_body = true;
  request.body = "operatingSystem=Windows 10&platform=desktop";

  EXPECT_EQ(0, RunHttpTransfer(request, &sink_, cancelled_));

  ASSERT_EQ(1u, server_.requests().size());
  const LoopbackRequest seen = server_.requests()[0];
  EXPECT_EQ("POST", seen.method);
  EXPECT_EQ("/echo?q=1", seen.target);
  EXPECT_EQ("VexaTimeline/3.0", seen.Header("User-Agent"));
  EXPECT_EQ("a b", seen.Header("X-Test"));
  EXPECT_EQ(request.body, seen.body);
  EXPECT_EQ(200, sink_.response.status);
  EXPECT_EQ("application/json", sink_.response.mime_type);
  EXPECT_EQ("utf-8", sink_.response.charset);
  EXPECT_EQ(request.body, sink_.body);
  int twice = 0;
  // Both X-Twice values must survive in the head's header list.
  for (const auto& header : sink_.response.headers) twice += header.first == "X-Twice";
  EXPECT_EQ(2, twice);
}

// Without a Content-Length, every progress entry reports a total of -1, and a GET request reaches
// the server with an empty body.
TEST_F(HttpTransferTest, GetWithoutBodySendsNoContent) {
  server_.SetRoute("/plain", [](const LoopbackRequest&) {
    LoopbackResponse response;
    response.body = "hello";
    response.send_content_length = false;
    return response;
  });
  HttpTransferRequest request;
  request.url = server_.Url("/plain");
  EXPECT_EQ(0, RunHttpTransfer(request, &sink_, cancelled_));
  EXPECT_EQ("", server_.requests()[0].body);
  EXPECT_EQ("hello", sink_.body);
  ASSERT_FALSE(sink_.progress.empty());
  EXPECT_EQ(-1, sink_.progress.back().second);
}

// The event is set only from OnData, and the server waits on it before sending a part, so the
// second part goes out only after the sink has reported the first. Exactly two entries, 100 then
// 200, show that each part is reported as it arrives; the total of 200 comes from Content-Length.
TEST_F(HttpTransferTest, ReportsProgressPerChunkAsItArrives) {
  HANDLE first_seen = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  server_.SetRoute("/slow", [first_seen](const LoopbackRequest&) {
    LoopbackResponse response;
    response.parts = {std::string(100, 'a'), std::string(100, 'b')};
    // Waits at most ten seconds, so a missing signal slows the test instead of hanging it.
    response.before_part = [first_seen](size_t) { WaitForSingleObject(first_seen, 10000); };
    return response;
  });
  struct SignallingSink : CollectingSink {
    void OnData(const char* data, size_t size, int64_t received, int64_t total) override {
      CollectingSink::OnData(data, size, received, total);
      SetEvent(event);
    }
    HANDLE event = nullptr;
  } sink;
  sink.event = first_seen;
  HttpTransferRequest request;
  request.url = server_.Url("/slow");
  EXPECT_EQ(0, RunHttpTransfer(request, &sink, cancelled_));
  CloseHandle(first_seen);
  ASSERT_EQ(2u, sink.progress.size());
  EXPECT_EQ(100, sink.progress[0].first);
  EXPECT_EQ(200, sink.progress[0].second);
  EXPECT_EQ(200, sink.progress[1].first);
}

// A POST to /from gets a 302 to an absolute URL, then a 303 to the relative "/to". The third
// request must be a GET without a body, and the sink sees only the final head.
TEST_F(HttpTransferTest, FollowsRedirectsAndReportsTheFinalUrl) {
  server_.SetRoute("/from", [this](const LoopbackRequest&) {
    LoopbackResponse response;
    response.status = 302;
    response.reason = "Found";
    response.headers = {{"Location", server_.Url("/middle")}};
    return response;
  });
  server_.SetRoute("/middle", [](const LoopbackRequest&) {
    LoopbackResponse response;
    response.status = 303;
    response.reason = "See Other";
    response.headers = {{"Location", "/to"}};
    return response;
  });
  server_.SetRoute("/to", [](const LoopbackRequest&) {
    LoopbackResponse response;
    response.body = "arrived";
    return response;
  });
  HttpTransferRequest request;
  request.url = server_.Url("/from");
  request.method = "POST";
  request.has_body = true;
  request.body = "x";
  EXPECT_EQ(0, RunHttpTransfer(request, &sink_, cancelled_));
  EXPECT_EQ(200, sink_.response.status);
  EXPECT_EQ("arrived", sink_.body);
  EXPECT_EQ(server_.Url("/to"), sink_.response.final_url);
  EXPECT_EQ(1, sink_.starts);
  ASSERT_EQ(3u, server_.requests().size());
  EXPECT_EQ("GET", server_.requests()[2].method);
  EXPECT_EQ("", server_.requests()[2].body);
}

// A closed port fails at connect with -102 before any head is delivered. With the flag already
// set, the call stops at the check before sending and returns -3.
TEST_F(HttpTransferTest, TransportFailuresGiveNetErrors) {
  HttpTransferRequest request;
  request.url = "http://127.0.0.1:" + std::to_string(LoopbackHttpServer::ClosedPort()) + "/";
  EXPECT_EQ(-102, RunHttpTransfer(request, &sink_, cancelled_));
  EXPECT_EQ(0, sink_.starts);

  cancelled_ = true;
  request.url = server_.Url("/any");
  EXPECT_EQ(-3, RunHttpTransfer(request, &sink_, cancelled_));
}

}  // namespace
}  // namespace cefstandin
