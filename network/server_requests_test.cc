/*
 * Runs the server requests against a loopback HTTP server on the CEF test runtime. settings.json
 * points AccountServerBaseUrl at that server and RequestSigningSeed at an RFC 8032 test seed.
 * Signatures are compared with the RFC's vectors and verified with libsodium, an Ed25519
 * implementation apart from the Monocypher one that signs. The helpers send, pump with RunUntil
 * until the callback has answered, and read back the last request the server received.
 */
#include "network/server_requests.h"

#include <sodium/crypto_sign_ed25519.h>

#include <set>
#include <string>
#include <vector>

#include "gmock/gmock.h"
#include "gtest/gtest.h"
#include "platform/encoding_utilities.h"
#include "platform/raw_files_for_tests.h"
#include "platform/scratch_user_data_for_tests.h"
#include "standins/cef/testing/cef_test_runtime.h"
#include "standins/cef/testing/loopback_http_server.h"
#include "webapp/notification_delegate.h"

namespace {

using cefstandin::LoopbackHttpServer;
using cefstandin::LoopbackRequest;
using cefstandin::LoopbackResponse;
using cefstandin::RunUntil;

// Initialising a namespace-scope constant installs the CEF test runtime once, before any test
// runs; the comma operator makes the value true.
const bool kRuntime = (cefstandin::InstallCefTestRuntime(nullptr), true);

// RFC 8032 section 7.1, TEST 1: seed, public key, and the signature of the
// empty message.
const char kTest1Seed[] = "nWGxne/9WmC6hEr0kuwsxERJxWl7MmkZcDusAxyuf2A=";
const char kTest1PublicKey[] = "11qYAYKxCrfVS/7TyWQHOg7hcvPapiMlrwIaaPcHURo=";
const char kTest1EmptySignature[] =
    "5VZDAMNgrHKQhuLMgG6CioSHfx645dl02HPgZSJJAVVfuIIVkKM7rMYeOXAc+bRr0lv18FlbviRlUUFDjnoQCw==";
// TEST 2: the one-byte message 72.
const char kTest2Seed[] = "TM0Imyj/ltqdtsNG7BFOD1uKMZ81q6Yk2oz27U+4pvs=";
const char kTest2Signature[] =
    "kqAJqfDUyrhyDoILX2QlQKKye1QWUD+Ps3YiI+vbadoIWsHkPhWZbkWPNhPQ8R2MOHsurrQwKu6wDSkWErsMAA==";

const char kMaintenance[] =
    "Our server is currently undergoing maintenance. Please try again later.";

std::string Trouble(int status) {
  return "We're having trouble communicating with our server. Check your internet connection, or "
         "try this again later. (Error code " +
         std::to_string(status) + ")";
}

// True when signature (base64) is a valid Ed25519 signature of message under
// the TEST 1 public key: the check the account server makes.
bool ServerAcceptsSignature(const std::string& signature, const std::string& message) {
  // A signature that does not decode to 64 bytes is refused before verifying; libsodium returns 0
  // only for a valid signature.
  const std::vector<unsigned char> key = Base64DecodeToBytes(kTest1PublicKey);
  const std::vector<unsigned char> bytes = Base64DecodeToBytes(signature);
  return bytes.size() == 64 &&
         crypto_sign_ed25519_verify_detached(bytes.data(),
                                             reinterpret_cast<const unsigned char*>(message.data()),
                                             message.size(), key.data()) == 0;
}

struct Answer {
  std::string body;
  std::string errorMessage;
};

class ServerRequestsTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(server_.Start());
    // Tests that call WriteSettings again rely on each signing reading the settings anew.
    WriteSettings(kTest1Seed);
  }

  void WriteSettings(const std::string& seed) {
    WriteRawFile(fileSystem_.UserDataPath("Settings") + "/settings.json",
                 "{\"AccountServerBaseUrl\": \"" + server_.Url("") +
                     "\", \"RequestSigningSeed\": \"" + seed + "\"}");
  }

  // Serves status and body at path.
  void Serve(const std::string& path, int status, const std::string& body) {
    // Only the status and body matter to the answers; the reason phrase is there for the HTTP
    // status line.
    server_.SetRoute(path, [status, body](const LoopbackRequest&) {
      LoopbackResponse response;
      response.status = status;
      response.reason = status == 200 ? "OK" : "Error";
      response.body = body;
      return response;
    });
  }

  Answer PostAndWait(const std::string& path, const std::string& body) {
    std::vector<Answer> answers;
    // The callback fills answers by reference; RunUntil pumps until it has run. The "<no answer>"
    // body marks a wait that ran out, which the EXPECT has already reported.
    PostSignedServerRequest(path, body, [&](const std::string& b, const std::string& e) {
      answers.push_back({b, e});
    });
    EXPECT_TRUE(RunUntil([&] { return !answers.empty(); }));
    return answers.empty() ? Answer{"<no answer>", ""} : answers[0];
  }

  Answer FetchAndWait(const std::string& url) {
    std::vector<Answer> answers;
    FetchWebsiteUpdates(url, [&](const std::string& b, const std::string& e) {
      answers.push_back({b, e});
    });
    EXPECT_TRUE(RunUntil([&] { return !answers.empty(); }));
    return answers.empty() ? Answer{"<no answer>", ""} : answers[0];
  }

  // An empty LoopbackRequest when the server saw nothing, so the checks fail instead of reading
  // past the end.
  LoopbackRequest LastRequest() {
    const std::vector<LoopbackRequest> requests = server_.requests();
    return requests.empty() ? LoopbackRequest() : requests.back();
  }

  // Names are lowercased and collected in a set, so ElementsAre compares them regardless of case
  // and order.
  static std::set<std::string> HeaderNames(const LoopbackRequest& request) {
    std::set<std::string> names;
    for (const auto& header : request.headers) {
      std::string name = header.first;
      for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      names.insert(name);
    }
    return names;
  }

  ScratchUserDataFileSystem fileSystem_;
  LoopbackHttpServer server_;
};

