/*
 * Exercises the URL request implementation against a loopback HTTP server. In each test a route
 * handler is installed on the server, a CefRequest is built, and the fixture's Run starts the
 * request and pumps the test runtime until RecordingClient has seen a completion. The test then
 * checks two things: what the client recorded (status, error, body, progress, the thread it
 * completed on) and what the server logged about the requests it received. The fixture owns one
 * server and one client per test, and SetUp must start the server before any route or URL is used.
 */
#include "include/cef_urlrequest.h"

#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "include/cef_task.h"
#include "standins/cef/testing/cef_test_runtime.h"
#include "standins/cef/testing/loopback_http_server.h"

namespace {

// The comma expression calls InstallCefTestRuntime during static initialization of this file,
// before any test runs, and still yields a value that can initialize the constant.
const bool kRuntime = (cefstandin::InstallCefTestRuntime(nullptr), true);

// Records every callback in public fields so the tests can inspect them after Run returns.
class RecordingClient : public CefURLRequestClient {
 public:
  void OnRequestComplete(CefRefPtr<CefURLRequest> request) override {
    ++completions;
    // Checked by the tests so that completion is reported on the UI thread, whichever thread did
    // the network work.
    completed_on_ui = CefCurrentlyOn(TID_UI);
    status = request->GetRequestStatus();
    error = request->GetRequestError();
  }
  void OnUploadProgress(CefRefPtr<CefURLRequest>, int64, int64) override {}
  void OnDownloadProgress(CefRefPtr<CefURLRequest>, int64 current, int64 total) override {
    progress.emplace_back(current, total);
  }
  void OnDownloadData(CefRefPtr<CefURLRequest>, const void* data, size_t length) override {
    body.append(static_cast<const char*>(data), length);
    // request is filled in by Run from Create's result; while it is still null, no cancel happens.
    if (cancel_on_data && request) request->Cancel();
  }
  bool GetAuthCredentials(bool, const CefString&, int, const CefString&, const CefString&,
                          CefRefPtr<CefAuthCallback>) override {
    // Declines every authentication challenge.
    return false;
  }

  // Counts completions, so a second completion after a cancel shows up as 2.
  int completions = 0;
  bool completed_on_ui = false;
  CefURLRequest::Status status = UR_UNKNOWN;
  CefURLRequest::ErrorCode error = ERR_NONE;
  std::string body;
  // One (current, total) pair per download progress callback, in order of arrival.
  std::vector<std::pair<int64, int64>> progress;
  bool cancel_on_data = false;
  CefRefPtr<CefURLRequest> request;

  IMPLEMENT_REFCOUNTING(RecordingClient);
};

class URLRequestTest : public ::testing::Test {
 protected:
  // A server that fails to start aborts the test before any URL is built from it.
  void SetUp() override { ASSERT_TRUE(server_.Start()); }

  // The client is passed without a request context. RunUntil returns false if the predicate never
  // holds within its limit, which fails the test. The request is returned so its response can be
  // read.
  CefRefPtr<CefURLRequest> Run(CefRefPtr<CefRequest> request) {
    client_->request = CefURLRequest::Create(request, client_.get(), nullptr);
    EXPECT_NE(nullptr, client_->request.get());
    EXPECT_TRUE(cefstandin::RunUntil([this] { return client_->completions > 0; }));
    return client_->request;
  }

  // Only the URL is set; callers add a method, headers or a body as needed.
  static CefRefPtr<CefRequest> Get(const std::string& url) {
    CefRefPtr<CefRequest> request = CefRequest::Create();
    request->SetURL(url);
    return request;
  }

