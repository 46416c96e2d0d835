/*
 * Tests the windowed browser window against the shell test runtime, using real Win32 windows. It
 * covers the handler choice for each start URL and checks that every operation is a no-op before a
 * browser exists. It checks that Hide shrinks the child rather than hiding it, and that SetBounds
 * restores it, through to close. It also checks that popup configuration zeroes the bounds and
 * parents the popup to the temporary window without touching the settings.
 */
#include "CEF_Container/browser/browser_window_std_win.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <memory>

#include "CEF_Container/browser/generic_browser_handler_win.h"
#include "CEF_Container/browser/testing/shell_test_doubles.h"
#include "standins/cef/testing/browser_test_hooks.h"
#include "standins/cef/testing/cef_test_runtime.h"

namespace client {
namespace {

// Evaluated during static initialization, so the runtime is installed before any test runs.
const bool kRuntime = client::InstallShellTestRuntime();

// Records the last browser and title and counts closing and destroyed calls, so the tests can wait
// on them.
class RecordingWindowDelegate : public BrowserWindow::Delegate {
 public:
  void OnBrowserCreated(CefRefPtr<CefBrowser> browser) override { created = browser; }
  void OnBrowserWindowClosing() override { ++closing; }
  void OnBrowserWindowDestroyed() override { ++destroyed; }
  void OnSetAddress(const std::string& /*url*/) override {}
  void OnSetTitle(const std::string& title) override { this->title = title; }
  void OnSetFullscreen(bool /*fullscreen*/) override {}
  void OnAutoResize(const CefSize& /*new_size*/) override {}
  void OnSetLoadingState(bool /*isLoading*/, bool /*canGoBack*/, bool /*canGoForward*/) override {}
  void OnSetDraggableRegions(const std::vector<CefDraggableRegion>& /*regions*/) override {}