// The same seed and body always give the same signature. Switching the settings to the TEST 2 seed
// changes the result, so the seed is read on every call.
TEST_F(ServerRequestsTest, SignRequestBodyIsEd25519OfTheBody) {
  EXPECT_EQ(SignRequestBody(""), kTest1EmptySignature);
  EXPECT_EQ(SignRequestBody(""), SignRequestBody(""));
  WriteSettings(kTest2Seed);
  EXPECT_EQ(SignRequestBody("\x72"), kTest2Signature);
}

TEST_F(ServerRequestsTest, SignRequestBodyIsEmptyForAnUnusableSeed) {
  // A 31-byte seed, a 33-byte seed, an empty setting and text that is not base64 all give an empty
  // signature.
  const std::string seed32(Base64DecodeToString(kTest1Seed));
  for (const std::string& seed :
       {Base64EncodeToString(seed32.data(), 31), Base64EncodeToString((seed32 + "x").data(), 33),
        std::string(""), std::string("not base64 at all")}) {
    WriteSettings(seed);
    EXPECT_EQ(SignRequestBody("body"), "") << seed;
  }
}

TEST_F(ServerRequestsTest, EmptyBodyGoesOutSignedWithLengthZeroAndNoContentType) {
  Serve("/update/checkForUpdate", 200, "{\"type\":\"NO_VERSIONS_RELEASED\"}");
  const Answer answer = PostAndWait("/update/checkForUpdate", "");
  EXPECT_EQ(answer.body, "{\"type\":\"NO_VERSIONS_RELEASED\"}");
  EXPECT_EQ(answer.errorMessage, "");

  const LoopbackRequest request = LastRequest();
  EXPECT_EQ(request.method, "POST");
  EXPECT_EQ(request.target, "/update/checkForUpdate");
  EXPECT_EQ(request.body, "");
  EXPECT_EQ(request.Header("x-vexa-signature"), kTest1EmptySignature);
  EXPECT_EQ(request.Header("Content-Length"), "0");
  EXPECT_EQ(request.Header("User-Agent"), "VexaTimeline/3.0");
  // Besides the three headers PostSignedServerRequest sets, only "connection" and "host" arrive;
  // there is no content type.
  EXPECT_THAT(HeaderNames(request), testing::ElementsAre("connection", "content-length", "host",
                                                         "user-agent", "x-vexa-signature"));
}

TEST_F(ServerRequestsTest, ServerCanVerifyTheBodyAsReceived) {
  Serve("/update/checkForUpdate", 200, "ok");
  // The body has spaces, "&" and a two-byte UTF-8 letter, so Content-Length counts bytes, not
  // characters.
  const std::string body = "operatingSystem=Windows 10&platform=desktop&name=Zo\xC3\xAB";
  PostAndWait("/update/checkForUpdate", body);
  const LoopbackRequest request = LastRequest();
  EXPECT_EQ(request.body, body);
  EXPECT_EQ(request.Header("Content-Length"), std::to_string(body.size()));
  EXPECT_TRUE(ServerAcceptsSignature(request.Header("x-vexa-signature"), request.body));
  // One extra space makes verification fail: the signature covers exactly the bytes received.
  EXPECT_FALSE(ServerAcceptsSignature(request.Header("x-vexa-signature"), request.body + " "));
}

