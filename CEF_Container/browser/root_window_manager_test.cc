/*
 * Exercises RootWindowManager through ShellTestEnvironment: quitting after the last window, the
 * active window and browser, the shared request context, browser settings, closing from a worker
 * thread, browser lookup, manager lifetime, and ClientRequestContextHandler's plugin policy.
 * Fixture tests open windows through OpenWindow, wait on conditions with cefstandin::RunUntil, and
 * rely on the fixture's destructor to force every window closed before the next test starts.
 */
#include "CEF_Container/browser/root_window_manager.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <thread>

#include "CEF_Container/browser/client_request_context_handler.h"
#include "CEF_Container/browser/testing/shell_test_doubles.h"
#include "include/base/cef_bind.h"
#include "include/cef_app.h"
#include "include/wrapper/cef_closure_task.h"
#include "standins/cef/testing/browser_test_hooks.h"
#include "standins/cef/testing/cef_test_runtime.h"

namespace client {
namespace {

// Evaluated during static initialisation, so the runtime is installed before any test runs.
const bool kRuntime = client::InstallShellTestRuntime();

// Sets the flag before quitting so that RunUntilQuit can tell this quit from the manager's.
void QuitAfterTimeout(bool* timed_out) {
  *timed_out = true;
  CefQuitMessageLoop();
}

class RootWindowManagerTest : public ::testing::Test {
 protected:
  // Force-closes whatever a test left open and waits until both the manager's set and the live
  // browsers are empty, so no window or browser carries into the next test.
  ~RootWindowManagerTest() override {
    manager().CloseAllWindows(true);
    cefstandin::RunUntil([&] {
      return manager().root_windows().empty() && cefstandin::GetLiveBrowsers().empty();
    });
  }

  RootWindowManager& manager() { return environment_.manager(); }

  scoped_refptr<RootWindow> OpenWindow(bool with_extension = false) {
    RootWindowConfig config;
    config.url = "about:blank";
    config.with_extension = with_extension;
    scoped_refptr<RootWindow> window = manager().CreateRootWindow(config);
    // CreateRootWindow returns before the browser exists, so this waits for it.
    cefstandin::RunUntil([&] { return window->GetBrowser() != nullptr; });
    return window;
  }

  // Runs the message loop until the manager quits it; false after ten
  // seconds without.
  bool RunUntilQuit() {
    // Static: the safety task may run after this test has ended.
    static bool timed_out = false;
    // Reset on each call because the flag outlives any single call.
    timed_out = false;
    // Ten-second guard: if the manager never quits the loop, this task quits it and marks the run
    // as timed out.
    CefPostDelayedTask(TID_UI, CefCreateClosureTask(base::Bind(&QuitAfterTimeout, &timed_out)),
                       10000);
    environment_.loop().Run();
    return !timed_out;
  }

