/*
 * Tests the program's root-window manager on the shell's test doubles: root windows are
 * TestRootWindow and main windows get TestTimelineHandler, so a test can read a window's config
 * and what its controller recorded. Each test gets a scratch user-data file system, a message loop
 * and a main context. The manager is made on first use, so a test can write the placement file
 * before it loads. Teardown waits for every browser, closes all windows forcibly and waits until
 * none remain.
 */
#include "CEF_Container/browser/timeline_window_manager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "CEF_Container/browser/document_windows.h"
#include "CEF_Container/browser/main_context_impl.h"
#include "CEF_Container/browser/testing/shell_test_doubles.h"
#include "CEF_Container/browser/timeline_window_registry.h"
#include "CEF_Container/shared/browser/main_message_loop_std.h"
#include "CEF_Container/shared/common/command_line_for_tests.h"
#include "platform/scratch_user_data_for_tests.h"
#include "standins/cef/testing/browser_test_hooks.h"
#include "standins/cef/testing/cef_test_runtime.h"
#include "webapp/notification_delegate.h"

namespace vexatimeline {
namespace {

// The value is never read; the initializer runs before any fixture exists.
const bool kRuntime = client::InstallShellTestRuntime();

class TimelineWindowManagerTest : public ::testing::Test {
 protected:
  TimelineWindowManagerTest() : context_(new client::MainContextImpl(client::CommandLineForTests(""))) {}

  ~TimelineWindowManagerTest() override {
    if (manager_) {
      // A window closed before its browser exists would never hear of it.
      cefstandin::RunUntil([&] {
        for (const scoped_refptr<client::RootWindow>& window : manager_->root_windows()) {
          if (!window->GetBrowser()) return false;
        }
        return true;
      });
      // Forced, so a window set to refuse an unforced close still goes.
      manager_->CloseAllWindows(true);
      // Waits for both the manager's windows and the runtime's live browsers, so no browser
      // outlives the main context.
      cefstandin::RunUntil([&] {
        return manager_->root_windows().empty() && cefstandin::GetLiveBrowsers().empty();
      });
    }
    // Runs only after the waits above, so the manager is dropped with no windows left.
    context_->SetRootWindowManager(nullptr);
  }

  // The manager, made after the test has set the placement file up.
  TimelineWindowManager& Manager() {
    if (!manager_) {
      // The main context owns the manager; the raw pointer stays valid until the destructor clears
      // the context's manager.
      manager_ = new TimelineWindowManager();
      context_->SetRootWindowManager(std::unique_ptr<client::RootWindowManager>(manager_));
    }
    return *manager_;
  }

  static client::TestRootWindow* AsTestWindow(const scoped_refptr<client::RootWindow>& window) {
    // Valid because no test here calls UseWin32RootWindows, so every root window is a
    // TestRootWindow.
    return static_cast<client::TestRootWindow*>(window.get());
  }

  static client::TestTimelineHandler* ControllerOf(const scoped_refptr<client::RootWindow>& window) {
    // Valid because timeline_handler_double.cc makes every main window's handler a
    // TestTimelineHandler.
    return static_cast<client::TestTimelineHandler*>(
        AsTestWindow(window)->browser_window()->client_handler().get());
  }

  // Main windows with their browsers created.
  scoped_refptr<client::RootWindow> OpenMainWindow() {
    scoped_refptr<client::RootWindow> window = Manager().CreateMainWindow();
    // EXPECT rather than ASSERT, since this helper returns a value; after a timeout the window is
    // still returned.
    EXPECT_TRUE(cefstandin::RunUntil([&] { return ControllerOf(window)->WindowHandle() != nullptr; }));
    return window;
  }

  // Runs the UI thread until every notification posted so far is delivered.
  static void DeliverPostedNotifications() {
    bool delivered = false;
    // Works only if notifications are delivered in the order posted: when "drain" arrives, those
    // posted before it have been handled.
    g_notificationDelegate->AddObserver("drain", "drain",
                                        [&](const NotificationObject&) { delivered = true; });
    g_notificationDelegate->PostNotification("drain");
    EXPECT_TRUE(cefstandin::RunUntil([&] { return delivered; }));
    g_notificationDelegate->RemoveObserver("drain");
  }

