/*
 * Drives main and popup root windows through real Win32 messages and checks what the header
 * promises: a frameless main window created one pixel short that grows a pixel per Show, the
 * manager's minimum size, hit testing of edges and draggable regions in both the root window and
 * the browser's child, DPI moves, title and fullscreen, the document hand-over by WM_COPYDATA, and
 * closing through the document controller. Windows come from a RecordingManager owned by the
 * fixture's environment, and the loop is pumped with RunUntil. The fixture's destructor
 * force-closes everything and waits until no root window or live browser remains, so no test
 * leaves a browser for the next.
 */
#include "CEF_Container/browser/root_window_win.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "CEF_Container/browser/frameless_window_win.h"
#include "CEF_Container/browser/testing/shell_test_doubles.h"
#include "include/base/cef_bind.h"
#include "include/wrapper/cef_closure_task.h"
#include "platform/raw_files_for_tests.h"
#include "standins/cef/testing/browser_test_hooks.h"
#include "standins/cef/testing/cef_test_runtime.h"
#include "standins/cef/testing/loopback_http_server.h"
#include "storage/scratch_folder_for_tests.h"

namespace client {
namespace {

// Runs during static initialisation, before any test; the value is kept only so that the call
// happens.
const bool kRuntime = client::InstallShellTestRuntime();

// The title the /document page serves; the title test waits for the window text to match it.
const char kPageTitle[] = "Doc - Vexa Timeline";

// Keeps main windows at least 700 x 300, as the program's manager does,
// and counts each window's destruction reports (by address: a test holds
// the windows it counts).
class RecordingManager : public RootWindowManager {
 public:
  int GetMinimumWindowWidth() override { return 700; }
  int GetMinimumWindowHeight() override { return 300; }
  // Counts first, then lets the base manager drop the window, which is what RunUntilDestroyed
  // waits for.
  void OnRootWindowDestroyed(RootWindow* root_window) override {
    ++destroyed[root_window];
    RootWindowManager::OnRootWindowDestroyed(root_window);
  }

