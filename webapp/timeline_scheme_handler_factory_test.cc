/*
 * Drives the program's scheme-handler factory through a real main window. SetUp opens a window and
 * waits until its page's script has run. Tests then either fetch URLs from that page with
 * synchronous XMLHttpRequest, or call the factory's Create directly on the IO thread with a chosen
 * frame and request. Page fetches are read as "status type body", where "0  " means the load
 * failed; direct calls only check whether a handler came back. Posted console messages end up in
 * the captured output, and WaitForMark posts one more and waits for it, so that earlier messages
 * have been handled before output is checked.
 */
#include "webapp/timeline_scheme_handler_factory.h"

#include <atomic>

#include "CEF_Container/browser/testing/fake_frame_for_tests.h"
#include "CEF_Container/browser/timeline_browser_handler.h"
#include "platform/encoding_utilities.h"
#include "platform/file_system_delegate.h"
#include "platform/raw_files_for_tests.h"
#include "platform/text_utilities.h"
#include "storage/scratch_folder_for_tests.h"
#include "webapp/timeline_window_for_tests.h"

namespace vexatimeline {
namespace {

// Installs the window runtime at static initialisation, before any test of the file runs.
const bool kRuntimeInstalled = InstallTimelineWindowRuntime();

// A frame of some other site inside a main window.
class ForeignFrame : public FakeFrame {
 public:
  // The frame is not the main frame and has its own name, identifier and URL. It is still parented
  // to the window's main frame and returns the real browser, so only the frame's identity differs
  // from the window's own page.
  explicit ForeignFrame(CefRefPtr<CefBrowser> browser) : m_browser(browser) {}
  bool IsMain() override { return false; }
  bool IsFocused() override { return false; }
  CefString GetName() override { return "ad"; }
  int64 GetIdentifier() override { return 99; }
  CefRefPtr<CefFrame> GetParent() override { return m_browser->GetMainFrame(); }
  CefString GetURL() override { return "http://ads.example/frame.html"; }
  CefRefPtr<CefBrowser> GetBrowser() override { return m_browser; }

 private:
  CefRefPtr<CefBrowser> m_browser;
};

// A POST request to `url` whose body is the given elements.
CefRefPtr<CefRequest> PostRequest(const std::string& url, const std::vector<std::string>& parts) {
  // Each string becomes its own element, so a test can split one JSON text across elements and see
  // which ones are read.
  CefRefPtr<CefPostData> body = CefPostData::Create();
  for (const std::string& part : parts) {
    CefRefPtr<CefPostDataElement> element = CefPostDataElement::Create();
    element->SetToBytes(part.size(), part.data());
    body->AddElement(element);
  }
  CefRefPtr<CefRequest> request = CefRequest::Create();
  request->SetURL(url);
  request->SetMethod("POST");
  request->SetPostData(body);
  return request;
}

// Only the URL is set; no method or body is given.
CefRefPtr<CefRequest> GetRequest(const std::string& url) {
  CefRefPtr<CefRequest> request = CefRequest::Create();
  request->SetURL(url);
  return request;
}

// The program's own factory serves the windows' pages: the placeholder web
// application from the built-in archives.
class SchemeHandlerFactoryTest : public TimelineWindowTest {
 protected:
  // Registered once for the suite, before any window loads, so every window's page is served by
  // the program's factory.
  static void SetUpTestSuite() { RegisterSchemeHandlerFactories(); }

  void SetUp() override {
    // Each test gets a fresh main window, kept in the base fixture's m_windows. Its browser
    // appears asynchronously, hence the wait that follows.
    scoped_refptr<client::RootWindow> window = m_manager->CreateMainWindow();
    m_windows.push_back(window);
    ASSERT_TRUE(cefstandin::RunUntil([&] { return window->GetBrowser() != nullptr; }));
    browser_ = window->GetBrowser();
    // Waits, with a longer limit than the default, until loading has stopped and the page's script
    // has defined window.nativeCommsCalls as an object.
    ASSERT_TRUE(cefstandin::RunUntil(
        [&] {
          return !browser_->IsLoading() &&
                 Evaluate(browser_, "typeof window.nativeCommsCalls") == "object";
        },
        20000))
        << "the placeholder web application did not load";
    // Tests that set the document name need the controller.
    controller_ = ControllerOf(browser_);
    ASSERT_TRUE(controller_);
  }