  size_t WindowCount() { return Manager().root_windows().size(); }

  // The one window made since `before`; null when there is not exactly one.
  scoped_refptr<client::RootWindow> NewWindow(const std::set<scoped_refptr<client::RootWindow>>& before) {
    std::set<scoped_refptr<client::RootWindow>> now = Manager().root_windows();
    scoped_refptr<client::RootWindow> found;
    for (const scoped_refptr<client::RootWindow>& window : now) {
      if (before.count(window)) continue;
      if (found) return nullptr;
      found = window;
    }
    return found;
  }

  ScratchUserDataFileSystem files_;
  client::MainMessageLoopStd loop_;
  std::unique_ptr<client::MainContextImpl> context_;
  TimelineWindowManager* manager_ = nullptr;
};

TEST_F(TimelineWindowManagerTest, MainWindowsAreLargerThanTheBaseMinimum) {
  EXPECT_EQ(700, Manager().GetMinimumWindowWidth());
  EXPECT_EQ(300, Manager().GetMinimumWindowHeight());
  EXPECT_EQ(&Manager(), TimelineWindowManager::Get());
  EXPECT_EQ("http://editor/index.html", GetWebAppStartUrl(false));
  EXPECT_EQ("http://reader/index.html", GetWebAppStartUrl(true));
}

TEST_F(TimelineWindowManagerTest, FirstStartIsMaximizedOverTheDefaultRectangleFittedOntoTheMonitor) {
  scoped_refptr<client::RootWindow> window = Manager().CreateMainWindow();
  const client::RootWindowConfig& config = AsTestWindow(window)->config();
  // The scratch folder has no placement file, so the defaults apply: maximized over (40, 40, 1600,
  // 900).
  const CefRect expected = ClampRectToMonitor(CefRect(40, 40, 1600, 900));
  EXPECT_EQ("http://editor/index.html", config.url);
  EXPECT_TRUE(config.initially_maximized);
  EXPECT_FALSE(config.with_controls);
  EXPECT_FALSE(config.with_osr);
  EXPECT_FALSE(config.initially_hidden);
  EXPECT_EQ(expected, config.bounds);
  // The fitted rectangle is what later windows start from.
  const WindowPlacement& kept = Manager().window_placement();
  EXPECT_EQ(expected, CefRect(kept.left, kept.top, kept.width, kept.height));
}

TEST_F(TimelineWindowManagerTest, PlacementFileDecidesTheNextWindow) {
  struct Case {
    const char* text;
    bool maximized;
    CefRect rect;
  };
  const Case cases[] = {
      {"{}", false, CefRect(0, 0, 700, 300)},
      {"{\"left\": \"x\", \"maximized\": true}", true, CefRect(40, 0, 700, 300)},
      {"[1, 2]", true, CefRect(40, 40, 1600, 900)},
      {"{\"maximized\": false, \"left\": 50000, \"top\": 50000, \"width\": 800, \"height\": 600}",
       false, CefRect(50000, 50000, 800, 600)},
  };
  // Each case reloads the file into the same manager; the windows pile up until teardown closes
  // them.
  for (const Case& c : cases) {
    ASSERT_TRUE(g_fileSystem->WriteTextFile(files_ / "windowPlacement.json", c.text));
    Manager().LoadWindowPlacement();
    scoped_refptr<client::RootWindow> window = Manager().CreateMainWindow();
    const client::RootWindowConfig& config = AsTestWindow(window)->config();
    EXPECT_EQ(c.maximized, config.initially_maximized) << c.text;
    // The expected rectangle is fitted the same way, so the check does not depend on the monitor
    // layout, even for the far-off (50000, 50000) case.
    EXPECT_EQ(ClampRectToMonitor(c.rect), config.bounds) << c.text;
  }
}

TEST_F(TimelineWindowManagerTest, ClosingWindowSavesItsPlacementInScreenCoordinates) {
  scoped_refptr<client::RootWindow> window = OpenMainWindow();
  client::TestTimelineHandler* controller = ControllerOf(window);
  HWND hwnd = controller->WindowHandle();
  ASSERT_TRUE(SetWindowPos(hwnd, nullptr, 100, 120, 800, 600, SWP_NOZORDER | SWP_NOACTIVATE));
  MONITORINFO monitor = {};
  monitor.cbSize = sizeof(monitor);
  ASSERT_TRUE(GetMonitorInfoW(MonitorFromWindow(hwnd, MONITOR_DEFAULTTONEAREST), &monitor));

  // The double stores the placement through the manager, saves it, and answers true by default.
  EXPECT_TRUE(controller->PromptSaveBeforeClosing());

  bool read = false;
  const std::string text = g_fileSystem->ReadTextFile(GetWindowPlacementPath(), &read);
  ASSERT_TRUE(read);
  // Minimums of 0, so parsing leaves the saved numbers as written.
  const WindowPlacement saved = ParseWindowPlacement(text, 0, 0);
  EXPECT_FALSE(saved.maximized);
  EXPECT_EQ(100, saved.left);
  EXPECT_EQ(120, saved.top);
  EXPECT_EQ(800, saved.width);
  EXPECT_EQ(600, saved.height);
  EXPECT_EQ(text, WindowPlacementText(Manager().window_placement()));
}

TEST_F(TimelineWindowManagerTest, APathGoesToItsWindowElseAnEmptyWindowElseANewOne) {
  scoped_refptr<client::RootWindow> showing = OpenMainWindow();
  // Backslashes and capitals, to show that matching ignores letter case and slash direction.
  ControllerOf(showing)->set_document_path("C:\\Docs\\Plan.vexa");

  // Shown already (any letter case): nothing opens.
  ShowOrOpenPath("c:/docs/plan.VEXA");
  EXPECT_EQ(1u, WindowCount());
  EXPECT_TRUE(ControllerOf(showing)->opened_files().empty());

  // No empty window: a new one takes the path as its pending request.
  std::set<scoped_refptr<client::RootWindow>> before = Manager().root_windows();
  // `showing` has a document, so no empty window exists and a new one is made.
  ShowOrOpenPath("C:/Docs/Other.vexa");
  scoped_refptr<client::RootWindow> added = NewWindow(before);
  ASSERT_TRUE(added);
  EXPECT_EQ("C:/Docs/Other.vexa", ControllerOf(added)->pending_request().documentPath);
  EXPECT_EQ("", ControllerOf(added)->pending_request().lastSavedPath);
  EXPECT_EQ("", ControllerOf(added)->pending_request().displayName);

  // An empty window takes the next path itself.
  scoped_refptr<client::RootWindow> empty = OpenMainWindow();
  // Without a document path, `added` would still count as empty and could take the next path.
  ControllerOf(added)->set_document_path("C:/Docs/Other.vexa");
  ShowOrOpenPath("C:/Docs/Third.vexa");
  // `showing`, `added` and `empty`; no fourth window.
  EXPECT_EQ(3u, WindowCount());
  EXPECT_EQ(std::vector<std::string>{"C:/Docs/Third.vexa"}, ControllerOf(empty)->opened_files());
}

TEST_F(TimelineWindowManagerTest, CommandLineTextOpensAFileOrTheFirstEmptyWindow) {
  const std::string existing = files_ / "with space.vexa";
  ASSERT_TRUE(g_fileSystem->WriteTextFile(existing, "x"));

  // Not a file, no window to be created: nothing.
  OpenDocumentInWindow("\"C:/missing/a.vexa\"", false);
  EXPECT_EQ(0u, WindowCount());
  // Not a file, no window yet: one empty window.
  OpenDocumentInWindow("\"C:/missing/a.vexa\" \"C:/missing/b.vexa\"", true);
  ASSERT_EQ(1u, WindowCount());
  scoped_refptr<client::RootWindow> first = *Manager().root_windows().begin();
  EXPECT_EQ("", ControllerOf(first)->pending_request().documentPath);
  // Not a file, a window exists: nothing more.
  OpenDocumentInWindow("", true);
  EXPECT_EQ(1u, WindowCount());
  // A quoted file goes to the empty window.
  OpenDocumentInWindow("\"" + existing + "\"", false);
  EXPECT_EQ(1u, WindowCount());
  EXPECT_EQ(std::vector<std::string>{existing}, ControllerOf(first)->opened_files());
}

TEST_F(TimelineWindowManagerTest, RecoveredDocumentOpensUnlessItsDocumentIsShown) {
  scoped_refptr<client::RootWindow> showing = OpenMainWindow();
  ControllerOf(showing)->set_document_path("C:/Docs/Plan.vexa");

  // The last-saved path matches the shown document once case and slashes are ignored, so nothing
  // opens.
  OpenRecoveredDocuments("C:/Autosave/ONE.vexa", "c:\\docs\\plan.vexa");
  EXPECT_EQ(1u, WindowCount());

  std::set<scoped_refptr<client::RootWindow>> before = Manager().root_windows();
  OpenRecoveredDocuments("C:/Autosave/TWO.vexa", "C:/Docs/Gone.vexa");
  scoped_refptr<client::RootWindow> added = NewWindow(before);
  ASSERT_TRUE(added);
  const PendingOpenRequest& request = ControllerOf(added)->pending_request();
  EXPECT_EQ("C:/Autosave/TWO.vexa", request.documentPath);
  EXPECT_EQ("C:/Docs/Gone.vexa", request.lastSavedPath);
  // The display name is the autosave file's name without folder or extension.
  EXPECT_EQ("TWO", request.displayName);
}

TEST_F(TimelineWindowManagerTest, MessagesToTheUserGoToTheForegroundWindowElseTheFirst) {
  // Makes the manager so its observation exists before anything is posted.
  Manager();
  // No window: the message is dropped.
  g_notificationDelegate->PostNotification(SHOW_MESSAGE_TO_USER_NOTIFICATION,
                                           Json::Value("not an object"));
  Json::Value payload(Json::objectValue);
  payload["errorMsg"] = "The update could not be installed.";
  g_notificationDelegate->PostNotification(SHOW_MESSAGE_TO_USER_NOTIFICATION, payload);
  // Both messages are delivered while no window exists, so neither can reach the windows opened
  // below.
  DeliverPostedNotifications();

  scoped_refptr<client::RootWindow> a = OpenMainWindow();
  scoped_refptr<client::RootWindow> b = OpenMainWindow();
  // Ordered by address: the test expects the registry's first controller to be the one at the
  // lower address.
  client::TestTimelineHandler* first = std::min(ControllerOf(a), ControllerOf(b));
  client::TestTimelineHandler* second = std::max(ControllerOf(a), ControllerOf(b));
  ASSERT_TRUE(first->alerts().empty() && second->alerts().empty());

  g_notificationDelegate->PostNotification(SHOW_MESSAGE_TO_USER_NOTIFICATION, payload);
  // Both windows are hidden, so neither is in the foreground and the message falls back to the
  // first controller.
  ASSERT_TRUE(cefstandin::RunUntil([&] { return !first->alerts().empty(); }));
  EXPECT_EQ(std::vector<std::string>{"Vexa Timeline|The update could not be installed."},
            first->alerts());

  ShowWindow(second->WindowHandle(), SW_SHOW);
  SetForegroundWindow(second->WindowHandle());
  // Some displays refuse foreground changes; the test then ends here.
  if (GetForegroundWindow() != second->WindowHandle()) return;  // no foreground under this display
  g_notificationDelegate->PostNotification(SHOW_MESSAGE_TO_USER_NOTIFICATION, payload);
  ASSERT_TRUE(cefstandin::RunUntil([&] { return !second->alerts().empty(); }));
  // The first controller still has only its earlier alert, so this message went to the foreground
  // window.
  EXPECT_EQ(1u, first->alerts().size());
}

}  // namespace
}  // namespace vexatimeline
