/*
 * Drives real timeline windows by posting messages from their pages, and checks what reaches the
 * clipboard, the update services and each page's record of answers. The fixture's constructor
 * swaps in recorders that fill feed_urls_ and update_checks_, and its destructor puts the previous
 * services back. SetUp opens the window only after that swap, so the window's messages reach the
 * recorders. The clipboard helpers read the clipboard as another program would.
 */
#include <windows.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <json/value.h>

#include "platform/encoding_utilities.h"
#include "platform/json_text.h"
#include "platform/raw_files_for_tests.h"
#include "webapp/machine_product_name_for_tests.h"
#include "webapp/notification_delegate.h"
#include "webapp/system_queries.h"
#include "webapp/timeline_controller.h"
#include "webapp/timeline_window_for_tests.h"
#include "webapp/update_services.h"

namespace vexatimeline {
namespace {

// Calling the install in a namespace-scope initialiser runs it during static initialisation,
// before any test here uses a window.
const bool kRuntime = InstallTimelineWindowRuntime();

const char kFeedAnswerName[] = "nativeComms:WEBSITE_UPDATES_RESPONSE";

// Opens the clipboard, waiting out another program that holds it briefly.
bool OpenClipboardForTest() {
  // A hundred tries ten milliseconds apart wait about one second before the read gives up.
  for (int attempt = 0; attempt < 100; ++attempt) {
    if (OpenClipboard(nullptr)) return true;
    Sleep(10);
  }
  return false;
}

// The clipboard's Unicode text and its ANSI text, as another program reads
// them; "<none>" for a format it lacks.
struct ClipboardTexts {
  std::wstring unicode = L"<none>";
  std::string ansi = "<none>";
};

ClipboardTexts ReadClipboard() {
  ClipboardTexts texts;
  if (!OpenClipboardForTest()) {
    ADD_FAILURE() << "the clipboard could not be opened";
    return texts;
  }
  if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
    // The copy runs while the block is locked, and it stops at the terminating null that the
    // writer stored.
    texts.unicode = static_cast<const wchar_t*>(GlobalLock(data));
    GlobalUnlock(data);
  }
  if (HANDLE data = GetClipboardData(CF_TEXT)) {
    texts.ansi = static_cast<const char*>(GlobalLock(data));
    GlobalUnlock(data);
  }
  CloseClipboard();
  return texts;
}

// Leaves different text on the clipboard, so a copy that failed cannot pass for a fresh one; six
// bytes are "other" and its null.
void PutOtherTextOnClipboard() {
  ASSERT_TRUE(OpenClipboardForTest());
  EmptyClipboard();
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, 6);
  memcpy(GlobalLock(block), "other", 6);
  GlobalUnlock(block);
  SetClipboardData(CF_TEXT, block);
  CloseClipboard();
}

class TimelineControllerAboutTest : public TimelineWindowTest {
 protected:
  // previous_services_ is copied first and keeps the services as they were, so the recorders can
  // be removed when the fixture ends.
  TimelineControllerAboutTest() : previous_services_(GetTimelineUpdateServices()) {
    TimelineUpdateServices services = previous_services_;
    // The recorders capture this, so they must not run after the fixture is gone; the destructor's
    // restore prevents that.
    services.fetchWebsiteUpdates = [this](const std::string& url) { feed_urls_.push_back(url); };
    services.checkForUpdate = [this](bool user_initiated) {
      update_checks_.push_back(user_initiated);
    };
    SetTimelineUpdateServices(services);
  }
  ~TimelineControllerAboutTest() override { SetTimelineUpdateServices(previous_services_); }

  void SetUp() override {
    controller_ = OpenWindow();
    ASSERT_TRUE(controller_) << "the window's page did not load";
    browser_ = controller_->GetBrowser();
  }

  void Post(CefRefPtr<CefBrowser> browser, const std::string& message) {
    // Calling the page's post function is how a page sends a message to its controller.
    RunInPage(browser, "post(" + message + ")");
  }

  // The About text that a message with `keys` (script object members) puts
  // on the clipboard.
  ClipboardTexts CopyAbout(const std::string& keys) {
    PutOtherTextOnClipboard();
    Post(browser_, "{msg: 'nativeBroadcast:ABOUT_COPY_TO_CLIPBOARD'" + keys + "}");
    return ReadClipboard();
  }

  // The news-feed answers a page has heard since it last cleared them.
  std::vector<std::string> FeedAnswers(CefRefPtr<CefBrowser> browser) {
    std::vector<std::string> answers;
    // received is the page's list of messages it heard, each "name|payload" with the payload in
    // base64; other names are skipped.
    const int count = std::stoi(Evaluate(browser, "received.length"));
    for (int i = 0; i < count; ++i) {
      const std::string line = Evaluate(browser, "received[" + std::to_string(i) + "]");
      const std::string prefix = std::string(kFeedAnswerName) + "|";
      if (line.compare(0, prefix.size(), prefix) == 0)
        answers.push_back(Base64DecodeToString(line.substr(prefix.size())));
    }
    return answers;
  }

  CefRefPtr<TimelineController> controller_;
  CefRefPtr<CefBrowser> browser_;
  std::vector<std::string> feed_urls_;
  std::vector<bool> update_checks_;

 private:
  const TimelineUpdateServices previous_services_;
};

