/*
 * Runs the start-up handshake and SendToWebApp against one shared browser whose page records each
 * call of window.nativeCommsReceiver as its three arguments, each encodeURIComponent-ed and joined
 * with "|". Each test builds its own TestWebAppInterface on that page's main frame, so flags and
 * callbacks start fresh while the page persists. SetUp clears the record. Expected records are
 * built by UriComponent, a C++ rendering of encodeURIComponent, so any change a text undergoes on
 * the way shows up as a mismatch.
 */
#include "webapp/timeline_web_app_interface.h"

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "webapp/test_browser_for_tests.h"

namespace {

// Selects the in-process renderer mode before installing the test runtime, at static
// initialisation.
const bool kRuntimeInstalled = [] {
  cefstandin::SetRendererMode(cefstandin::RendererHost::kInProcess);
  cefstandin::InstallCefTestRuntime(nullptr);
  return true;
}();

// Records every call of window.nativeCommsReceiver as encodeURIComponent of
// its three arguments, and counts what a script injected through them would
// do.
const char kRecordingPage[] =
    "<script>"
    "var received = [];"
    "var injected = 0;"
    "window.nativeCommsReceiver = function (name, data, sender) {"
    "  received.push([name, data, sender].map(encodeURIComponent).join('|'));"
    "};"
    "var CefContainerInterface = { postMessage: function () { ++injected; } };"
    "</script>";

// The handshake's own state, with the main frame of a real page.
class TestWebAppInterface : public vexatimeline::TimelineWebAppInterface {
 public:
  // _mainFrame is protected, so a subclass is how it gets set; passing null models a window whose
  // browser is not known yet.
  explicit TestWebAppInterface(CefRefPtr<CefFrame> frame) { _mainFrame = frame; }
};

class TimelineWebAppInterfaceTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // The page is served and the browser opened once for the whole suite, and all tests share it.
    CefRegisterSchemeHandlerFactory(
        "http", "editor", new TestPageFactory("http://editor/index.html", kRecordingPage));
    client_ = OpenTestBrowser("http://editor/index.html");
  }
  static void TearDownTestSuite() {
    CloseTestBrowser(client_);
    client_ = nullptr;
  }
  void SetUp() override {
    // A load count above zero shows the page has loaded at least once.
    ASSERT_TRUE(client_->browser && client_->loads > 0) << "the test page did not load";
    // Clearing received means each test sees only its own calls.
    ASSERT_EQ("0", Evaluate("received = []; received.length"));
  }

  static std::string Evaluate(const std::string& expression) {
    return EvaluateInTestPage(client_->browser, expression);
  }
  // The page's calls so far, after the scripts sent before.
  static std::vector<std::string> Received() {
    // Records never contain raw newlines, since every part is encodeURIComponent-ed, so splitting
    // on newlines recovers them. An empty record list yields no calls at all.
    std::string joined = Evaluate("received.join('\\n')");
    std::vector<std::string> calls;
    size_t start = 0;
    while (!joined.empty() && start <= joined.size()) {
      size_t end = joined.find('\n', start);
      if (end == std::string::npos) end = joined.size();
      calls.push_back(joined.substr(start, end - start));
      start = end + 1;
    }
    return calls;
  }

  static CefRefPtr<TestPageClient> client_;
};

CefRefPtr<TestPageClient> TimelineWebAppInterfaceTest::client_;

// encodeURIComponent of UTF-8 text.
std::string UriComponent(const std::string& text) {
  // The characters encodeURIComponent leaves unescaped besides letters and digits.
  static const char kKept[] = "-_.!~*'()";
  std::string encoded;
  for (unsigned char c : text) {
    if (isalnum(c) || (c && std::string(kKept).find(static_cast<char>(c)) != std::string::npos)) {
      encoded += static_cast<char>(c);
    } else {
      char escape[4];
      // Each byte is escaped on its own, as encodeURIComponent does with UTF-8; for example, a
      // space becomes %20 and a comma %2C.
      snprintf(escape, sizeof(escape), "%%%02X", c);
      encoded += escape;
    }
  }
  return encoded;
}

// The init message as recorded: "::" appears as %3A%3A, spaces as %20 and the comma as %2C.
const char kInitComplete[] =
    "cef-to-js%3A%3ACEF_CONTAINER_INIT_COMPLETE|Current%20Working%20Directory%2Cfalse|Native";

TEST_F(TimelineWebAppInterfaceTest, InitCompleteIsSentOnceAtTheLastOfTheThreeEventsInAnyOrder) {
  // next_permutation, starting from the sorted {0,1,2}, walks all 3! = 6 orders; the count below
  // proves every order was tried.
  typedef void (vexatimeline::TimelineWebAppInterface::*Event)();
  const Event events[] = {&vexatimeline::TimelineWebAppInterface::OnBrowserContextCreated,
                          &vexatimeline::TimelineWebAppInterface::OnWebViewLoadComplete,
                          &vexatimeline::TimelineWebAppInterface::OnInterfaceToWebAppReady};
  int order[] = {0, 1, 2};
  int orders = 0;
  do {
    SCOPED_TRACE(::testing::Message() << order[0] << order[1] << order[2]);
    ASSERT_EQ("0", Evaluate("received = []; received.length"));
    // A fresh bridge for each order, so flags left from the previous order cannot complete the set
    // early.
    TestWebAppInterface bridge(client_->browser->GetMainFrame());
    (bridge.*events[order[0]])();
    (bridge.*events[order[1]])();
    // Two of the three events are not enough to send anything.
    EXPECT_TRUE(Received().empty());
    (bridge.*events[order[2]])();
    EXPECT_EQ(std::vector<std::string>{kInitComplete}, Received());
    ++orders;
  } while (std::next_permutation(order, order + 3));
  EXPECT_EQ(6, orders);
}

