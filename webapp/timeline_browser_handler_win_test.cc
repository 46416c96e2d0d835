/*
 * Tests the navigation policy and the Windows browser handler in a real window that the
 * TimelineWindowTest fixture opens, with the controller and its browser taken in SetUp. Each
 * handler test drives the page from script or through simulated CEF events, then checks what the
 * handler did. The checks use recorders that script the answers of message boxes and collect shell
 * opens, and the fixture's Output log, which captures the handler's LogLine text. The IO-thread
 * test forces the window closed and then checks who still holds the controller.
 */
#include "webapp/timeline_browser_handler_win.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "include/cef_process_message.h"
#include "include/cef_request.h"
#include "include/cef_task.h"
#include "platform/raw_files_for_tests.h"
#include "webapp/embedded_resource_handler.h"
#include "webapp/navigation_policy.h"
#include "webapp/scripted_message_boxes_for_tests.h"
#include "webapp/shell_open_recorder_for_tests.h"
#include "webapp/timeline_window_for_tests.h"

namespace vexatimeline {
namespace {

// Initialised at namespace scope, so the runtime is installed when the test binary loads, before
// any test runs.
const bool kRuntime = InstallTimelineWindowRuntime();

// Shell opening admits http, https and mailto in any case. The main window admits only the exact
// hosts editor or reader, plus data: and about:blank, so a longer host such as editor.example.com,
// a user part as in user@editor, or httpx is refused.
TEST(NavigationPolicyTest, OnlyWebAndMailAddressesGoToTheShell) {
  const struct {
    const char* url;
    bool shell;
    bool main_window;
  } cases[] = {
      {"http://example.com/", true, false},
      {"HTTPS://example.com/a?b", true, false},
      {"mailto:someone@example.com", true, false},
      {"MailTo:x", true, false},
      {"file:///C:/Windows/notepad.exe", false, false},
      {"ms-settings:privacy", false, false},
      {"search-ms:query=x", false, false},
      {"javascript:alert(1)", false, false},
      {"C:/Docs/a.exe", false, false},
      {"httpx://example.com/", false, false},
      {"http://editor/index.html", true, true},
      {"http://READER/index.html#x", true, true},
      {"http://editor.example.com/", true, false},
      {"http://user@editor/", true, false},
      {"data:text/html,<p>error</p>", false, true},
      {"about:blank", false, true},
      {"about:config", false, false},
      {"", false, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.shell, IsShellOpenableUrl(c.url)) << c.url;
    EXPECT_EQ(c.main_window, IsMainWindowUrl(c.url)) << c.url;
  }
}

class TimelineBrowserHandlerTest : public TimelineWindowTest {
 protected:
  // OpenWindow returns null when the page never loaded, and the assert then stops the test before
  // browser_ is used.
  void SetUp() override {
    controller_ = OpenWindow();
    ASSERT_TRUE(controller_) << "the window's page did not load";
    browser_ = controller_->GetBrowser();
  }

  CefRefPtr<TimelineController> controller_;
  CefRefPtr<CefBrowser> browser_;
};

TEST_F(TimelineBrowserHandlerTest, AttachmentsAreServedToThePageWithTheirType) {
  // The working archives are created before anything is added. One source file is stored under
  // three titles, so only the URL and the title's extension can change the answer.
  TimelineDocument& document = TimelineControllerTestPeer(controller_.get()).Document();
  ASSERT_TRUE(document.CreateWorkingArchives());
  const std::string source = m_folders / "source";
  WriteRawFile(source, "picture bytes");
  for (const char* title : {"cat.png", "dog.JPG", "notes"}) {
    ASSERT_TRUE(document.AddAttachmentFromPath(std::string("id-") + title, title, source));
  }

  const struct {
    const char* url;
    const char* expected;
  } cases[] = {
      {"vexaembedded://attachments/id-cat.png", "200 image/png picture bytes"},
      {"VEXAEMBEDDED://attachments/id-cat.png", "200 image/png picture bytes"},
      {"vexaEmbedded://attachments/id-dog.JPG", "200 text picture bytes"},
      {"vexaembedded://attachments/id-notes", "200 text picture bytes"},
      {"vexaembedded://attachments/missing", "404 text "},
  };
  // The request is synchronous, so the expression's value already holds status, type and body. The
  // expected values show the scheme matched in any case, .png typed image/png, .JPG and no
  // extension typed text, and an unknown id answered 404 with an empty body.
  for (const auto& c : cases) {
    EXPECT_EQ(c.expected,
              Evaluate(browser_, std::string("var r = new XMLHttpRequest(); r.open('GET', '") +
                                     c.url +
                                     "', false); r.send(); r.status + ' ' + "
                                     "(r.getResponseHeader('Content-Type') || '') + ' ' + "
                                     "r.responseText"))
        << c.url;
  }
}

// IO thread: lets a handler go there, as CEF does.
class ReleaseOnIoTask : public CefTask {
 public:
  // Drops the test's reference on the IO thread, where CEF would let a handler go.
  explicit ReleaseOnIoTask(CefRefPtr<CefResourceHandler> handler) : _handler(handler) {}
  void Execute() override { _handler = nullptr; }