// With a 31-byte seed the header is present but empty, and the server's answer still comes back.
TEST_F(ServerRequestsTest, UnusableSeedStillSendsTheRequestWithAnEmptySignature) {
  const std::string seed32(Base64DecodeToString(kTest1Seed));
  WriteSettings(Base64EncodeToString(seed32.data(), 31));
  Serve("/update/checkForUpdate", 200, "ok");
  const Answer answer = PostAndWait("/update/checkForUpdate", "a=b");
  EXPECT_EQ(answer.body, "ok");
  const LoopbackRequest request = LastRequest();
  EXPECT_EQ(request.body, "a=b");
  EXPECT_EQ(HeaderNames(request).count("x-vexa-signature"), 1u);
  EXPECT_EQ(request.Header("x-vexa-signature"), "");
}

TEST_F(ServerRequestsTest, StatusesBecomeTheUsersErrorTexts) {
  struct Case {
    int status;
    const char* body;
    std::string signedError;
    std::string feedError;
  };
  // Only 503 differs between the two kinds: the signed request gives the maintenance text, the
  // feed the trouble text.
  const Case cases[] = {
      {200, "fine", "", ""},
      {503, "down for maintenance", kMaintenance, Trouble(503)},
      {404, "not here", Trouble(404), Trouble(404)},
  };
  for (const Case& c : cases) {
    Serve("/update/checkForUpdate", c.status, c.body);
    Serve("/tag/product-updates/rss/", c.status, c.body);
    const Answer signedAnswer = PostAndWait("/update/checkForUpdate", "x=1");
    EXPECT_EQ(signedAnswer.body, c.body) << c.status;
    EXPECT_EQ(signedAnswer.errorMessage, c.signedError) << c.status;
    const Answer feedAnswer = FetchAndWait(server_.Url("/tag/product-updates/rss/"));
    EXPECT_EQ(feedAnswer.body, c.body) << c.status;
    EXPECT_EQ(feedAnswer.errorMessage, c.feedError) << c.status;
  }
}

TEST_F(ServerRequestsTest, NoAnswerFromTheServerIsTroubleWithStatusZero) {
  // Nothing listens on ClosedPort, so there is no response and the error text reads "(Error code
  // 0)"; these settings have no seed, so the built-in one signs.
  WriteRawFile(fileSystem_.UserDataPath("Settings") + "/settings.json",
               "{\"AccountServerBaseUrl\": \"http://127.0.0.1:" +
                   std::to_string(LoopbackHttpServer::ClosedPort()) + "\"}");
  EXPECT_EQ(PostAndWait("/update/checkForUpdate", "x=1").errorMessage, Trouble(0));
}

TEST_F(ServerRequestsTest, FeedIsAPlainGetWithTheUserAgent) {
  Serve("/tag/product-updates/rss/", 200, "<rss/>");
  FetchAndWait(server_.Url("/tag/product-updates/rss/"));
  const LoopbackRequest request = LastRequest();
  EXPECT_EQ(request.method, "GET");
  EXPECT_EQ(request.body, "");
  EXPECT_EQ(request.Header("User-Agent"), "VexaTimeline/3.0");
  EXPECT_THAT(HeaderNames(request), testing::ElementsAre("connection", "host", "user-agent"));
}

TEST_F(ServerRequestsTest, FeedBodyIsPostedToTheHubWhateverTheStatus) {
  std::vector<Json::Value> payloads;
  // The observer is registered under "feed-test" and removed once the payload has arrived, so
  // later tests do not see it.
  g_notificationDelegate->AddObserver(
      SHOW_WEBSITE_UPDATES_NOTIFICATION, "feed-test",
      [&](const NotificationObject& notification) { payloads.push_back(notification.payload); });
  Serve("/tag/product-updates/rss/", 503, "<html>maintenance</html>");
  FetchWebsiteUpdates(server_.Url("/tag/product-updates/rss/"), OnWebsiteUpdatesResponse);
  ASSERT_TRUE(RunUntil([&] { return !payloads.empty(); }));
  g_notificationDelegate->RemoveObserver("feed-test");

  ASSERT_EQ(payloads.size(), 1u);
  // The payload holds only "response", with the 503 page passed through as it was served.
  Json::Value expected(Json::objectValue);
  expected["response"] = "<html>maintenance</html>";
  EXPECT_EQ(payloads[0], expected);
}

}  // namespace