  CefRefPtr<CefBrowser> created;
  std::string title;
  int closing = 0;
  int destroyed = 0;
};

// A top-level 400 by 300 window; passing WS_EX_NOACTIVATE lets a test check that the child
// inherits it.
HWND CreateParent(DWORD ex_style) {
  return CreateWindowExW(ex_style, L"STATIC", L"", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, 0, 0,
                         400, 300, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
}

// Outer size from GetWindowRect, so a shrunk window reads 0 by 0.
SIZE WindowSize(HWND hwnd) {
  RECT rect = {};
  GetWindowRect(hwnd, &rect);
  return {rect.right - rect.left, rect.bottom - rect.top};
}

class BrowserWindowStdWinTest : public ::testing::Test {
 protected:
  ShellTestEnvironment environment_;
  RecordingWindowDelegate delegate_;
};

TEST_F(BrowserWindowStdWinTest, HttpStartUrlsGetTheTimelineController) {
  // Uppercase "HTTP" is expected to pick the timeline handler, while "https", empty and other
  // schemes get the generic one.
  const struct {
    const char* url;
    bool timeline;
  } cases[] = {{"http://editor/index.html", true}, {"http://x.y/", true},
               {"HTTP://editor/", true},           {"", false},
               {"https://a/", false},              {"local://x", false},
               {"about:blank", false}};
  for (const auto& c : cases) {
    BrowserWindowStdWin window(&delegate_, c.url);
    CefRefPtr<ClientHandler> handler = window.client_handler();
    // Exactly one of the two handler types must match, and the start URL must pass through
    // unchanged.
    EXPECT_EQ(c.timeline, dynamic_cast<TestTimelineHandler*>(handler.get()) != nullptr) << c.url;
    EXPECT_EQ(!c.timeline,
              dynamic_cast<vexatimeline::GenericBrowserHandlerWin*>(handler.get()) != nullptr)
        << c.url;
    EXPECT_EQ(c.url, handler->startup_url());
  }
}

TEST_F(BrowserWindowStdWinTest, NothingHappensBeforeTheBrowserExists) {
  BrowserWindowStdWin window(&delegate_, "about:blank");
  HWND parent = CreateParent(0);
  // With no browser, every call below must return without effect.
  EXPECT_EQ(nullptr, window.GetWindowHandle());
  window.Show();
  window.Hide();
  window.SetBounds(1, 2, 3, 4);
  window.ShowPopup(parent, 1, 2, 3, 4);
  window.SetFocus(true);
  EXPECT_FALSE(window.GetBrowser());
  EXPECT_FALSE(window.IsClosing());
  EXPECT_EQ(1.0f, window.GetDeviceScaleFactor());
  DestroyWindow(parent);
}

TEST_F(BrowserWindowStdWinTest, HideShrinksTheChildAndSetBoundsRestoresIt) {
  std::unique_ptr<BrowserWindowStdWin> window(new BrowserWindowStdWin(&delegate_, "about:blank"));
  HWND parent = CreateParent(WS_EX_NOACTIVATE);
  window->CreateBrowser(parent, CefRect(5, 6, 200, 100), CefBrowserSettings(), nullptr, nullptr);
  // Pumps the runtime until OnBrowserCreated has fired.
  ASSERT_TRUE(cefstandin::RunUntil([&] { return delegate_.created != nullptr; }));
  HWND child = window->GetWindowHandle();
  ASSERT_TRUE(child);
  EXPECT_EQ(parent, GetParent(child));
  // Inherited from the parent made with WS_EX_NOACTIVATE.
  EXPECT_TRUE(GetWindowLongPtrW(child, GWL_EXSTYLE) & WS_EX_NOACTIVATE);
  EXPECT_TRUE(GetWindowLongPtrW(child, GWL_STYLE) & WS_CHILD);
  EXPECT_EQ(200, WindowSize(child).cx);

  window->Hide();
  EXPECT_EQ(0, WindowSize(child).cx);
  EXPECT_EQ(0, WindowSize(child).cy);
  // Shrunk to 0 by 0 but still WS_VISIBLE, which is why the Show that follows leaves it at zero.
  EXPECT_TRUE(GetWindowLongPtrW(child, GWL_STYLE) & WS_VISIBLE);
  window->Show();
  EXPECT_EQ(0, WindowSize(child).cx);
  window->SetBounds(10, 10, 150, 80);
  EXPECT_EQ(150, WindowSize(child).cx);
  EXPECT_EQ(80, WindowSize(child).cy);

  // Closing: DoClose marks it, the parent's WM_CLOSE destroys both windows.
  window->GetBrowser()->GetHost()->CloseBrowser(false);
  ASSERT_TRUE(cefstandin::RunUntil([&] { return delegate_.destroyed == 1; }));
  // Closing fires exactly once before destroyed; the browser is then cleared and the parent is
  // gone.
  EXPECT_EQ(1, delegate_.closing);
  EXPECT_TRUE(window->IsClosing());
  EXPECT_FALSE(window->GetBrowser());
  EXPECT_FALSE(IsWindow(parent));
}

TEST_F(BrowserWindowStdWinTest, PopupConfigParentsToTheTemporaryWindowWithoutActivation) {
  BrowserWindowStdWin window(&delegate_, "");
  HWND temp = CreateParent(0);
  CefWindowInfo info;
  // Nonzero bounds that the call must reset to 0.
  info.x = info.y = info.width = info.height = 50;
  CefRefPtr<CefClient> client;
  CefBrowserSettings settings;
  settings.web_security = STATE_DISABLED;
  window.GetPopupConfig(temp, info, client, settings);
  EXPECT_EQ(temp, info.parent_window);
  EXPECT_EQ(0, info.x + info.y + info.width + info.height);
  EXPECT_TRUE(info.style & WS_CHILD);
  EXPECT_TRUE(info.ex_style & WS_EX_NOACTIVATE);
  EXPECT_EQ(window.client_handler().get(), client.get());
  // The settings are passed through untouched.
  EXPECT_EQ(STATE_DISABLED, settings.web_security);
  DestroyWindow(temp);
}

}  // namespace
}  // namespace client