TEST_F(TimelineWebAppInterfaceTest, InitCompleteRunsTheCallbacksOnceAndLaterOnesAtOnce) {
  TestWebAppInterface bridge(client_->browser->GetMainFrame());
  std::vector<std::string> runs;
  bridge.AddWebViewLoadCompleteCallback([&] { runs.push_back("first"); });
  bridge.AddWebViewLoadCompleteCallback([&] { runs.push_back("second"); });
  EXPECT_TRUE(runs.empty());

  // Nothing is sent by this step, then the callbacks run in registration order; the second call
  // finds the flag already set.
  bridge.OnWebAppInitComplete();
  EXPECT_EQ((std::vector<std::string>{"first", "second"}), runs);
  bridge.OnWebAppInitComplete();
  EXPECT_EQ((std::vector<std::string>{"first", "second"}), runs);

  // Added after the callbacks have run, so it runs inside this call.
  bridge.AddWebViewLoadCompleteCallback([&] { runs.push_back("late"); });
  EXPECT_EQ((std::vector<std::string>{"first", "second", "late"}), runs);
  // The step sends nothing to the page of its own.
  EXPECT_TRUE(Received().empty());
}

TEST_F(TimelineWebAppInterfaceTest, ReloadedPageIsToldAgainByEachEvent) {
  TestWebAppInterface bridge(client_->browser->GetMainFrame());
  // After the first three events, each repeated event finds all flags still set and sends again,
  // giving three messages in all.
  bridge.OnBrowserContextCreated();
  bridge.OnWebViewLoadComplete();
  bridge.OnInterfaceToWebAppReady();
  bridge.OnBrowserContextCreated();
  bridge.OnWebViewLoadComplete();
  EXPECT_EQ(std::vector<std::string>(3, kInitComplete), Received());
}

TEST_F(TimelineWebAppInterfaceTest, NamesAndDataReachThePageUnchangedAndRunNoCode) {
  const std::vector<std::string> texts = {
      "",
      "true",
      "Bob's \"plan\" \\ x.vexa",
      "C:\\Users\\Bob\\new\\table.vexa",
      "line one\r\nline two\nthree\rfour",
      "separators \xE2\x80\xA8 and \xE2\x80\xA9 here",
      "astral \xF0\x9F\x98\x80 and CJK \xE6\x97\xA5\xE6\x9C\xAC",
      "controls \x01\t\x1F\x7F end",
      "');CefContainerInterface.postMessage({msg:'x'});('",
      "\\');CefContainerInterface.postMessage({msg:'x'});//",
      "</script><script>CefContainerInterface.postMessage({})</script>",
  };
  TestWebAppInterface bridge(client_->browser->GetMainFrame());
  std::vector<std::string> expected;
  for (const std::string& name : texts) {
    // Each text is sent as a name together with the text at the mirrored position as data, so
    // every text is tried in both places; for example, "" goes with the script-closing text.
    const std::string& data = texts[texts.size() - 1 - (&name - &texts[0])];
    EXPECT_TRUE(bridge.SendToWebApp(name, data));
    expected.push_back(UriComponent(name) + "|" + UriComponent(data) + "|Native");
  }
  EXPECT_EQ(expected, Received());
  // injected counts calls of CefContainerInterface.postMessage, so zero means none of the escape
  // attempts ran as code.
  EXPECT_EQ("0", Evaluate("injected"));
}

TEST_F(TimelineWebAppInterfaceTest, NothingIsSentBeforeTheMainFrameIsKnown) {
  // With a null main frame, sends still return true and the three events still reach step 5, but
  // nothing arrives at the page.
  TestWebAppInterface bridge(nullptr);
  EXPECT_TRUE(bridge.SendToWebApp("nativeComms:OK_CANCEL_PROMPT_RESPONSE", "true"));
  bridge.OnBrowserContextCreated();
  bridge.OnWebViewLoadComplete();
  bridge.OnInterfaceToWebAppReady();
  EXPECT_TRUE(Received().empty());
}

// Exact literals are compared. The double quote stays as it is, U+2027 is left unescaped since
// only U+2028 and U+2029 are escaped, and a four-byte character passes through.
TEST(ScriptLiteralTest, PlainTextIsOnlyQuotedAndTheRestEscaped) {
  struct Case {
    const char* text;
    const char* literal;
  } cases[] = {
      {"", "''"},
      {"true", "'true'"},
      {"nativeComms:OK_CANCEL_PROMPT_RESPONSE", "'nativeComms:OK_CANCEL_PROMPT_RESPONSE'"},
      {"a\"b", "'a\"b'"},
      {"it's", "'it\\'s'"},
      {"back\\slash", "'back\\\\slash'"},
      {"a\r\nb", "'a\\r\\nb'"},
      {"\x01\x1f\x7f", "'\\x01\\x1F\\x7F'"},
      {"\xE2\x80\xA8\xE2\x80\xA9\xE2\x80\xA7", "'\\u2028\\u2029\xE2\x80\xA7'"},
      {"\xF0\x9F\x98\x80", "'\xF0\x9F\x98\x80'"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.literal, vexatimeline::ToSingleQuotedScriptLiteral(c.text)) << c.text;
  }
}

}  // namespace