  ShellTestEnvironment environment_;
};

// The developer-tools popup is a tracked root window and creates the temporary window; that window
// must last until the last root window goes and the manager quits.
TEST_F(RootWindowManagerTest, QuitsAfterTheLastWindowAndItsTemporaryWindow) {
  scoped_refptr<RootWindow> first = OpenWindow();
  scoped_refptr<RootWindow> second = OpenWindow();
  ASSERT_TRUE(first->GetBrowser() && second->GetBrowser());

  // A developer-tools popup makes the temporary window.
  static_cast<TestRootWindow*>(first.get())
      ->browser_window()
      ->client_handler()
      ->ShowDevTools(first->GetBrowser(), CefPoint());
  // Two main windows plus the popup.
  ASSERT_TRUE(cefstandin::RunUntil([&] { return manager().root_windows().size() == 3; }));
  EXPECT_TRUE(TempWindowWin::GetWindowHandle());

  first->Close(true);
  ASSERT_TRUE(cefstandin::RunUntil([&] { return manager().root_windows().size() == 2; }));
  EXPECT_TRUE(TempWindowWin::GetWindowHandle());
  // The test drops its own references so that only the manager holds the windows when they close.
  first = nullptr;
  second = nullptr;

  manager().CloseAllWindows(true);
  // Destroying the last window makes OnRootWindowDestroyed post QuitOnUiThread, which resets the
  // temporary window and quits the loop.
  EXPECT_TRUE(RunUntilQuit());
  EXPECT_TRUE(manager().root_windows().empty());
  EXPECT_FALSE(TempWindowWin::GetWindowHandle());
}

TEST_F(RootWindowManagerTest, TheFirstWindowIsActiveAndItsBrowserTheActiveBrowser) {
  RootWindowConfig config;
  config.url = "about:blank";
  scoped_refptr<RootWindow> first = manager().CreateRootWindow(config);
  // The window is tracked and already active, but its browser does not exist yet, so there is no
  // active browser until OnBrowserCreated.
  EXPECT_FALSE(manager().ActiveBrowser());
  ASSERT_TRUE(cefstandin::RunUntil([&] { return first->GetBrowser() != nullptr; }));
  EXPECT_TRUE(manager().ActiveBrowser()->IsSame(first->GetBrowser()));

  scoped_refptr<RootWindow> second = OpenWindow();
  // A second window does not take over; only the first tracked window is activated automatically.
  EXPECT_TRUE(manager().ActiveBrowser()->IsSame(first->GetBrowser()));
  scoped_refptr<RootWindow> extension = OpenWindow(true);
  // OnRootWindowActivated ignores extension windows, so the active browser stays the first
  // window's.
  manager().OnRootWindowActivated(extension.get());
  EXPECT_TRUE(manager().ActiveBrowser()->IsSame(first->GetBrowser()));

  manager().OnRootWindowActivated(second.get());
  EXPECT_TRUE(manager().ActiveBrowser()->IsSame(second->GetBrowser()));
  second->Close(true);
  // The first window and the extension window remain, and destroying the active window cleared the
  // active browser.
  ASSERT_TRUE(cefstandin::RunUntil([&] { return manager().root_windows().size() == 2; }));
  EXPECT_FALSE(manager().ActiveBrowser());
}

TEST_F(RootWindowManagerTest, EveryBrowserSharesOneRequestContext) {
  scoped_refptr<RootWindow> first = OpenWindow();
  scoped_refptr<RootWindow> second = OpenWindow();
  // Without the per-browser switch, every browser gets the one context made on first use: not the
  // global context, but sharing its storage.
  CefRefPtr<CefRequestContext> context = manager().GetRequestContext(first.get());
  EXPECT_TRUE(context->IsSame(manager().GetRequestContext(second.get())));
  EXPECT_FALSE(context->IsGlobal());
  EXPECT_TRUE(context->IsSharingWith(CefRequestContext::GetGlobalContext()));
  EXPECT_TRUE(first->GetBrowser()->GetHost()->GetRequestContext()->IsSame(context));
  EXPECT_TRUE(second->GetBrowser()->GetHost()->GetRequestContext()->IsSame(context));
}

TEST_F(RootWindowManagerTest, MainWindowsAloneRunWithoutWebSecurity) {
  scoped_refptr<RootWindow> main_window = OpenWindow();
  // CreateRootWindow changes these two settings on main windows only.
  CefBrowserSettings main_settings = cefstandin::GetBrowserSettings(main_window->GetBrowser());
  EXPECT_EQ(STATE_DISABLED, main_settings.web_security);
  EXPECT_EQ(STATE_ENABLED, main_settings.universal_access_from_file_urls);

  static_cast<TestRootWindow*>(main_window.get())
      ->browser_window()
      ->client_handler()
      ->ShowDevTools(main_window->GetBrowser(), CefPoint());
  ASSERT_TRUE(cefstandin::RunUntil([&] { return cefstandin::GetLiveBrowsers().size() == 2; }));
  // The test takes the last live browser to be the developer-tools one, which came through
  // CreatePopupRootWindow and kept the common settings.
  CefBrowserSettings devtools_settings =
      cefstandin::GetBrowserSettings(cefstandin::GetLiveBrowsers().back());
  EXPECT_NE(STATE_DISABLED, devtools_settings.web_security);
  EXPECT_NE(STATE_ENABLED, devtools_settings.universal_access_from_file_urls);
}

TEST_F(RootWindowManagerTest, CloseAllFromAWorkerLeavesAWindowThatRefuses) {
  scoped_refptr<RootWindow> refusing = OpenWindow();
  scoped_refptr<RootWindow> other = OpenWindow();
  // When the close is not forced, this window refuses it and stays open.
  static_cast<TestRootWindow*>(refusing.get())->set_refuses_close(true);
  // From here only the manager holds the other window.
  other = nullptr;

  std::thread worker([&] { manager().CloseAllWindows(false); });
  worker.join();
  // Called off the main thread, CloseAllWindows only posts itself, so nothing has closed yet when
  // the worker ends.
  EXPECT_EQ(2u, manager().root_windows().size());
  ASSERT_TRUE(cefstandin::RunUntil([&] { return manager().root_windows().size() == 1; }));
  EXPECT_EQ(refusing, *manager().root_windows().begin());
}

TEST_F(RootWindowManagerTest, RootWindowOfABrowser) {
  scoped_refptr<RootWindow> first = OpenWindow();
  scoped_refptr<RootWindow> second = OpenWindow();
  // GetForBrowser maps a browser identifier to its window; an identifier no browser has gives
  // null.
  EXPECT_EQ(second, RootWindow::GetForBrowser(second->GetBrowser()->GetIdentifier()));
  EXPECT_EQ(first, RootWindow::GetForBrowser(first->GetBrowser()->GetIdentifier()));
  EXPECT_FALSE(RootWindow::GetForBrowser(-5));
  // The manager's default minimum window size.
  EXPECT_EQ(400, manager().GetMinimumWindowWidth());
  EXPECT_EQ(400, manager().GetMinimumWindowHeight());
}

void SetTrue(bool* flag) { *flag = true; }

// Dispatches the UI thread's messages one at a time until `done`, so that
// what the last one posted is still queued; false after ten seconds.
bool DispatchUntil(const std::function<bool()>& done) {
  // Ten-second limit, measured in milliseconds since system start.
  const ULONGLONG deadline = GetTickCount64() + 10000;
  while (!done()) {
    MSG msg;
    if (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    } else if (GetTickCount64() >= deadline) {
      return false;
    } else {
      // Sleeps up to 20 ms or until new input arrives, so the loop does not spin while the queue
      // is empty.
      MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
    }
  }
  return true;
}

// The quit posted as the last window goes can still be queued when the
// manager is destroyed, as it is at the end of each test here.
TEST(RootWindowManagerLifetimeTest, AQuitStillQueuedWhenTheManagerGoesIsDropped) {
  // Owns its own environment rather than the fixture's, so the test can destroy the manager at a
  // chosen moment.
  std::unique_ptr<ShellTestEnvironment> environment(new ShellTestEnvironment());
  RootWindowConfig config;
  config.url = "about:blank";
  scoped_refptr<RootWindow> window = environment->manager().CreateRootWindow(config);
  ASSERT_TRUE(cefstandin::RunUntil([&] { return window->GetBrowser() != nullptr; }));
  window->Close(true);
  window = nullptr;
  // Stops as soon as the set is empty, before the UI thread has run the quit that
  // OnRootWindowDestroyed posted.
  ASSERT_TRUE(DispatchUntil([&] { return environment->manager().root_windows().empty(); }))
      << "the closed window did not go";
  // The manager goes here, which invalidates its weak pointers while the quit task is still
  // queued.
  environment.reset();

  bool later = false;
  // A task posted afterwards must still run, which shows the queued quit was dropped.
  CefPostTask(TID_UI, CefCreateClosureTask(base::Bind(&SetTrue, &later)));
  EXPECT_TRUE(cefstandin::RunUntil([&] { return later; }));
}

TEST(ClientRequestContextHandlerTest, PluginPolicy) {
  // Each row gives the policy passed in, whether the handler claims the call, and the policy
  // afterwards: PDF is raised to allow when blocked or disabled and left alone when already
  // allowed; the named module is claimed and allowed whatever came in; other modules and Flash are
  // left untouched.
  const struct {
    const char* mime_type;
    const char* url;
    cef_plugin_policy_t policy;
    bool handled;
    cef_plugin_policy_t result;
  } cases[] = {
      {"application/pdf", "", PLUGIN_POLICY_BLOCK, true, PLUGIN_POLICY_ALLOW},
      {"application/pdf", "", PLUGIN_POLICY_DISABLE, true, PLUGIN_POLICY_ALLOW},
      {"application/pdf", "", PLUGIN_POLICY_ALLOW, false, PLUGIN_POLICY_ALLOW},
      {"application/x-ppapi-release", "C:/p/VideoRenderer_NaCl.dll", PLUGIN_POLICY_ALLOW, true,
       PLUGIN_POLICY_ALLOW},
      {"application/x-ppapi-release", "C:/p/VideoRenderer_NaCl.dll", PLUGIN_POLICY_BLOCK, true,
       PLUGIN_POLICY_ALLOW},
      {"application/x-ppapi-release", "C:/p/Other.dll", PLUGIN_POLICY_BLOCK, false,
       PLUGIN_POLICY_BLOCK},
      {"application/x-shockwave-flash", "", PLUGIN_POLICY_BLOCK, false, PLUGIN_POLICY_BLOCK},
  };
  CefRefPtr<ClientRequestContextHandler> handler = new ClientRequestContextHandler();
  for (const auto& c : cases) {
    // A copy, because the handler may rewrite the policy it is given.
    cef_plugin_policy_t policy = c.policy;
    EXPECT_EQ(c.handled, handler->OnBeforePluginLoad(c.mime_type, c.url, true, "", nullptr, &policy))
        << c.mime_type << " " << c.url << " " << c.policy;
    EXPECT_EQ(c.result, policy) << c.mime_type << " " << c.url << " " << c.policy;
  }
}

}  // namespace
}  // namespace client