  // "status type body" of a synchronous GET from the page; "0  " when the
  // load failed.
  std::string Fetch(const std::string& url) {
    // The request is synchronous, so the answer is ready when Evaluate returns. A missing
    // Content-Type header gives an empty type, which is where the two spaces in "0  " come from.
    return Evaluate(browser_, "var r = new XMLHttpRequest(); r.open('GET', '" + url +
                                  "', false); r.send(); r.status + ' ' + "
                                  "(r.getResponseHeader('Content-Type') || '') + ' ' + "
                                  "r.responseText");
  }

  // POSTs `body` from the page, then waits until the controller has handled
  // everything posted before a message of its own.
  void PostFromPage(const std::string& body) {
    // The trailing 0 gives the evaluated script a plain value to return. Whether the message was
    // handled is checked through the mark that follows.
    Evaluate(browser_, "var r = new XMLHttpRequest(); r.open('POST', 'http://editor/post', "
                       "false); r.send(" + body + "); 0");
    WaitForMark();
  }

  void WaitForMark() {
    // The counter runs across tests, so each mark is unique and output left by an earlier mark
    // cannot satisfy a later wait.
    static int marks = 0;
    const std::string mark = "mark " + std::to_string(++marks);
    // The mark takes the same postMessage path as the page's messages and comes out as a
    // "Javascript Log:" line. It is searched for together with its newline, so "mark 1" cannot
    // match "mark 12".
    Evaluate(browser_, "CefContainerInterface.postMessage({msg: 'nativeBroadcast:CONSOLE_LOG', "
                       "log: '" + mark + "'}); 0");
    EXPECT_TRUE(cefstandin::RunUntil(
        [&] { return Output().find("Javascript Log: " + mark + "\n") != std::string::npos; },
        20000));
  }

  // The factory's answer to `request` from `frame`, asked on the IO thread
  // as CEF asks it.
  CefRefPtr<CefResourceHandler> CreateOnIo(CefRefPtr<CefFrame> frame,
                                           CefRefPtr<CefRequest> request) {
    // Create has to run on the IO thread, so a task carries the arguments there and writes the
    // answer back through pointers. Those pointers stay valid while the caller waits for done.
    class CreateTask : public CefTask {
     public:
      CreateTask(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame,
                 CefRefPtr<CefRequest> request, CefRefPtr<CefResourceHandler>* result,
                 std::atomic<bool>* done)
          : m_browser(browser), m_frame(frame), m_request(request), m_result(result),
            m_done(done) {}
      void Execute() override {
        *m_result = scheme::CreateTimelineSchemeHandlerFactory()->Create(
            m_browser, m_frame, "http", m_request);
        *m_done = true;
      }

     private:
      CefRefPtr<CefBrowser> m_browser;
      CefRefPtr<CefFrame> m_frame;
      CefRefPtr<CefRequest> m_request;
      CefRefPtr<CefResourceHandler>* m_result;
      std::atomic<bool>* m_done;
      IMPLEMENT_REFCOUNTING(CreateTask);
    };
    CefRefPtr<CefResourceHandler> result;
    std::atomic<bool> done{false};
    // The task writes result before setting done, so once done reads true, result holds the
    // factory's answer.
    CefPostTask(TID_IO, new CreateTask(browser_, frame, request, &result, &done));
    EXPECT_TRUE(cefstandin::RunUntil([&] { return done.load(); }));
    return result;
  }