 private:
  CefRefPtr<CefResourceHandler> _handler;
  IMPLEMENT_REFCOUNTING(ReleaseOnIoTask);
};

// IO thread: asks the window's client for the handler of an attachment.
class MakeAttachmentHandlerTask : public CefTask {
 public:
  MakeAttachmentHandlerTask(CefRefPtr<TimelineController> client, CefRefPtr<CefBrowser> browser,
                            CefRefPtr<CefResourceHandler>* handler, bool* made)
      : _client(client), _browser(browser), _handler(handler), _made(made) {}
  // Writes through the test's pointers; the test reads the handler only after made turns true.
  void Execute() override {
    CefRefPtr<CefRequest> request = CefRequest::Create();
    request->SetURL("vexaembedded://attachments/id-cat.png");
    *_handler = _client->GetResourceHandler(_browser, _browser->GetMainFrame(), request);
    *_made = true;
  }

 private:
  CefRefPtr<TimelineController> _client;
  CefRefPtr<CefBrowser> _browser;
  CefRefPtr<CefResourceHandler>* _handler;
  bool* _made;
  IMPLEMENT_REFCOUNTING(MakeAttachmentHandlerTask);
};

// CEF may drop a handler on the IO thread without ever starting it (a
// request cancelled early): a handler must not hold the window's controller
// there, or the controller's last reference could go on that thread.
TEST_F(TimelineBrowserHandlerTest, AttachmentHandlerHoldsNoControllerOnTheIoThread) {
  CefRefPtr<CefResourceHandler> handler;
  bool made = false;
  CefPostTask(TID_IO, new MakeAttachmentHandlerTask(controller_, browser_, &handler, &made));
  ASSERT_TRUE(cefstandin::RunUntil([&] { return made; })) << "the IO thread never made the handler";
  ASSERT_TRUE(handler);

  // Every window is forced shut and the test's own references are dropped while the handler is
  // still alive. HasOneRef can then become true only if the handler holds no reference to the
  // controller.
  for (const scoped_refptr<client::RootWindow>& window : m_manager->root_windows()) window->Close(true);
  m_windows.clear();
  browser_ = nullptr;
  EXPECT_TRUE(cefstandin::RunUntil([&] { return controller_->HasOneRef(); }))
      << "something besides the test still holds the closed window's controller";
  CefPostTask(TID_IO, new ReleaseOnIoTask(std::move(handler)));
}

TEST_F(TimelineBrowserHandlerTest, ScriptDialogsAreNativeBoxesTitledWithTheProgram) {
  // The answers are used in order: the alert takes the first IDOK, the first confirm the second
  // IDOK ("true"), the second confirm IDCANCEL ("false"). The prompt shows no native box, so
  // exactly three boxes are recorded.
  ScriptedMessageBoxes boxes({IDOK, IDOK, IDCANCEL});
  EXPECT_EQ("undefined", Evaluate(browser_, "alert('Saved.')"));
  EXPECT_EQ("true", Evaluate(browser_, "confirm('Discard?')"));
  EXPECT_EQ("false", Evaluate(browser_, "confirm('Discard?')"));
  // A prompt is left to CEF.
  EXPECT_EQ("null", Evaluate(browser_, "prompt('Name?', 'Plan')"));

  ASSERT_EQ(3u, boxes.Boxes().size());
  EXPECT_EQ("Vexa Timeline", boxes.Boxes()[0].caption);
  EXPECT_EQ("Saved.", boxes.Boxes()[0].text);
  EXPECT_EQ(static_cast<UINT>(MB_ICONWARNING), boxes.Boxes()[0].style);
  EXPECT_EQ("Vexa Timeline", boxes.Boxes()[1].caption);
  EXPECT_EQ("Discard?", boxes.Boxes()[1].text);
  EXPECT_EQ(static_cast<UINT>(MB_ICONQUESTION | MB_OKCANCEL), boxes.Boxes()[1].style);
}

TEST_F(TimelineBrowserHandlerTest, ClickedWebLinksOpenInTheSystemAndOthersNowhere) {
  ShellOpenRecorder opened;
  const struct {
    const char* url;
    bool opened;
  } cases[] = {
      {"https://example.com/help", true},
      {"mailto:support@example.com", true},
      {"file:///C:/Windows/system32/calc.exe", false},
      {"ms-settings:privacy", false},
      {"http://editor/other.html", true},
  };
  for (const auto& c : cases) {
    const size_t before = opened.Opened().size();
    cefstandin::SimulateUserNavigation(browser_, c.url);
    RunInPage(browser_, "0");
    EXPECT_EQ(c.opened ? before + 1 : before, opened.Opened().size()) << c.url;
    if (c.opened && !opened.Opened().empty()) {
      EXPECT_EQ(c.url, opened.Opened().back());
    }
    EXPECT_EQ("http://editor/index.html", browser_->GetMainFrame()->GetURL().ToString()) << c.url;
  }
}

TEST_F(TimelineBrowserHandlerTest, TheWindowShowsOnlyTheProgramsOwnPages) {
  Evaluate(browser_, "window.marker = 1");
  for (const char* url : {"http://example.com/", "file:///C:/a.html", "local://local/C:/a.html"}) {
    browser_->GetMainFrame()->LoadURL(url);
    RunInPage(browser_, "0");
    EXPECT_EQ("1", Evaluate(browser_, "window.marker")) << url;
    EXPECT_NE(std::string::npos, Output().find(std::string("Navigation to ") + url + " cancelled"));
  }
  LoadPage(browser_, "http://reader/index.html");
  EXPECT_EQ("http://reader/index.html", browser_->GetMainFrame()->GetURL().ToString());
}

TEST_F(TimelineBrowserHandlerTest, MessagesFromOtherPagesAreDropped) {
  CefRefPtr<TimelineBrowserHandlerWin> handler =
      dynamic_cast<TimelineBrowserHandlerWin*>(controller_.get());
  ASSERT_TRUE(handler);
  // about:blank passes the navigation policy but is not a web-app page, so the direct call returns
  // false and the posted FILE_CREATED broadcast creates no document.
  LoadPage(browser_, "about:blank");
  CefRefPtr<CefProcessMessage> message = CefProcessMessage::Create("postMessage");
  CefRefPtr<CefDictionaryValue> posted = CefDictionaryValue::Create();
  posted->SetString("msg", "nativeBroadcast:FILE_CREATED");
  message->GetArgumentList()->SetDictionary(0, posted);
  EXPECT_FALSE(handler->OnProcessMessageReceived(browser_, browser_->GetMainFrame(),
                                                 PID_RENDERER, message));
  EXPECT_FALSE(controller_->HasDocument());
  EXPECT_NE(std::string::npos, Output().find("from a page that is not the program's dropped"));
}

TEST_F(TimelineBrowserHandlerTest, ThePageShowsNoContextMenu) {
  // Zero menu items for both a page and a frame menu.
  EXPECT_EQ(0, cefstandin::SimulateContextMenu(browser_, 5, 5, CM_TYPEFLAG_PAGE));
  EXPECT_EQ(0, cefstandin::SimulateContextMenu(browser_, 5, 5, CM_TYPEFLAG_FRAME));
}

TEST_F(TimelineBrowserHandlerTest, DeveloperToolsCommandsShowAndCloseThem) {
  CefRefPtr<CefFrame> frame = browser_->GetMainFrame();
  // The window's own commands return true and act through CEF; MENU_ID_BACK returns false.
  EXPECT_TRUE(controller_->OnContextMenuCommand(browser_, frame, nullptr,
                                                kShowDeveloperToolsCommand, EVENTFLAG_NONE));
  EXPECT_TRUE(cefstandin::RunUntil([&] { return browser_->GetHost()->HasDevTools(); }));
  EXPECT_TRUE(controller_->OnContextMenuCommand(browser_, frame, nullptr,
                                                kCloseDeveloperToolsCommand, EVENTFLAG_NONE));
  EXPECT_TRUE(cefstandin::RunUntil([&] { return !browser_->GetHost()->HasDevTools(); }));
  // CEF's own commands stay CEF's.
  EXPECT_FALSE(
      controller_->OnContextMenuCommand(browser_, frame, nullptr, MENU_ID_BACK, EVENTFLAG_NONE));
}

TEST_F(TimelineBrowserHandlerTest, LoadingLinesAndTheHandshake) {
  // Clears earlier log output, so only lines from this load and handshake are checked. The page's
  // last received message must be the container's init-complete reply.
  TakeOutput();
  LoadPage(browser_, "http://editor/index.html");
  RunInPage(browser_,
            "CefContainerInterface['js-to-cef::WEB_FRONT_INTERFACE_AVAILABLE']();"
            "CefContainerInterface['js-to-cef::WEB_FRONT_INIT_COMPLETE']()");
  const std::string output = Output();
  EXPECT_NE(std::string::npos, output.find("CEF browser loading state changed (to: loading)\n"));
  EXPECT_NE(std::string::npos,
            output.find("CEF browser loading state changed (to: loading complete)\n"));
  EXPECT_NE(std::string::npos, output.find("(5) WebViewControllerBase::OnWebViewInitComplete()"));
  EXPECT_NE(std::string::npos, output.find("Initializing Vexa Timeline application\n"));
  EXPECT_EQ(
      "cef-to-js::CEF_CONTAINER_INIT_COMPLETE|Current Working Directory,false",
      Evaluate(browser_, "received[received.length - 1]"));
}

}  // namespace
}  // namespace vexatimeline