  cefstandin::LoopbackHttpServer server_;
  CefRefPtr<RecordingClient> client_ = new RecordingClient();
};

TEST_F(URLRequestTest, PostSendsBodyAndHeadersAndReportsTheResponseOnTheUiThread) {
  server_.SetRoute("/update", [](const cefstandin::LoopbackRequest& request) {
    cefstandin::LoopbackResponse response;
    // The two X-Dup entries check that repeated response headers survive into the response's
    // multimap.
    response.headers = {{"Content-Type", "application/json; charset=utf-8"},
                        {"X-Dup", "first"}, {"X-Dup", "second"}};
    response.body = "{\"got\":\"" + request.body + "\"}";
    return response;
  });
  CefRefPtr<CefRequest> request = Get(server_.Url("/update"));
  request->SetMethod("POST");
  CefRequest::HeaderMap headers = {{"User-Agent", "VexaTimeline/3.0"}};
  request->SetHeaderMap(headers);
  CefRefPtr<CefPostDataElement> element = CefPostDataElement::Create();
  // The length 5 is the byte count of the body text, which the server echoes back.
  element->SetToBytes(5, "a=b c");
  CefRefPtr<CefPostData> post_data = CefPostData::Create();
  post_data->AddElement(element);
  request->SetPostData(post_data);

  CefRefPtr<CefURLRequest> done = Run(request);

  EXPECT_EQ(1, client_->completions);
  EXPECT_TRUE(client_->completed_on_ui);
  EXPECT_EQ(UR_SUCCESS, client_->status);
  EXPECT_EQ(ERR_NONE, client_->error);
  EXPECT_EQ("{\"got\":\"a=b c\"}", client_->body);
  CefRefPtr<CefResponse> response = done->GetResponse();
  EXPECT_EQ(200, response->GetStatus());
  // The mime type is expected without the charset parameter that the Content-Type header carries.
  EXPECT_EQ("application/json", response->GetMimeType().ToString());
  CefResponse::HeaderMap response_headers;
  response->GetHeaderMap(response_headers);
  // Both values of the repeated header are kept, so count is 2, not 1.
  EXPECT_EQ(2u, response_headers.count("X-Dup"));
  ASSERT_EQ(1u, server_.requests().size());
  EXPECT_EQ("POST", server_.requests()[0].method);
  EXPECT_EQ("a=b c", server_.requests()[0].body);
  // Checks that the header set on the request reached the server unchanged.
  EXPECT_EQ("VexaTimeline/3.0", server_.requests()[0].Header("User-Agent"));
}

TEST_F(URLRequestTest, FollowsRedirectsAndCompletesA404AsSuccessWithItsStatus) {
  // Only /old has a route. The test expects the redirect target, which has none, to be answered
  // with 404 and the body "not found".
  server_.SetRoute("/old", [this](const cefstandin::LoopbackRequest&) {
    cefstandin::LoopbackResponse response;
    response.status = 301;
    response.reason = "Moved";
    response.headers = {{"Location", server_.Url("/missing")}};
    return response;
  });
  CefRefPtr<CefURLRequest> done = Run(Get(server_.Url("/old")));
  EXPECT_EQ(UR_SUCCESS, client_->status);
  EXPECT_EQ(404, done->GetResponse()->GetStatus());
  // GetURL reports the URL after the redirect, not the one requested.
  EXPECT_EQ(server_.Url("/missing"), done->GetResponse()->GetURL().ToString());
  EXPECT_EQ("not found", client_->body);
}

TEST_F(URLRequestTest, ABodyShorterThanItsLengthFails) {
  server_.SetRoute("/short", [](const cefstandin::LoopbackRequest&) {
    cefstandin::LoopbackResponse response;
    // With send_content_length off, the Content-Length written below is the only one sent: it
    // declares 100 bytes while the body has 10, so the stream ends early.
    response.send_content_length = false;
    response.headers = {{"Content-Length", "100"}};
    response.body = "only ten..";
    return response;
  });
  Run(Get(server_.Url("/short")));
  EXPECT_EQ(UR_FAILED, client_->status);
  EXPECT_EQ(ERR_CONTENT_LENGTH_MISMATCH, client_->error);
  EXPECT_EQ(1, client_->completions);
}

TEST_F(URLRequestTest, ConnectionRefusedFailsWithAResponseOfStatusZero) {
  // ClosedPort gives a port with nothing listening, so the connection is refused.
  CefRefPtr<CefURLRequest> done = Run(Get(
      "http://127.0.0.1:" + std::to_string(cefstandin::LoopbackHttpServer::ClosedPort()) + "/"));
  EXPECT_EQ(UR_FAILED, client_->status);
  EXPECT_EQ(ERR_CONNECTION_REFUSED, client_->error);
  // Even a failed connection must leave a response object, with status 0.
  ASSERT_NE(nullptr, done->GetResponse().get());
  EXPECT_EQ(0, done->GetResponse()->GetStatus());
}

TEST_F(URLRequestTest, DownloadsSeveralMebibytesWithGrowingProgress) {
  // Several mebibytes force the body to arrive in many chunks, so progress is reported more than
  // once.
  const std::string payload(3 * 1024 * 1024 + 17, 'x');
  server_.SetRoute("/big", [&payload](const cefstandin::LoopbackRequest&) {
    cefstandin::LoopbackResponse response;
    response.body = payload;
    return response;
  });
  Run(Get(server_.Url("/big")));
  EXPECT_EQ(UR_SUCCESS, client_->status);
  EXPECT_EQ(payload.size(), client_->body.size());
  ASSERT_GT(client_->progress.size(), 1u);
  for (size_t i = 1; i < client_->progress.size(); ++i) {
    EXPECT_GT(client_->progress[i].first, client_->progress[i - 1].first);
  }
  // The final progress pair must reach the full size, 3 * 1024 * 1024 + 17 = 3145745, for both
  // current and total.
  EXPECT_EQ(static_cast<int64>(payload.size()), client_->progress.back().first);
  EXPECT_EQ(static_cast<int64>(payload.size()), client_->progress.back().second);
}

TEST_F(URLRequestTest, CancelEndsWithCanceledAndDeliversNoMoreData) {
  const std::string payload(2 * 1024 * 1024, 'y');
  server_.SetRoute("/big", [&payload](const cefstandin::LoopbackRequest&) {
    cefstandin::LoopbackResponse response;
    response.body = payload;
    return response;
  });
  // Cancels from inside the first data callback.
  client_->cancel_on_data = true;
  Run(Get(server_.Url("/big")));
  EXPECT_EQ(UR_CANCELED, client_->status);
  EXPECT_EQ(ERR_ABORTED, client_->error);
  EXPECT_LT(client_->body.size(), payload.size());
  // Late chunks and the worker's own end must not complete it again.
  cefstandin::RunUntil([] { return false; }, 200);
  EXPECT_EQ(1, client_->completions);
}

TEST_F(URLRequestTest, CreateOffATaskThreadGivesNull) {
  CefRefPtr<CefURLRequest> made;
  // A plain std::thread is not a task thread, so Create must refuse and return null.
  std::thread([&] { made = CefURLRequest::Create(Get(server_.Url("/")), client_.get(), nullptr); })
      .join();
  EXPECT_EQ(nullptr, made.get());
}

}  // namespace
