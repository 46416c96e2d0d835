/*
 * Tests how a timeline window's controller handles the messages its page sends, by running scripts
 * in a real window and checking the controller's text output or its effects on the window, the
 * document state, the recent-files list, the update services and the window manager. The fixture
 * opens one window per test, and OutputOf runs a script and collects the output up to the page's
 * mark line. The tests check that message names match exactly, that malformed payloads leave the
 * window responsive, and that the commands to open, close and exit windows work. One test routes a
 * message with no window manager at all.
 */
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "CEF_Container/browser/root_window.h"
#include "CEF_Container/browser/testing/shell_test_doubles.h"
#include "include/cef_process_message.h"
#include "platform/recent_files_list.h"
#include "platform/raw_files_for_tests.h"
#include "webapp/timeline_browser_handler_win.h"
#include "webapp/timeline_controller.h"
#include "webapp/timeline_window_for_tests.h"
#include "webapp/update_services.h"

namespace vexatimeline {
namespace {

// A namespace-scope constant, so InstallTimelineWindowRuntime is called once during static
// initialization rather than once per fixture.
const bool kRuntime = InstallTimelineWindowRuntime();

// Each test starts with one window whose page has loaded, plus that window's controller and
// browser.
class TimelineMessageDispatchTest : public TimelineWindowTest {
 protected:
  void SetUp() override {
    controller_ = OpenWindow();
    ASSERT_TRUE(controller_) << "the window's page did not load";
    browser_ = controller_->GetBrowser();
    // Discards the output from loading the page, so that tests see only what their own scripts
    // cause.
    TakeOutput();
  }

  // The controller's output for the page's script once it has been handled,
  // without the mark that tells so and the renderer's own lines.
  std::string OutputOf(const std::string& script, int timeout_ms = 20000) {
    // Clears anything left over from earlier steps, so the result holds only this script's output.
    TakeOutput();
    RunInPage(browser_, script, timeout_ms);
    std::istringstream lines(TakeOutput());
    std::string output;
    // Lines starting with the handler prefix are skipped, and the mark line ends the result. For
    // example, "Javascript Log: x" followed by "Javascript Log: mark …" yields "Javascript Log:
    // x\n".
    for (std::string line; std::getline(lines, line);) {
      if (line.rfind("TimelineJsToCefCallbackHandler::", 0) == 0) continue;
      if (line.rfind("Javascript Log: mark ", 0) == 0) break;
      output += line + "\n";
    }
    return output;
  }