  CefRefPtr<CefBrowser> browser_;
  ScratchFolder files_;
  CefRefPtr<TimelineController> controller_;
};

TEST_F(SchemeHandlerFactoryTest, UrlsAreServedFromTheirSourcesWithTheirTypes) {
  const std::string folder = NormalizeSlashes(files_.Path());
  WriteRawFile(files_ / "a b.png", "png bytes");
  WriteRawFile(files_ / "style.css", "p {}");
  g_fileSystem->CreateDirectories(files_ / "docs");
  WriteRawFile(files_ / "docs/notes.txt", "notes");
  WriteRawFile(files_ / "up.txt", "up");
  // Relative URLs resolve against this document's folder, docs/. So "notes.txt" is docs/notes.txt,
  // and "../up.txt" is the up.txt next to docs.
  controller_->SetDocumentName(folder + "/docs/Plan.vexa");
  // The whole path is base64-encoded, slashes and dots included.
  const auto relative = [](const std::string& path) {
    return "relative://" + Base64EncodeToString(path.data(), path.size());
  };

  // Only the start of each answer is checked, since the bodies of archive entries and fonts are
  // not fixed here.
  const struct {
    std::string url;
    std::string expected;  // "status type" and the start of the body
  } cases[] = {
      {"http://editor/index.html", "200 text/html <!DOCTYPE html>"},
      {"http://editor/js/app.js", "200 text/javascript // Placeholder web application"},
      {"http://editor/appVersion.json", "200 text {"},
      {"http://Reader/appVersion.json", "200 text {"},
      // The query is part of the entry's name.
      {"http://editor/index.html?v=2", "0  "},
      {"http://editor/missing.html", "0  "},
      // Fonts by their exact resource name, whatever the host.
      {"http://reader/NotoSans-Bold.ttf", "200 font/ttf "},
      {"http://editor/fonts/NotoSans-Regular.ttf", "200 font/ttf "},
      {"http://editor/notosans-bold.ttf", "0  "},
      {"local://" + folder + "/a%20b.png", "200 image/png png bytes"},
      {"LOCAL://" + folder + "/a%20b.png", "200 image/png png bytes"},
      {"Local://" + folder + "/style.css", "200 text/css p {}"},
      {"local://" + folder + "/missing.png", "0  "},
      {relative("notes.txt"), "200 text notes"},
      {relative("../up.txt"), "200 text up"},
      {relative("missing.txt"), "0  "},
  };
  for (const auto& c : cases) {
    const std::string answer = Fetch(c.url);
    // A prefix of the expected length is compared, so "0  " matches only a failed load, because a
    // served answer starts with "200".
    EXPECT_EQ(c.expected, answer.substr(0, c.expected.size())) << c.url;
  }
  // Failed archive and font lookups are logged as "Failed to Load:" followed by the full URL; only
  // these two failures are checked for.
  const std::string output = TakeOutput();
  for (const char* failed : {"http://editor/index.html?v=2", "http://editor/notosans-bold.ttf"})
    EXPECT_NE(std::string::npos, output.find(std::string("Failed to Load: ") + failed + "\n"));
}

TEST_F(SchemeHandlerFactoryTest, NeitherDevicesNorSharesAreServed) {
  WriteRawFile(files_ / "secret.txt", "secret");
  const std::string path = NormalizeSlashes(files_.Path()) + "/secret.txt";
  std::string backslashed = path;
  ReplaceAll(backslashed, "/", "\\");
  // The plain path has to succeed first, so that each refusal below comes from the path's form and
  // not from a missing file.
  ASSERT_EQ("200 text secret", Fetch("local://" + path));

  const std::string refused[] = {
      "local://" + PercentEncode("\\\\?\\" + backslashed),
      "local://" + PercentEncode("\\\\.\\" + backslashed),
      "local:////?/" + path,
      "local:////./" + path,
      "local://" + PercentEncode("\\\\localhost\\share\\secret.txt"),
      "local:////localhost/share/secret.txt",
      "local://" + path.substr(0, 3) + "CON",
  };
  for (const std::string& url : refused) EXPECT_EQ("0  ", Fetch(url)) << url;

  // A document-relative link may not lead to a share either.
  controller_->SetDocumentName(path);
  // The document is the file itself, so relative links resolve in its folder. This base64 path
  // starts with two slashes, and so names a share.
  const std::string share = "//localhost/share/secret.txt";
  EXPECT_EQ("0  ", Fetch("relative://" + Base64EncodeToString(share.data(), share.size())));
}

TEST_F(SchemeHandlerFactoryTest, APostedMessageActsAsPostMessageAndGetsNoContent) {
  // A status of 0 shows that the post got no response, while the log line checked below shows its
  // message was still handled.
  EXPECT_EQ("0", Evaluate(browser_, "var r = new XMLHttpRequest(); "
                                    "r.open('POST', 'http://reader/anything', false); "
                                    "r.send('{\"msg\":\"nativeBroadcast:CONSOLE_LOG\","
                                    "\"log\":\"posted\"}'); r.status"));
  // The mark ensures the posted log line has been handled before the output is read.
  WaitForMark();
  EXPECT_NE(std::string::npos, TakeOutput().find("Javascript Log: posted\n"));
}

TEST_F(SchemeHandlerFactoryTest, BodiesThatAreNoMessageObjectAreDropped) {
  // An empty body, an array and unterminated JSON are not message objects, so none of them may
  // log.
  PostFromPage("''");
  PostFromPage("'[{\"msg\":\"nativeBroadcast:CONSOLE_LOG\",\"log\":\"array\"}]'");
  PostFromPage("'{\"msg\":\"nativeBroadcast:CONSOLE_LOG\",\"log\":\"malformed\"'");
  // Only the first element of a body is read.
  EXPECT_FALSE(CreateOnIo(browser_->GetMainFrame(),
                          PostRequest("http://editor/post",
                                      {"{\"msg\":\"nativeBroadcast:CONSOLE_LOG\",",
                                       "\"log\":\"split\"}"})));
  // The first element alone is a whole message, so "first" logs; the element "second" is never
  // parsed.
  EXPECT_FALSE(CreateOnIo(browser_->GetMainFrame(),
                          PostRequest("http://editor/post",
                                      {"{\"msg\":\"nativeBroadcast:CONSOLE_LOG\",\"log\":\"first\"}",
                                       "second"})));
  // One mark covers the three page posts and the two direct calls above.
  WaitForMark();
  const std::string output = TakeOutput();
  EXPECT_NE(std::string::npos, output.find("Javascript Log: first\n"));
  for (const char* dropped : {"array", "malformed", "split"})
    EXPECT_EQ(std::string::npos, output.find(std::string("Javascript Log: ") + dropped)) << dropped;
}

TEST_F(SchemeHandlerFactoryTest, AForeignFrameNeitherPostsNorReadsFiles) {
  WriteRawFile(files_ / "secret.txt", "secret");
  // The browser is the same and only the frame differs, so any refusal must come from the frame.
  CefRefPtr<CefFrame> foreign = new ForeignFrame(browser_);
  EXPECT_FALSE(CreateOnIo(foreign, PostRequest("http://editor/post",
                                               {"{\"msg\":\"nativeBroadcast:CONSOLE_LOG\","
                                                "\"log\":\"foreign\"}"})));
  const std::string secret = NormalizeSlashes(files_.Path()) + "/secret.txt";
  // Files named by absolute path and by relative path are both refused to the foreign frame.
  EXPECT_FALSE(CreateOnIo(foreign, GetRequest("local://" + secret)));
  EXPECT_FALSE(CreateOnIo(foreign, GetRequest("relative://c2VjcmV0LnR4dA==")));
  // Without a frame, nothing is taken either.
  EXPECT_FALSE(CreateOnIo(nullptr, GetRequest("local://" + secret)));
  // The same requests from the window's own page are taken.
  EXPECT_TRUE(CreateOnIo(browser_->GetMainFrame(), GetRequest("local://" + secret)));
  // The mark gives any message the foreign post might have caused time to reach the output before
  // its absence is checked.
  WaitForMark();
  EXPECT_EQ(std::string::npos, TakeOutput().find("Javascript Log: foreign"));
}

TEST_F(SchemeHandlerFactoryTest, AnUnknownKindOfUrlIsReportedAndNotServed) {
  // The scheme argument is "http", yet the URL's ftp is what gets reported, and the same request
  // is also logged as failed to load.
  EXPECT_FALSE(CreateOnIo(browser_->GetMainFrame(), GetRequest("ftp://editor/index.html")));
  EXPECT_NE(std::string::npos,
            TakeOutput().find("Received unknown request protocol:ftp://editor/index.html\n"
                              "Failed to Load: ftp://editor/index.html\n"));
}

}  // namespace
}  // namespace vexatimeline