  std::map<RootWindow*, int> destroyed;
};

std::string ToString(const RECT& rect) {
  return std::to_string(rect.left) + "," + std::to_string(rect.top) + "," +
         std::to_string(rect.right) + "," + std::to_string(rect.bottom);
}

RECT WindowRect(HWND hwnd) {
  RECT rect = {};
  GetWindowRect(hwnd, &rect);
  return rect;
}

RECT ClientRect(HWND hwnd) {
  RECT rect = {};
  GetClientRect(hwnd, &rect);
  return rect;
}

RECT ClientScreenRect(HWND hwnd) {
  RECT rect = ClientRect(hwnd);
  MapWindowPoints(hwnd, nullptr, reinterpret_cast<POINT*>(&rect), 2);
  return rect;
}

std::wstring WindowText(HWND hwnd) {
  wchar_t text[256] = {};
  GetWindowTextW(hwnd, text, 256);
  return text;
}

// Coordinates are in screen pixels, packed as WM_NCHITTEST expects; the result is whatever the
// window procedure answers.
LRESULT HitTest(HWND hwnd, int screen_x, int screen_y) {
  return SendMessageW(hwnd, WM_NCHITTEST, 0, MAKELPARAM(screen_x, screen_y));
}

// Pre-filled with 1 x 1, so a window whose handler leaves the minimum alone reads back 1, which is
// how the popup case sees that no minimum was applied.
POINT MinimumTrackingSize(HWND hwnd) {
  MINMAXINFO info = {};
  info.ptMinTrackSize = {1, 1};
  SendMessageW(hwnd, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
  return info.ptMinTrackSize;
}

// Null when the browser's client is not the test's document handler, as for the about:blank
// windows that the close cases open.
TestTimelineHandler* ControllerOf(const scoped_refptr<RootWindow>& window) {
  return dynamic_cast<TestTimelineHandler*>(window->GetBrowser()->GetHost()->GetClient().get());
}

void SetFlag(bool* flag) { *flag = true; }

class RootWindowWinTest : public ::testing::Test {
 protected:
  // manager_ is declared before environment_, so it is set before the environment takes ownership
  // of it; from then on the environment deletes it, never the fixture.
  RootWindowWinTest()
      : manager_(new RecordingManager()),
        environment_(std::unique_ptr<RootWindowManager>(manager_)) {
    UseWin32RootWindows(true);
    // The page holds nothing but kPageTitle in its title element.
    server_.SetRoute("/document", [](const cefstandin::LoopbackRequest&) {
      cefstandin::LoopbackResponse response;
      response.headers = {{"Content-Type", "text/html"}};
      response.body = std::string("<html><head><title>") + kPageTitle + "</title></head></html>";
      return response;
    });
    server_.Start();
  }

  ~RootWindowWinTest() override {
    // Forced, so a controller that answers no cannot keep a window open past the test.
    manager_->CloseAllWindows(true);
    cefstandin::RunUntil([&] {
      return manager_->root_windows().empty() && cefstandin::GetLiveBrowsers().empty();
    });
    UseWin32RootWindows(false);
  }

  // Outer bounds of 800 x 500 at (40, 40); the creation test shows that the window first comes out
  // at 799 x 499.
  static RootWindowConfig MainWindowConfig(const std::string& url) {
    RootWindowConfig config;
    config.url = url;
    config.bounds = CefRect(40, 40, 800, 500);
    return config;
  }

  // A main window at (40, 40) of 800 x 500 whose browser exists.
  scoped_refptr<RootWindow> OpenWindow(const std::string& url) {
    scoped_refptr<RootWindow> window = manager_->CreateRootWindow(MainWindowConfig(url));
    // Waits only for the browser; the native window already exists when CreateRootWindow returns,
    // as the hidden-window test relies on.
    EXPECT_TRUE(cefstandin::RunUntil([&] { return window->GetBrowser() != nullptr; }));
    return window;
  }

  // A main window whose handler is the test's document controller.
  scoped_refptr<RootWindow> OpenDocumentWindow() { return OpenWindow(server_.Url("/document")); }

  // The developer-tools popup of `window`, once it has its own window.
  scoped_refptr<RootWindow> OpenDevToolsOf(const scoped_refptr<RootWindow>& window) {
    CefRefPtr<CefBrowser> browser = window->GetBrowser();
    // The popup then shows up among the manager's root windows.
    static_cast<ClientHandler*>(browser->GetHost()->GetClient().get())
        ->ShowDevTools(browser, CefPoint());
    scoped_refptr<RootWindow> popup;
    EXPECT_TRUE(cefstandin::RunUntil([&] {
      // Any other window that has a native handle counts; a popup still waiting for its window is
      // skipped until it has one.
      for (const scoped_refptr<RootWindow>& open : manager_->root_windows())
        if (open != window && open->GetWindowHandle()) popup = open;
      return popup != nullptr;
    }));
    return popup;
  }

  // Runs what was posted to the main thread so far, window messages too.
  void RunPostedWork() {
    bool done = false;
    // Work on the main thread runs in posting order, so once this flag is set, whatever was queued
    // before it, such as the WM_CLOSE that Close(false) posts, has been handled.
    environment_.loop().PostTask(CefCreateClosureTask(base::Bind(&SetFlag, &done)));
    EXPECT_TRUE(cefstandin::RunUntil([&] { return done; }));
  }

  // Until the manager has dropped the window: both the window and its
  // browser are gone.
  bool RunUntilDestroyed(const scoped_refptr<RootWindow>& window) {
    return cefstandin::RunUntil([&] { return manager_->root_windows().count(window) == 0; });
  }

  RecordingManager* manager_;
  ShellTestEnvironment environment_;
  cefstandin::LoopbackHttpServer server_;
};

TEST_F(RootWindowWinTest, AMainWindowIsCreatedOnePixelSmallerAndEachShowAddsOne) {
  RootWindowConfig config = MainWindowConfig("about:blank");
  config.initially_hidden = true;
  scoped_refptr<RootWindow> window = manager_->CreateRootWindow(config);
  HWND hwnd = window->GetWindowHandle();
  ASSERT_TRUE(hwnd);

  wchar_t class_name[64] = {};
  GetClassNameW(hwnd, class_name, 64);
  EXPECT_STREQ(L"VEXATIMELINE3", class_name);
  EXPECT_EQ(L"Vexa Timeline", WindowText(hwnd));
  const LONG_PTR style = GetWindowLongPtrW(hwnd, GWL_STYLE);
  // Both bits must be set: WS_POPUP drops the system caption, and WS_THICKFRAME keeps the resize
  // edges.
  EXPECT_EQ(static_cast<LONG_PTR>(WS_POPUP | WS_THICKFRAME), style & (WS_POPUP | WS_THICKFRAME));
  EXPECT_TRUE(GetWindowLongPtrW(hwnd, GWL_EXSTYLE) & WS_EX_APPWINDOW);

  // Created hidden at 799 x 499, one pixel short in each direction of the 800 x 500 asked for.
  EXPECT_EQ("40,40,839,539", ToString(WindowRect(hwnd)));
  // First Show: 839 + 1 = 840 and 539 + 1 = 540, the size that was asked for.
  window->Show(RootWindow::ShowNormal);
  EXPECT_EQ("40,40,840,540", ToString(WindowRect(hwnd)));
  // No system frame: the whole window is client area.
  EXPECT_EQ("0,0,800,500", ToString(ClientRect(hwnd)));
  // Each Show adds a pixel, so a second one overshoots to 801 x 501.
  window->Show(RootWindow::ShowNormal);
  EXPECT_EQ("40,40,841,541", ToString(WindowRect(hwnd)));

  // The browser fills the client area.
  ASSERT_TRUE(cefstandin::RunUntil([&] { return window->GetBrowser() != nullptr; }));
  HWND browser_hwnd = window->GetBrowser()->GetHost()->GetWindowHandle();
  EXPECT_EQ(hwnd, GetParent(browser_hwnd));
  // The browser's child follows the root window's latest size, extra pixel included.
  EXPECT_EQ("0,0,801,501", ToString(ClientRect(browser_hwnd)));
}

TEST_F(RootWindowWinTest, AWindowCreatedMaximisedFillsTheWorkArea) {
  RootWindowConfig config = MainWindowConfig("about:blank");
  config.initially_maximized = true;
  scoped_refptr<RootWindow> window = manager_->CreateRootWindow(config);
  HWND hwnd = window->GetWindowHandle();
  EXPECT_TRUE(IsZoomed(hwnd));
  ASSERT_TRUE(cefstandin::RunUntil([&] { return window->GetBrowser() != nullptr; }));

  MONITORINFO monitor = {};
  monitor.cbSize = sizeof(monitor);
  GetMonitorInfoW(MonitorFromWindow(hwnd, MONITOR_DEFAULTTONEAREST), &monitor);
  // The client area, not the outer rectangle, must match the work area: without a system frame the
  // whole window is client area.
  EXPECT_EQ(ToString(monitor.rcWork), ToString(ClientScreenRect(hwnd)));
}

TEST_F(RootWindowWinTest, MainWindowsKeepTheManagersMinimumSizeAndPopupsNone) {
  scoped_refptr<RootWindow> window = OpenWindow("about:blank");
  HWND hwnd = window->GetWindowHandle();
  const POINT minimum = MinimumTrackingSize(hwnd);
  EXPECT_EQ(700, minimum.x);
  EXPECT_EQ(300, minimum.y);
  // 200 x 100 is asked for and clamped to the 700 x 300 minimum, giving 40,40,740,340.
  SetWindowPos(hwnd, nullptr, 0, 0, 200, 100, SWP_NOMOVE | SWP_NOZORDER);
  EXPECT_EQ("40,40,740,340", ToString(WindowRect(hwnd)));

  scoped_refptr<RootWindow> popup = OpenDevToolsOf(window);
  ASSERT_TRUE(popup);
  HWND popup_hwnd = popup->GetWindowHandle();
  // Still the pre-filled 1: nothing raised the popup's minimum.
  EXPECT_EQ(1, MinimumTrackingSize(popup_hwnd).x);
  // Popups keep a normal frame, so WS_POPUP is clear.
  EXPECT_EQ(0, GetWindowLongPtrW(popup_hwnd, GWL_STYLE) & WS_POPUP);
  // With no minimum, the 300 x 200 request is taken as given.
  SetWindowPos(popup_hwnd, nullptr, 10, 10, 300, 200, SWP_NOZORDER);
  EXPECT_EQ("10,10,310,210", ToString(WindowRect(popup_hwnd)));
}

TEST_F(RootWindowWinTest, HandOverOpensTheTextUpToItsZeroWithinCbData) {
  ScratchFolder folder;
  const std::string path = folder / "a.vexa";
  WriteRawFile(path, "document");
  scoped_refptr<RootWindow> window = OpenDocumentWindow();
  TestTimelineHandler* controller = ControllerOf(window);
  ASSERT_TRUE(controller);

  // As a second start sends it: the path and its zero.
  const std::string terminated = path + std::string("\0junk", 5);
  const std::string unterminated = path + "junk";
  const DWORD path_size = static_cast<DWORD>(path.size());
  // path_size + 1 covers the path and its zero, and path_size + 5 reaches into the junk after the
  // zero. path_size on the unterminated text ends just before the junk, so the receiver must stop
  // at cbData even without a zero. 21 is the missing path's 20 characters plus its zero.
  const struct {
    const char* name;
    const void* data;
    DWORD size;
    bool opens;
  } cases[] = {
      {"zero last", terminated.data(), path_size + 1, true},
      {"junk after the zero", terminated.data(), path_size + 5, true},
      {"no zero within cbData", unterminated.data(), path_size, true},
      {"cbData 0", terminated.data(), 0, false},
      {"no data", nullptr, path_size + 1, false},
      {"missing file", "C:/no/such/file.vexa", 21, false},
  };
  for (const auto& c : cases) {
    controller->set_document_path("");
    // Counted before each send, so each case checks only the opens it caused.
    const size_t opened = controller->opened_files().size();
    COPYDATASTRUCT copy = {};
    // A nonzero dwData, which the receiver ignores.
    copy.dwData = 7;
    copy.cbData = c.size;
    copy.lpData = const_cast<void*>(c.data);
    // WM_COPYDATA answers 0 in every case, whether or not a file opened.
    EXPECT_EQ(0, SendMessageW(window->GetWindowHandle(), WM_COPYDATA, 0,
                              reinterpret_cast<LPARAM>(&copy)))
        << c.name;
    if (c.opens) {
      ASSERT_EQ(opened + 1, controller->opened_files().size()) << c.name;
      // What opens is the text up to the zero or the end of cbData, never the junk.
      EXPECT_EQ(path, controller->opened_files().back()) << c.name;
    } else {
      EXPECT_EQ(opened, controller->opened_files().size()) << c.name;
    }
  }
}

TEST_F(RootWindowWinTest, CloseAsksTheDocumentControllerBeforeTheBrowserCloses) {
  const struct {
    const char* name;
    bool has_controller;
    bool answer;
    bool closes;
  } cases[] = {
      {"kept by the controller", true, false, false},
      // The browser's own WM_CLOSE that follows must not ask again: a
      // second yes would only ask the closing browser to close once more.
      {"let go by the controller", true, true, true},
      {"no controller", false, false, true},
  };
  // Held to the end, so that no later window takes an earlier one's address.
  std::vector<scoped_refptr<RootWindow>> windows;
  for (const auto& c : cases) {
    scoped_refptr<RootWindow> window =
        c.has_controller ? OpenDocumentWindow() : OpenWindow("about:blank");
    windows.push_back(window);
    TestTimelineHandler* controller = ControllerOf(window);
    ASSERT_EQ(c.has_controller, controller != nullptr) << c.name;
    // Only the document controller is asked; an about:blank window has none and closes at once.
    if (controller) controller->set_prompt_answer(c.answer);
    HWND hwnd = window->GetWindowHandle();

    // Sent, not posted, so the controller answers before SendMessageW returns; the close itself
    // finishes later, once the browser is gone.
    EXPECT_EQ(0, SendMessageW(hwnd, WM_CLOSE, 0, 0)) << c.name;
    if (c.closes) {
      ASSERT_TRUE(RunUntilDestroyed(window)) << c.name;
      EXPECT_FALSE(IsWindow(hwnd)) << c.name;
      // Exactly one destruction report per window.
      EXPECT_EQ(1, manager_->destroyed[window.get()]) << c.name;
    } else {
      // Lets anything the close posted run before checking that the window survived.
      RunPostedWork();
      EXPECT_TRUE(IsWindow(hwnd)) << c.name;
      EXPECT_TRUE(window->GetBrowser()) << c.name;
      EXPECT_EQ(1u, manager_->root_windows().count(window)) << c.name;
    }
  }
}

TEST_F(RootWindowWinTest, OnlyAForcedCloseGoesPastTheController) {
  scoped_refptr<RootWindow> window = OpenDocumentWindow();
  ControllerOf(window)->set_prompt_answer(false);
  HWND hwnd = window->GetWindowHandle();

  // Close(false) only posts WM_CLOSE, so nothing has happened yet; running the posted work lets
  // the controller say no.
  window->Close(false);
  EXPECT_TRUE(IsWindow(hwnd));
  RunPostedWork();
  EXPECT_TRUE(IsWindow(hwnd));

  // Forced, the native window is gone before Close returns and the controller is not asked; the
  // browser follows, and only then does the manager hear.
  window->Close(true);
  EXPECT_FALSE(IsWindow(hwnd));
  ASSERT_TRUE(RunUntilDestroyed(window));
  EXPECT_EQ(1, manager_->destroyed[window.get()]);
}

TEST_F(RootWindowWinTest, TheManagerHearsOnceWhicheverGoesFirst) {
  scoped_refptr<RootWindow> window_first = OpenWindow("about:blank");
  // Window first: a forced close destroys the native window ahead of its browser.
  window_first->Close(true);
  ASSERT_TRUE(RunUntilDestroyed(window_first));

  scoped_refptr<RootWindow> browser_first = OpenWindow("about:blank");
  HWND hwnd = browser_first->GetWindowHandle();
  // Browser first: the browser closing takes the root window with it and clears its handle.
  browser_first->GetBrowser()->GetHost()->CloseBrowser(true);
  ASSERT_TRUE(RunUntilDestroyed(browser_first));
  EXPECT_FALSE(IsWindow(hwnd));
  EXPECT_FALSE(browser_first->GetWindowHandle());

  // Closed before its browser arrives: the browser never comes.
  RootWindowConfig config = MainWindowConfig("about:blank");
  // Not waited on, so GetBrowser is still null when WM_CLOSE arrives.
  scoped_refptr<RootWindow> no_browser_yet = manager_->CreateRootWindow(config);
  ASSERT_FALSE(no_browser_yet->GetBrowser());
  EXPECT_EQ(0, SendMessageW(no_browser_yet->GetWindowHandle(), WM_CLOSE, 0, 0));
  ASSERT_TRUE(RunUntilDestroyed(no_browser_yet));

  // All three windows are still held here, so their addresses are distinct keys.
  EXPECT_EQ(1, manager_->destroyed[window_first.get()]);
  EXPECT_EQ(1, manager_->destroyed[browser_first.get()]);
  EXPECT_EQ(1, manager_->destroyed[no_browser_yet.get()]);
}

TEST_F(RootWindowWinTest, EdgesResizeAndDraggableRegionsMoveTheWindow) {
  scoped_refptr<RootWindow> window = OpenWindow("about:blank");
  HWND hwnd = window->GetWindowHandle();
  // The resize band on each side, as FrameBorderForStyle gives it for this window's style.
  const RECT border = FrameBorderForStyle(GetWindowLongPtrW(hwnd, GWL_STYLE));
  const RECT rect = WindowRect(hwnd);
  cefstandin::SimulateDraggableRegions(window->GetBrowser(),
                                       {CefDraggableRegion(CefRect(0, 0, 800, 40), true),
                                        CefDraggableRegion(CefRect(760, 0, 40, 40), false)});

  EXPECT_EQ(HTTOPLEFT, HitTest(hwnd, rect.left, rect.top));
  // border.left - 1 in from the left edge is still inside the band.
  EXPECT_EQ(HTLEFT, HitTest(hwnd, rect.left + border.left - 1, rect.top + 200));
  EXPECT_EQ(HTBOTTOMRIGHT, HitTest(hwnd, rect.right - 1, rect.bottom - 1));
  // Inside the draggable 800 x 40 strip: caption.
  EXPECT_EQ(HTCAPTION, HitTest(hwnd, rect.left + 400, rect.top + 20));
  // (780, 20) falls in the non-draggable 40 x 40 square at the strip's right end, which cuts its
  // area out of the caption.
  EXPECT_EQ(HTCLIENT, HitTest(hwnd, rect.left + 780, rect.top + 20));
  EXPECT_EQ(HTCLIENT, HitTest(hwnd, rect.left + 400, rect.top + 200));
  // Outside the window entirely: nowhere.
  EXPECT_EQ(HTNOWHERE, HitTest(hwnd, rect.right + 50, rect.top + 200));

  // Maximised, the edges still resize.
  ShowWindow(hwnd, SW_MAXIMIZE);
  ASSERT_TRUE(IsZoomed(hwnd));
  const RECT maximised = ClientScreenRect(hwnd);
  // The top-right pixel of the maximised client area still resizes.
  EXPECT_EQ(HTTOPRIGHT, HitTest(hwnd, maximised.right - 1, maximised.top));

  // An empty list leaves no caption.
  cefstandin::SimulateDraggableRegions(window->GetBrowser(), {});
  EXPECT_EQ(HTCLIENT, HitTest(hwnd, maximised.left + 400, maximised.top + 20));
}

TEST_F(RootWindowWinTest, TheBrowsersEdgeBandAndRegionPassHitsToTheRootWindow) {
  scoped_refptr<RootWindow> window = OpenWindow("about:blank");
  HWND hwnd = window->GetWindowHandle();
  HWND child = window->GetBrowser()->GetHost()->GetWindowHandle();
  const RECT rect = WindowRect(hwnd);
  // The child's procedure before any region is set, so the test can see that it is stored and
  // later restored.
  const WNDPROC own_procedure = reinterpret_cast<WNDPROC>(GetWindowLongPtrW(child, GWLP_WNDPROC));

  // Setting regions subclasses the child: its old procedure and the region handle are kept as
  // window properties.
  cefstandin::SimulateDraggableRegions(window->GetBrowser(),
                                       {CefDraggableRegion(CefRect(0, 0, 800, 40), true)});
  EXPECT_EQ(own_procedure, reinterpret_cast<WNDPROC>(GetPropW(child, L"CefParentWndProc")));
  EXPECT_TRUE(GetPropW(child, L"CefDraggableRegion"));
  // The edge band (x 5 and 9 pass through, 10 does not; also 5 pixels in from the right and bottom
  // edges) and the draggable strip answer HTTRANSPARENT, so the hit falls through to the root
  // window; the middle stays client.
  const struct {
    int x;
    int y;
    LRESULT hit;
  } cases[] = {
      {5, 250, HTTRANSPARENT},   {9, 250, HTTRANSPARENT}, {10, 250, HTCLIENT},
      {795, 250, HTTRANSPARENT}, {400, 495, HTTRANSPARENT}, {400, 250, HTCLIENT},
      {400, 20, HTTRANSPARENT},
  };
  for (const auto& c : cases)
    EXPECT_EQ(c.hit, HitTest(child, rect.left + c.x, rect.top + c.y)) << c.x << "," << c.y;
  // What the child passes on, the root window answers.
  EXPECT_EQ(HTLEFT, HitTest(hwnd, rect.left + 1, rect.top + 250));
  EXPECT_EQ(HTCAPTION, HitTest(hwnd, rect.left + 400, rect.top + 20));

  // An empty list undoes the subclassing: both properties go, and the child's own procedure is
  // back.
  cefstandin::SimulateDraggableRegions(window->GetBrowser(), {});
  EXPECT_FALSE(GetPropW(child, L"CefParentWndProc"));
  EXPECT_FALSE(GetPropW(child, L"CefDraggableRegion"));
  EXPECT_EQ(own_procedure, reinterpret_cast<WNDPROC>(GetWindowLongPtrW(child, GWLP_WNDPROC)));
  EXPECT_EQ(HTCLIENT, HitTest(child, rect.left + 5, rect.top + 250));
}

TEST_F(RootWindowWinTest, ASquareDpiChangeMovesTheWindowToTheSuggestedRectangle) {
  scoped_refptr<RootWindow> window = OpenWindow("about:blank");
  HWND hwnd = window->GetWindowHandle();

  RECT suggested = {100, 80, 1000, 680};
  // Square DPI (144 by 144): the window takes the suggested rectangle and the message answers 0.
  EXPECT_EQ(0, SendMessageW(hwnd, WM_DPICHANGED, MAKEWPARAM(144, 144),
                            reinterpret_cast<LPARAM>(&suggested)));
  EXPECT_EQ("100,80,1000,680", ToString(WindowRect(hwnd)));

  RECT other = {0, 0, 1200, 900};
  // Unequal x and y DPI is ignored; the window stays where the first change put it.
  SendMessageW(hwnd, WM_DPICHANGED, MAKEWPARAM(144, 96), reinterpret_cast<LPARAM>(&other));
  EXPECT_EQ("100,80,1000,680", ToString(WindowRect(hwnd)));
}

TEST_F(RootWindowWinTest, TheTitleFollowsThePageAndFullscreenTogglesMaximised) {
  scoped_refptr<RootWindow> window = OpenDocumentWindow();
  HWND hwnd = window->GetWindowHandle();
  EXPECT_TRUE(cefstandin::RunUntil([&] { return WindowText(hwnd) == Utf8ToWide(kPageTitle); }));

  RootWindowWin* root = static_cast<RootWindowWin*>(window.get());
  // Each OnSetFullscreen(true) toggles maximised: true, true gives maximised, then restored.
  root->OnSetFullscreen(true);
  EXPECT_TRUE(IsZoomed(hwnd));
  root->OnSetFullscreen(true);
  EXPECT_FALSE(IsZoomed(hwnd));
  root->OnSetFullscreen(true);
  // false after a maximising true restores the window.
  root->OnSetFullscreen(false);
  EXPECT_FALSE(IsZoomed(hwnd));
}

}  // namespace
}  // namespace client