  CefRefPtr<TimelineController> controller_;
  CefRefPtr<CefBrowser> browser_;
};

TEST_F(TimelineMessageDispatchTest, NamesMatchExactlyAndUnknownOnesAreReported) {
  // Names are case-sensitive, a trailing space counts, and the prefix is required. A missing msg
  // is reported with an empty name. A broadcast name called directly on CefContainerInterface is
  // refused by that other route. The last case, five accepted messages, expects no output at all.
  const struct {
    const char* script;
    const char* output;
  } cases[] = {
      {"post({msg: 'nativeBroadcast:CONSOLE_LOG', log: 'x'})", "Javascript Log: x\n"},
      {"post({msg: 'nativeBroadcast:console_log', log: 'x'})",
       "TimelineController: Unknown posted message received : nativeBroadcast:console_log\n"},
      {"post({msg: 'nativeBroadcast:FILE_SAVE '})",
       "TimelineController: Unknown posted message received : nativeBroadcast:FILE_SAVE \n"},
      {"post({log: 'x'})", "TimelineController: Unknown posted message received : \n"},
      {"post({msg: 'CONSOLE_LOG', log: 'x'})",
       "TimelineController: Unknown posted message received : CONSOLE_LOG\n"},
      {"post({msg: 'nativeBroadcast:WELCOME_STANDARD_TEMPLATE_OPENED'})",
       "TODO: HandleOpenStandardTemplateMessage not implemented - is it needed?\n"},
      {"CefContainerInterface['nativeBroadcast:CONSOLE_LOG']('x')",
       "Unknown Message: nativeBroadcast:CONSOLE_LOG. Cannot process message\n"},
      {"CefContainerInterface['js-to-cef::JS_ERROR_HANDLER']('boom')",
       "!!!!!!!!!!!!!! Javascript Error !!!!!!!!!!!!!!!: boom\n"},
      {"post({msg: 'nativeBroadcast:SETTINGS_OPENED'});"
       "post({msg: 'nativeBroadcast:UPDATE_NATIVE_MENUS'});"
       "post({msg: 'nativeBroadcast:TRACK_EVENT'});"
       "post({msg: 'nativeBroadcast:FOCUS_CHANGED'});"
       "post({msg: 'nativeBroadcast:DOWNLOAD_UPDATE'})",
       ""},
  };
  // The failing script is attached to each failure.
  for (const auto& c : cases) EXPECT_EQ(c.output, OutputOf(c.script)) << c.script;
}

// Each hostile message is reported as what it is, and the next message is
// handled as usual (OutputOf waits for it).
TEST_F(TimelineMessageDispatchTest, HostileMessagesLeaveTheWindowWorking) {
  // postMessage with no argument, a string, an array or null is reported as ignored rather than as
  // an unknown name.
  const std::string ignored = "postMessage without a message object: ignored\n";
  const std::string unknown = "TimelineController: Unknown posted message received : ";
  const std::string scriptError = "!!!!!!!!!!!!!! Javascript Error !!!!!!!!!!!!!!!: \n";
  const struct {
    const char* script;
    std::string output;
  } cases[] = {
      {"CefContainerInterface.postMessage()", ignored},
      {"CefContainerInterface.postMessage('nativeBroadcast:FILE_EXIT')", ignored},
      {"CefContainerInterface.postMessage([{msg: 'nativeBroadcast:FILE_EXIT'}])", ignored},
      {"CefContainerInterface.postMessage(null)", ignored},
      {"post({msg: 42})", unknown + "\n"},
      {"post({msg: 'nativeBroadcast:CONSOLE_LOG', log: 5})", "Javascript Log: \n"},
      {"post({msg: 'nativeBroadcast:CONSOLE_LOG', log: {a: 1}})", "Javascript Log: \n"},
      {"CefContainerInterface['js-to-cef::JS_ERROR_HANDLER']()", scriptError},
      {"CefContainerInterface['js-to-cef::JS_ERROR_HANDLER'](7)", scriptError},
      {"post({msg: 'nativeBroadcast:MAXIMIZE_WINDOW', extra: [1, [2, [3]]]})", ""},
  };
  // Every case runs in the same window, so each later case also checks that the earlier ones left
  // it working.
  for (const auto& c : cases) EXPECT_EQ(c.output, OutputOf(c.script)) << c.script;

  // Sixteen megabytes of name, which cross slowly on a loaded machine.
  Evaluate(browser_,
           "function TenMegabytes(c) { while (c.length < 10 * 1024 * 1024) c += c; return c; }");
  // TenMegabytes doubles 'x' until the string reaches ten mebibytes. 2^23 is still short of that
  // and 2^24 is not, so the name is 16,777,216 characters long; hence the 120 s timeout.
  const std::string output = OutputOf("post({msg: TenMegabytes('x')})", 120000);
  // EXPECT_TRUE on a comparison keeps a failure from printing sixteen megabytes; only the size and
  // the first 200 characters are shown.
  EXPECT_TRUE(output == unknown + std::string(16 * 1024 * 1024, 'x') + "\n")
      << output.size() << " bytes: " << output.substr(0, 200);
  // Still the same page, still answered.
  EXPECT_EQ("http://editor/index.html", browser_->GetMainFrame()->GetURL().ToString());
  EXPECT_EQ(1u, cefstandin::GetLiveBrowsers().size());
}

TEST_F(TimelineMessageDispatchTest, InitializedMarksTheWebAppAsReadyUntilTheNextLoad) {
  // The peer reads the controller's private initialized flag.
  TimelineControllerTestPeer peer(controller_.get());
  EXPECT_FALSE(peer.WebAppInitialized());
  EXPECT_EQ("Initializing Vexa Timeline application\n",
            OutputOf("post({msg: 'nativeBroadcast:INITIALIZED'})"));
  EXPECT_TRUE(peer.WebAppInitialized());
  // Reloading the web app clears the flag that INITIALIZED set.
  controller_->LoadWebApp(true);
  EXPECT_FALSE(peer.WebAppInitialized());
}

TEST_F(TimelineMessageDispatchTest, MessagesStoreTheWindowHandle) {
  // Runs a script that posts nothing, then expects the controller's handle to be the browser
  // window's top-level ancestor, and the registry to map that handle back to this controller.
  RunInPage(browser_, "0");
  EXPECT_EQ(GetAncestor(browser_->GetHost()->GetWindowHandle(), GA_ROOT),
            controller_->WindowHandle());
  EXPECT_EQ(controller_.get(),
            TimelineWindowRegistry::FindByWindow(controller_->WindowHandle()).get());
}

TEST_F(TimelineMessageDispatchTest, DocumentStateMessages) {
  RunInPage(browser_, "post({msg: 'nativeBroadcast:FILE_CREATED'})");
  EXPECT_TRUE(controller_->HasDocument());
  // The name is set after FILE_CREATED, so the next step checks that the cancel message clears the
  // path as well as the document.
  controller_->SetDocumentName("C:/Docs/Plan.vexa");
  RunInPage(browser_, "post({msg: 'nativeBroadcast:UPGRADE_WIZARD_CANCELLED'})");
  EXPECT_FALSE(controller_->HasDocument());
  EXPECT_EQ("", controller_->DocumentPath());
}

TEST_F(TimelineMessageDispatchTest, ClearRecentFilesEmptiesTheListAndTellsItsObservers) {
  // The file is written first; the assertion below relies on the list holding it.
  const std::string file = m_folders / "Plan.vexa";
  WriteRawFile(file, "x");
  g_recentFilesList->AddRecentFile(file);
  ASSERT_EQ(1u, g_recentFilesList->GetRecentFiles().size());
  int told = 0;
  // Removed right after the message, because the global list would otherwise keep a lambda that
  // refers to the local counter.
  g_recentFilesList->m_observers["test"] = [&] { ++told; };
  RunInPage(browser_, "post({msg: 'nativeBroadcast:FILE_CLEAR_RECENT'})");
  g_recentFilesList->m_observers.erase("test");
  EXPECT_TRUE(g_recentFilesList->GetRecentFiles().empty());
  EXPECT_EQ(1, told);
}

TEST_F(TimelineMessageDispatchTest, UpdateMessagesCallTheServicesThatExist) {
  std::vector<std::string> calls;
  TimelineUpdateServices services;
  // Each service records its call, so the order and the arguments can be compared:
  // CHECK_FOR_UPDATE passes true, UPDATE_CLOSED passes false, and DOWNLOAD_UPDATE calls nothing.
  services.checkForUpdate = [&](bool user) { calls.push_back(user ? "check user" : "check"); };
  services.installUpdateNow = [&] { calls.push_back("install"); };
  services.setShowUpdateModal = [&](bool show) { calls.push_back(show ? "modal" : "no modal"); };
  services.markReleaseNotesRead = [&] { calls.push_back("notes read"); };
  SetTimelineUpdateServices(services);
  const char kScript[] =
      "post({msg: 'nativeBroadcast:CHECK_FOR_UPDATE'});"
      "post({msg: 'nativeBroadcast:DOWNLOAD_UPDATE'});"
      "post({msg: 'nativeBroadcast:INSTALL_UPDATE_NOW'});"
      "post({msg: 'nativeBroadcast:UPDATE_CLOSED'});"
      "post({msg: 'nativeBroadcast:RELEASE_NOTES_READ'})";
  RunInPage(browser_, kScript);
  EXPECT_EQ((std::vector<std::string>{"check user", "install", "no modal", "notes read"}), calls);

  // Without services the messages are accepted and skipped.
  SetTimelineUpdateServices(TimelineUpdateServices());
  // With every service empty, the same five messages give no output, not even an unknown-name
  // report.
  EXPECT_EQ("", OutputOf(kScript));
}

TEST_F(TimelineMessageDispatchTest, MaximizeAndMinimizeToggleTheWindow) {
  RunInPage(browser_, "0");
  HWND window = controller_->WindowHandle();
  ASSERT_TRUE(window);
  ASSERT_FALSE(IsZoomed(window));
  // Each message toggles the window: a second MAXIMIZE restores it, and a second MINIMIZE brings
  // it back from the taskbar.
  RunInPage(browser_, "post({msg: 'nativeBroadcast:MAXIMIZE_WINDOW'})");
  EXPECT_TRUE(IsZoomed(window));
  RunInPage(browser_, "post({msg: 'nativeBroadcast:MAXIMIZE_WINDOW'})");
  EXPECT_FALSE(IsZoomed(window));

  RunInPage(browser_, "post({msg: 'nativeBroadcast:MINIMIZE_WINDOW'})");
  EXPECT_TRUE(IsIconic(window));
  RunInPage(browser_, "post({msg: 'nativeBroadcast:MINIMIZE_WINDOW'})");
  EXPECT_FALSE(IsIconic(window));
}

TEST_F(TimelineMessageDispatchTest, FileNewUsesAWindowWithoutADocumentBeforeMakingOne) {
  // Counts the manager's root windows.
  const auto windows = [&] { return m_manager->root_windows().size(); };
  // This window has no document: it is the one.
  RunInPage(browser_, "post({msg: 'nativeBroadcast:FILE_NEW'})");
  EXPECT_EQ(1u, windows());

  RunInPage(browser_, "post({msg: 'nativeBroadcast:FILE_CREATED'})");
  RunInPage(browser_, "post({msg: 'nativeBroadcast:FILE_NEW'})");
  ASSERT_EQ(2u, windows());
  // Waits for the new browser to go live, so the next FILE_NEW can find that window without a
  // document.
  ASSERT_TRUE(cefstandin::RunUntil([] { return cefstandin::GetLiveBrowsers().size() == 2; }));

  // The new window has no document yet: no third one.
  RunInPage(browser_, "post({msg: 'nativeBroadcast:FILE_NEW'})");
  EXPECT_EQ(2u, windows());
}

TEST_F(TimelineMessageDispatchTest, CloseAllLeavesOneNewWindowAndExitLeavesNone) {
  // A second window, so that closing all has two windows to remove.
  ASSERT_TRUE(OpenWindow());
  // Kept to check afterwards that this very window left the manager.
  const scoped_refptr<client::RootWindow> window =
      client::RootWindow::GetForBrowser(browser_->GetIdentifier());
  // The page goes with its window: nothing it sends later is handled.
  Evaluate(browser_, "post({msg: 'nativeBroadcast:FILE_CLOSE_ALL'}); 0");
  // Both windows are gone and exactly one new window remains, along with its browser.
  ASSERT_TRUE(cefstandin::RunUntil([&] {
    return m_manager->root_windows().size() == 1 && cefstandin::GetLiveBrowsers().size() == 1;
  }));
  EXPECT_EQ(0u, m_manager->root_windows().count(window));

  CefRefPtr<CefBrowser> remaining = cefstandin::GetLiveBrowsers().front();
  // Waits until the new page has loaded and defines post before sending it FILE_EXIT.
  ASSERT_TRUE(cefstandin::RunUntil(
      [&] { return !remaining->IsLoading() && Evaluate(remaining, "typeof post") == "function"; }));
  Evaluate(remaining, "post({msg: 'nativeBroadcast:FILE_EXIT'}); 0");
  EXPECT_TRUE(cefstandin::RunUntil([&] {
    return m_manager->root_windows().empty() && cefstandin::GetLiveBrowsers().empty();
  }));
}

// Between the end of the message loop and CEF's shut-down there is no
// window manager, and a browser may still deliver a message.
TEST(TimelineMessageDispatchWithoutManagerTest, ExitClosesNothing) {
  // Builds a bare context and one browser with no window manager.
  ScratchProgramFolders folders;
  client::MainMessageLoopStd loop;
  client::MainContextImpl context(client::CommandLineForTests(""));
  client::RecordingHandlerDelegate delegate;
  CefRefPtr<TimelineController> controller = new TimelineBrowserHandlerWin(&delegate, "about:blank");
  CefRefPtr<CefBrowser> browser = client::CreateTestBrowser(controller, "about:blank", &delegate);
  ASSERT_TRUE(browser);

  // Builds the message as it arrives from the renderer: named postMessage, with the message
  // dictionary as argument 0.
  CefRefPtr<CefProcessMessage> message = CefProcessMessage::Create("postMessage");
  CefRefPtr<CefDictionaryValue> exit = CefDictionaryValue::Create();
  exit->SetString("msg", "nativeBroadcast:FILE_EXIT");
  message->GetArgumentList()->SetDictionary(0, exit);
  // The message counts as handled, yet the browser stays open, because there is no manager to
  // close it through.
  EXPECT_TRUE(controller->RouteProcessMessage(browser, message));
  EXPECT_EQ(1u, cefstandin::GetLiveBrowsers().size());

  // Closes the browser by force and waits, so that no live browser outlives the test.
  browser->GetHost()->CloseBrowser(true);
  EXPECT_TRUE(cefstandin::RunUntil([&] { return cefstandin::GetLiveBrowsers().empty(); }));
}

TEST_F(TimelineMessageDispatchTest, EditCommandsGoToTheFocusedFrame) {
  RunInPage(browser_,
            "post({msg: 'nativeBroadcast:EDIT_COPY'});"
            "post({msg: 'nativeBroadcast:EDIT_CUT'});"
            "post({msg: 'nativeBroadcast:EDIT_PASTE'})");
  EXPECT_EQ((std::vector<std::string>{"Copy", "Cut", "Paste"}),
            cefstandin::GetEditingCommands(browser_));
}

}  // namespace
}  // namespace vexatimeline