TEST_F(TimelineControllerAboutTest, AboutTextGoesToTheClipboardAsUnicodeText) {
  ScopedMachineProductName product;
  // The é must appear in the Device Model line as the UTF-8 bytes c3 a9.
  product.Set(L"Test Machine \u00e9dition");
  const std::string system = "\nOperating System: " + GetOperatingSystemName();
  // A non-empty system name makes the Operating System line a real check.
  ASSERT_NE("\nOperating System: ", system);

  ClipboardTexts texts = CopyAbout("");
  // Keys missing from the message leave their values empty.
  const std::string withoutKeys =
      "Vexa Timeline\nVersion: \nShell Version: \nOpening Mode: " + system +
      "\nDevice Model: Test Machine \xc3\xa9" "dition";
  EXPECT_EQ(Utf8ToWide(withoutKeys), texts.unicode);

  product.Set(L"Test Machine 7");
  texts = CopyAbout(", version: '3.3.8', shellVersion: '3.3.9', mode: 'Editor'");
  const std::string withKeys = "Vexa Timeline\nVersion: 3.3.8\nShell Version: 3.3.9\n"
                               "Opening Mode: Editor" + system + "\nDevice Model: Test Machine 7";
  EXPECT_EQ(Utf8ToWide(withKeys), texts.unicode);
  // Windows makes the ANSI text from the Unicode one for programs that ask.
  EXPECT_EQ(withKeys, texts.ansi);

  // Text the page sends in any script, and keys that are no strings.
  texts = CopyAbout(", version: 7, mode: '\u7de8\u96c6'");
  // The number 7 is no string and gives an empty version, while the mode's non-Latin characters
  // arrive unchanged.
  EXPECT_EQ(L"Vexa Timeline\nVersion: \nShell Version: \nOpening Mode: \u7de8\u96c6" +
                Utf8ToWide(system) + L"\nDevice Model: Test Machine 7",
            texts.unicode);
}

// Only the tail is compared, since the system name before it differs by machine.
TEST_F(TimelineControllerAboutTest, AboutTextNamesAnUnknownDeviceWithoutAProductName) {
  ScopedMachineProductName product;
  product.Remove();
  const std::wstring text = CopyAbout("").unicode;
  const std::wstring last = L"\nDevice Model: Unknown Windows Device";
  ASSERT_GE(text.size(), last.size());
  EXPECT_EQ(last, text.substr(text.size() - last.size())) << WideToUtf8(text);
}

TEST_F(TimelineControllerAboutTest, UpdateRequestsGoToTheUpdateServices) {
  Post(browser_, "{msg: 'nativeBroadcast:RETRIEVE_WEBSITE_UPDATES'}");
  WriteRawFile(m_folders.UserDataPath("Settings") + "/settings.json",
               R"({"WebsiteBaseUrl": "http://127.0.0.1:9003/"})");
  Post(browser_, "{msg: 'nativeBroadcast:RETRIEVE_WEBSITE_UPDATES'}");
  EXPECT_EQ((std::vector<std::string>{
                "https://www.vexatimeline.example/tag/product-updates/rss/",
                "http://127.0.0.1:9003/tag/product-updates/rss/"}),
            feed_urls_);

  Post(browser_, "{msg: 'nativeBroadcast:USER_INITIATED_CHECK_FOR_LICENSED_UPDATE'}");
  EXPECT_EQ(std::vector<bool>{true}, update_checks_);
  // No complaint in the output shows that every posted message was recognised.
  EXPECT_EQ(std::string::npos, Output().find("Unknown posted message"));
}

// Only the second page asks for the feed, yet the answer reaches each window through the
// notification hub; a page that has not initialised is skipped and gets no replay afterwards.
TEST_F(TimelineControllerAboutTest, FeedAnswersReachEveryInitialisedPageOnly) {
  CefRefPtr<TimelineController> second = OpenWindow();
  ASSERT_TRUE(second);
  CefRefPtr<CefBrowser> second_browser = second->GetBrowser();
  // The feed answers as the network side does: through the hub.
  TimelineUpdateServices services = GetTimelineUpdateServices();
  services.fetchWebsiteUpdates = [](const std::string&) {
    Json::Value payload(Json::objectValue);
    payload["response"] = "<rss>news</rss>";
    g_notificationDelegate->PostNotification(SHOW_WEBSITE_UPDATES_NOTIFICATION, payload);
  };
  SetTimelineUpdateServices(services);

  Post(browser_, "{msg: 'nativeBroadcast:INITIALIZED'}");
  // Clearing received makes only the answers that follow count.
  Evaluate(browser_, "received = []");
  Evaluate(second_browser, "received = []");
  Post(second_browser, "{msg: 'nativeBroadcast:RETRIEVE_WEBSITE_UPDATES'}");
  // The payload as the styled reply gives it: three-space indent and a closing newline.
  const std::string styled = "{\n   \"response\" : \"<rss>news</rss>\"\n}\n";
  // The answer travels through the hub and arrives later, so the test runs the loop until it
  // comes.
  ASSERT_TRUE(cefstandin::RunUntil([&] { return !FeedAnswers(browser_).empty(); }));
  EXPECT_EQ(std::vector<std::string>{styled}, FeedAnswers(browser_));
  // The page that has not initialised hears nothing, then or later.
  EXPECT_TRUE(FeedAnswers(second_browser).empty());
  Post(second_browser, "{msg: 'nativeBroadcast:INITIALIZED'}");
  EXPECT_TRUE(FeedAnswers(second_browser).empty());

  Evaluate(browser_, "received = []");
  // Once both pages have initialised, one request is answered in both of them.
  Post(browser_, "{msg: 'nativeBroadcast:RETRIEVE_WEBSITE_UPDATES'}");
  ASSERT_TRUE(cefstandin::RunUntil(
      [&] { return !FeedAnswers(browser_).empty() && !FeedAnswers(second_browser).empty(); }));
  EXPECT_EQ(std::vector<std::string>{styled}, FeedAnswers(browser_));
  EXPECT_EQ(std::vector<std::string>{styled}, FeedAnswers(second_browser));
}

}  // namespace
}  // namespace vexatimeline
