/*
 * Tests FitToDisplay against a table of requests on two side-by-side displays. It also tests the
 * runner against a real top-level popup window holding a child browser. The fixture creates the
 * window and browser, then spins RunUntil until OnAfterCreated has handed over the browser. On
 * teardown it force-closes the browser and waits for OnBeforeClose before destroying the window.
 * Calls made on the test thread are checked right after they return. A call from a worker thread
 * shows its effect only after RunUntil has pumped the loop.
 */
#include "CEF_Container/browser/window_test_runner_win.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <thread>

#include "CEF_Container/shared/browser/main_message_loop_std.h"
#include "include/cef_browser_host.h"
#include "include/cef_client.h"
#include "include/cef_life_span_handler.h"
#include "standins/cef/testing/browser_test_hooks.h"
#include "standins/cef/testing/cef_test_runtime.h"

namespace client {
namespace window_test {
namespace {

// A namespace-scope initialiser runs before any test. It picks the in-process renderer mode and
// only then installs the test runtime.
const bool kRuntime = [] {
  cefstandin::SetRendererMode(cefstandin::RendererHost::kInProcess);
  cefstandin::InstallCefTestRuntime(nullptr);
  return true;
}();

// RECT has no equality operator, so the fields are compared one by one.
bool SameRect(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

TEST(WindowTestRunnerWinTest, FitToDisplay) {
  const RECT kFirst = {0, 0, 1920, 1040};
  // The second display starts at x = 1920, so its cases check that offsets are added to the
  // display origin.
  const RECT kSecond = {1920, 0, 3200, 1024};
  // Case two: width 5000 is cut to 1920, and 100+1920 >= 1920 moves x to 0. Case six: x = -10+1920
  // is raised to 1920, both 99s become 100, and y = 2000 is pulled back to 1024-100 = 924.
  struct Case {
    RECT display;
    int x, y, width, height;
    RECT expected;  // left, top, right, bottom
  } cases[] = {
      {kFirst, -50, -50, 50, 50, {0, 0, 100, 100}},
      {kFirst, 100, 100, 5000, 500, {0, 100, 1920, 600}},
      {kFirst, 1900, 1000, 300, 200, {1620, 840, 1920, 1040}},
      {kFirst, 0, 0, 1920, 1040, {0, 0, 1920, 1040}},
      {kSecond, 10, 10, 400, 300, {1930, 10, 2330, 310}},
      {kSecond, -10, 2000, 99, 99, {1920, 924, 2020, 1024}},
  };
  for (const Case& c : cases) {
    RECT fitted = FitToDisplay(c.display, c.x, c.y, c.width, c.height);
    EXPECT_TRUE(SameRect(c.expected, fitted))
        << c.x << "," << c.y << " " << c.width << "x" << c.height << " gave " << fitted.left
        << "," << fitted.top << "-" << fitted.right << "," << fitted.bottom;
  }
}

// Records the browser from OnAfterCreated and sets closed in OnBeforeClose; the fixture polls both
// with RunUntil. GetLifeSpanHandler returns this object, so it receives its own life-span
// callbacks.
class Client : public CefClient, public CefLifeSpanHandler {
 public:
  CefRefPtr<CefLifeSpanHandler> GetLifeSpanHandler() override { return this; }
  void OnAfterCreated(CefRefPtr<CefBrowser> created) override { browser = created; }
  void OnBeforeClose(CefRefPtr<CefBrowser>) override { closed = true; }

  CefRefPtr<CefBrowser> browser;
  bool closed = false;
  IMPLEMENT_REFCOUNTING(Client);
};

// A top-level window with a browser inside, as a root window has.
class WindowTestRunnerWinBrowserTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // No caption, so no minimum tracking size gets in the way of small sizes.
    top_ = CreateWindowExW(0, L"STATIC", L"Runner test", WS_POPUP, 100, 100, 400,
                           300, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(nullptr, top_);
    ShowWindow(top_, SW_SHOWNORMAL);
    // The browser is a child filling the popup's client area, so GetRootHwnd on it resolves to
    // top_.
    CefWindowInfo info;
    info.SetAsChild(top_, RECT{0, 0, 400, 300});
    ASSERT_TRUE(CefBrowserHost::CreateBrowser(info, client_.get(), "about:blank",
                                              CefBrowserSettings(), nullptr, nullptr));
    // CreateBrowser only starts creation; tests need client_->browser set, and setup fails if it
    // never arrives.
    ASSERT_TRUE(cefstandin::RunUntil([this] { return client_->browser != nullptr; }));
  }

  void TearDown() override {
    if (client_->browser)
      client_->browser->GetHost()->CloseBrowser(true);
    // Waits for OnBeforeClose so the browser is gone before its parent window is destroyed.
    cefstandin::RunUntil([this] { return client_->closed; });
    DestroyWindow(top_);
  }

  UINT ShowCommand() {
    WINDOWPLACEMENT placement = {};
    placement.length = sizeof(placement);
    GetWindowPlacement(top_, &placement);
    return placement.showCmd;
  }

  // Members are built in declaration order, so the loop exists before the runner or the browser is
  // used.
  MainMessageLoopStd loop_;
  WindowTestRunnerWin runner_;
  CefRefPtr<Client> client_ = new Client();
  HWND top_ = nullptr;
};

// The second Maximize finds the window already maximised and restores it; the same holds for
// Minimize. Restore after Maximize also ends in SW_SHOWNORMAL.
TEST_F(WindowTestRunnerWinBrowserTest, MaximizeAndMinimizeToggle) {
  runner_.Maximize(client_->browser);
  EXPECT_EQ(static_cast<UINT>(SW_SHOWMAXIMIZED), ShowCommand());
  runner_.Maximize(client_->browser);
  EXPECT_EQ(static_cast<UINT>(SW_SHOWNORMAL), ShowCommand());

  runner_.Minimize(client_->browser);
  EXPECT_EQ(static_cast<UINT>(SW_SHOWMINIMIZED), ShowCommand());
  runner_.Minimize(client_->browser);
  EXPECT_EQ(static_cast<UINT>(SW_SHOWNORMAL), ShowCommand());

  runner_.Maximize(client_->browser);
  runner_.Restore(client_->browser);
  EXPECT_EQ(static_cast<UINT>(SW_SHOWNORMAL), ShowCommand());
}

TEST_F(WindowTestRunnerWinBrowserTest, SetPositionFitsTheWindowToItsDisplay) {
  MONITORINFO monitor = {};
  monitor.cbSize = sizeof(monitor);
  GetMonitorInfoW(MonitorFromWindow(top_, MONITOR_DEFAULTTONEAREST), &monitor);
  const RECT& work = monitor.rcWork;

  // FitToDisplay turns (-50,-50,50,50) into the work area's top-left corner with the 100 x 100
  // minimum size.
  runner_.SetPosition(client_->browser, -50, -50, 50, 50);
  RECT bounds;
  GetWindowRect(top_, &bounds);
  EXPECT_TRUE(SameRect(RECT{work.left, work.top, work.left + 100, work.top + 100}, bounds))
      << bounds.left << "," << bounds.top << "-" << bounds.right << "," << bounds.bottom;

  // A maximised window is restored at the new position.
  runner_.Maximize(client_->browser);
  // The window is maximised here, so SetPosition goes through the placement branch; only the
  // resulting state and size are checked, not the position.
  runner_.SetPosition(client_->browser, 20, 30, 300, 200);
  EXPECT_EQ(static_cast<UINT>(SW_SHOWNORMAL), ShowCommand());
  GetWindowRect(top_, &bounds);
  EXPECT_EQ(300, bounds.right - bounds.left);
  EXPECT_EQ(200, bounds.bottom - bounds.top);
}

TEST_F(WindowTestRunnerWinBrowserTest, CallsFromOtherThreadsRunOnTheMainThread) {
  // The worker thread is not the main thread, so Maximize only posts the task.
  std::thread worker([this] { runner_.Maximize(client_->browser); });
  worker.join();
  // Right after join the task has not run yet; RunUntil then pumps the loop until the window is
  // maximised.
  EXPECT_NE(static_cast<UINT>(SW_SHOWMAXIMIZED), ShowCommand());
  EXPECT_TRUE(cefstandin::RunUntil(
      [this] { return ShowCommand() == static_cast<UINT>(SW_SHOWMAXIMIZED); }));
}

}  // namespace
}  // namespace window_test
}  // namespace client
