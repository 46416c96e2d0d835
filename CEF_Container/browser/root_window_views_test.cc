/*
 * Tests how root windows behave in Views mode, driving each one through the root-window manager
 * and the message loop the way the program does. Each test builds a manager and a main context
 * with "--use-views", opens windows through the manager, and waits with RunUntil because browsers
 * and Views windows arrive asynchronously. Native window state is checked through Win32 on the
 * Views window's top-level handle. The fixture's destructor closes every window and waits for each
 * root window and browser to go before it detaches the manager.
 */
#include "CEF_Container/browser/root_window_views.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "CEF_Container/browser/main_context_impl.h"
#include "CEF_Container/browser/testing/shell_test_doubles.h"
#include "CEF_Container/browser/views_colors.h"
#include "CEF_Container/shared/browser/main_message_loop_std.h"
#include "CEF_Container/shared/common/command_line_for_tests.h"
#include "include/base/cef_bind.h"
#include "standins/cef/testing/browser_test_hooks.h"
#include "standins/cef/testing/cef_test_runtime.h"
#include "standins/cef/testing/extension_test_hooks.h"

namespace client {
namespace {

// Evaluated during static initialisation, so the shell test runtime is installed before any
// fixture builds a context.
const bool kRuntime = client::InstallShellTestRuntime();

// Counts destroyed root windows, and whether the close callback came after.
class CountingManager : public RootWindowManager {
 public:
  // Records how many close-callback runs came before this report, then forwards the call so the
  // manager drops the window; without forwarding, root_windows() never empties and the fixture's
  // teardown wait cannot finish.
  void OnRootWindowDestroyed(RootWindow* root_window) override {
    ++destroyed;
    callback_runs_at_destroy = callback_runs;
    RootWindowManager::OnRootWindowDestroyed(root_window);
  }
  int destroyed = 0;
  int callback_runs = 0;
  // Stays -1 until a root window is reported destroyed.
  int callback_runs_at_destroy = -1;
};

void CountRun(int* runs) { ++*runs; }

class RootWindowViewsTest : public ::testing::Test {
 protected:
  // The context takes ownership of the manager through the unique_ptr, so manager_ stays valid
  // only while the context holds it; colours are reset so no test inherits another's.
  RootWindowViewsTest()
      : manager_(new CountingManager()),
        context_(new MainContextImpl(CommandLineForTests("--use-views"))) {
    ViewsColors::ResetForTesting();
    context_->SetRootWindowManager(std::unique_ptr<RootWindowManager>(manager_));
  }
  // A non-forced close lets each browser unload; detaching the manager only after both lists are
  // empty keeps late destroy reports from reaching a deleted manager.
  ~RootWindowViewsTest() override {
    manager_->CloseAllWindows(false);
    cefstandin::RunUntil([&] {
      return manager_->root_windows().empty() && cefstandin::GetLiveBrowsers().empty();
    });
    context_->SetRootWindowManager(nullptr);
  }

  // The returned raw pointer stays valid because the manager keeps its own reference once the
  // local one goes.
  RootWindowViews* Open(RootWindowConfig config) {
    scoped_refptr<RootWindow> window = manager_->CreateRootWindow(config);
    RootWindowViews* views = static_cast<RootWindowViews*>(window.get());
    // Browser and Views window are made on different paths, so both must exist before a test can
    // use the window.
    EXPECT_TRUE(cefstandin::RunUntil([&] { return views->GetBrowser() && views->views_window(); }));
    return views;
  }
  static RootWindowConfig Config() {
    RootWindowConfig config;
    config.url = "about:blank";
    config.with_controls = false;
    config.bounds = CefRect(40, 50, 640, 480);
    return config;
  }
  // The Views top-level window's Win32 handle, not GetWindowHandle(), which is the browser's own
  // window inside it.
  static HWND TopWindow(RootWindowViews* window) {
    return window->views_window()->window()->GetWindowHandle();
  }

  MainMessageLoopStd loop_;
  CountingManager* manager_;
  std::unique_ptr<MainContextImpl> context_;
};

// Before Init there is no browser or window, so the handle is null and the scale factor is the
// fixed 0.
TEST_F(RootWindowViewsTest, UseViewsMakesViewsRootWindows) {
  ASSERT_TRUE(context_->UseViews());
  scoped_refptr<RootWindow> window = RootWindow::Create(context_->UseViews());
  EXPECT_TRUE(dynamic_cast<RootWindowViews*>(window.get()));
  EXPECT_EQ(0.0f, window->GetDeviceScaleFactor());
  EXPECT_FALSE(window->GetWindowHandle());
  EXPECT_FALSE(window->WithWindowlessRendering());
  // Show before the window exists does nothing.
  window->Show(RootWindow::ShowNormal);
}

TEST_F(RootWindowViewsTest, OpensTheBrowserInAViewsWindow) {
  RootWindowViews* window = Open(Config());
  HWND top = TopWindow(window);
  ASSERT_TRUE(IsWindow(top));
  RECT rect = {};
  GetWindowRect(top, &rect);
  // Config() asked for x 40, y 50 and width 640; the Views window keeps them.
  EXPECT_EQ(40, rect.left);
  EXPECT_EQ(50, rect.top);
  EXPECT_EQ(640, rect.right - rect.left);
  EXPECT_TRUE(IsWindowVisible(top));
  // The handle is the browser's own window, inside the Views window.
  EXPECT_EQ(window->GetBrowser()->GetHost()->GetWindowHandle(), window->GetWindowHandle());
  EXPECT_EQ(top, GetAncestor(window->GetWindowHandle(), GA_ROOT));
  // The page's title becomes the window's.
  EXPECT_TRUE(cefstandin::RunUntil([&] {
    wchar_t title[64] = {};
    GetWindowTextW(top, title, 64);
    return std::wstring(title) == L"about:blank";
  }));

  window->Show(RootWindow::ShowMinimized);
  EXPECT_TRUE(IsIconic(top));
  window->Show(RootWindow::ShowMaximized);
  EXPECT_TRUE(IsZoomed(top));
  window->Show(RootWindow::ShowNoActivate);
  EXPECT_TRUE(IsWindowVisible(top));
  window->SetBounds(20, 30, 500, 400);
  GetWindowRect(top, &rect);
  EXPECT_EQ(500, rect.right - rect.left);
  window->Hide();
  EXPECT_FALSE(IsWindowVisible(top));
}

// always_on_top becomes WS_EX_TOPMOST on the top-level window.
TEST_F(RootWindowViewsTest, AlwaysOnTopAndLoadingStateResetsTheIcon) {
  RootWindowConfig config = Config();
  config.always_on_top = true;
  RootWindowViews* window = Open(config);
  EXPECT_TRUE(GetWindowLongPtrW(TopWindow(window), GWL_EXSTYLE) & WS_EX_TOPMOST);

  CefRefPtr<CefWindow> views_window = window->views_window()->window();
  window->OnSetFavicon(CefImage::CreateImage());
  EXPECT_TRUE(views_window->GetWindowIcon());
  // A finished load keeps the favicon set above.
  window->OnSetLoadingState(false, false, false);
  EXPECT_TRUE(views_window->GetWindowIcon());
  // No "window_icon" picture exists: the icon goes, without controls too.
  window->OnSetLoadingState(true, false, false);
  EXPECT_FALSE(views_window->GetWindowIcon());
}

// Closing asks the window (CanClose), which lets the browser decide
// (TryCloseBrowser); both go, and the manager hears it once, before the
// close callback.
TEST_F(RootWindowViewsTest, CloseReportsDestroyedOnceWindowFirst) {
  RootWindowConfig config = Config();
  config.close_callback = base::Bind(&CountRun, &manager_->callback_runs);
  RootWindowViews* window = Open(config);
  HWND top = TopWindow(window);
  PostMessageW(top, WM_CLOSE, 0, 0);
  // callback_runs_at_destroy of 0 proves the manager heard before the close callback ran, and it
  // ran exactly once.
  ASSERT_TRUE(cefstandin::RunUntil([&] { return manager_->destroyed == 1; }));
  EXPECT_FALSE(IsWindow(top));
  EXPECT_EQ(0, manager_->callback_runs_at_destroy);
  EXPECT_EQ(1, manager_->callback_runs);
  EXPECT_TRUE(manager_->root_windows().empty());
}

// Here the browser goes first and the window stays, so the manager must wait for both before
// hearing anything.
TEST_F(RootWindowViewsTest, CloseReportsDestroyedOnceBrowserFirst) {
  RootWindowConfig config = Config();
  config.close_callback = base::Bind(&CountRun, &manager_->callback_runs);
  scoped_refptr<RootWindow> held = manager_->CreateRootWindow(config);
  RootWindowViews* window = static_cast<RootWindowViews*>(held.get());
  ASSERT_TRUE(cefstandin::RunUntil([&] { return window->GetBrowser() && window->views_window(); }));
  HWND top = TopWindow(window);
  window->Close(true);
  ASSERT_TRUE(cefstandin::RunUntil([&] { return !window->GetBrowser(); }));
  // Browser gone but window alive: no report yet, and the handle is null because it comes from the
  // browser.
  EXPECT_EQ(0, manager_->destroyed);
  EXPECT_FALSE(window->GetWindowHandle());
  PostMessageW(top, WM_CLOSE, 0, 0);
  ASSERT_TRUE(cefstandin::RunUntil([&] { return manager_->destroyed == 1; }));
  EXPECT_EQ(1, manager_->callback_runs);
  // Runs the loop for a bounded while so that a second, late report would show in the count.
  cefstandin::RunUntil([] { return false; }, 200);
  EXPECT_EQ(1, manager_->destroyed);
}

// An extension popup with an empty bounds rectangle is placed by its first auto-resize and shown
// then.
TEST_F(RootWindowViewsTest, ExtensionPopupPlacedBelowItsSourceOnce) {
  RootWindowConfig config = Config();
  config.with_extension = true;
  config.initially_hidden = true;
  config.bounds = CefRect();
  config.source_bounds = CefRect(100, 50, 40, 20);
  RootWindowViews* window = Open(config);
  HWND top = TopWindow(window);
  EXPECT_FALSE(IsWindowVisible(top));
  window->OnAutoResize(CefSize(300, 200));
  RECT rect = {};
  GetWindowRect(top, &rect);
  // Centred under the source: 100 + 40/2 - 300/2 = -30 across, and 50 + 20 = 70 down, just below
  // the source rectangle.
  EXPECT_EQ(-30, rect.left);
  EXPECT_EQ(70, rect.top);
  EXPECT_EQ(300, rect.right - rect.left);
  EXPECT_EQ(200, rect.bottom - rect.top);
  EXPECT_TRUE(IsWindowVisible(top));
  // Moving the window by hand and resizing again shows that placement happens once: only the size
  // follows the page after that.
  SetWindowPos(top, nullptr, 5, 6, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  window->OnAutoResize(CefSize(320, 210));
  GetWindowRect(top, &rect);
  EXPECT_EQ(5, rect.left);
  EXPECT_EQ(320, rect.right - rect.left);
}

// A source rectangle with zero width is ignored, so the window stays at Config()'s 40, 50.
TEST_F(RootWindowViewsTest, WithoutSourceRectangleNeverMoved) {
  RootWindowConfig config = Config();
  config.initially_hidden = true;
  config.source_bounds = CefRect(100, 50, 0, 20);
  RootWindowViews* window = Open(config);
  window->OnAutoResize(CefSize(300, 200));
  RECT rect = {};
  GetWindowRect(TopWindow(window), &rect);
  EXPECT_EQ(40, rect.left);
  EXPECT_EQ(50, rect.top);
}

TEST_F(RootWindowViewsTest, ExtensionsBeforeTheWindowArriveOnce) {
  RootWindowConfig config = Config();
  config.with_controls = true;
  scoped_refptr<RootWindow> held = manager_->CreateRootWindow(config);
  RootWindowViews* window = static_cast<RootWindowViews*>(held.get());
  ExtensionSet early;
  early.insert(cefstandin::MakeExtensionForTests("early", "C:\\Extensions\\early",
                                                 CefDictionaryValue::Create()));
  // The extensions arrive before the Views window exists, which takes the path that keeps them for
  // later.
  ASSERT_FALSE(window->views_window());
  window->OnExtensionsChanged(early);
  ASSERT_TRUE(cefstandin::RunUntil([&] { return window->views_window() != nullptr; }));
  ASSERT_TRUE(cefstandin::RunUntil(
      [&] { return window->views_window()->extension_entries().size() == 1; }));
  EXPECT_EQ("early", window->views_window()->extension_entries()[0].extension->GetIdentifier()
                         .ToString());

  ExtensionSet later;
  for (const char* id : {"one", "two"})
    later.insert(cefstandin::MakeExtensionForTests(id, std::string("C:\\Extensions\\") + id,
                                                   CefDictionaryValue::Create()));
  // A later set replaces the earlier one: the count becomes two, not three.
  window->OnExtensionsChanged(later);
  ASSERT_TRUE(cefstandin::RunUntil(
      [&] { return window->views_window()->extension_entries().size() == 2; }));
}

// A page popup gets a root window of its own (InitAsPopup) whose Views window
// the opener's window makes for CEF's popup browser view; the popup shares
// the opener's image cache.
TEST_F(RootWindowViewsTest, PopupsGetAViewsWindowOfTheirOwn) {
  RootWindowViews* opener = Open(Config());
  // A script sent before the page has committed finds no context to run in.
  ASSERT_TRUE(cefstandin::RunUntil([&] { return !opener->GetBrowser()->IsLoading(); }))
      << "the opener's page did not finish loading";
  // Shared so the reply can land after this frame's locals are gone; it only feeds the failure
  // message.
  auto answer = std::make_shared<std::string>("no answer");
  cefstandin::EvaluateInPage(opener->GetBrowser(),
                             "window.open('about:blank', '', 'left=70,top=80,width=320,height=240')",
                             [answer](bool ok, const std::string& value) {
                               *answer = (ok ? "ran: " : "failed: ") + value;
                             });
  RootWindowViews* popup = nullptr;
  // Any root window other than the opener is taken as the popup.
  ASSERT_TRUE(cefstandin::RunUntil([&] {
    for (const scoped_refptr<RootWindow>& window : manager_->root_windows()) {
      if (window.get() != opener) popup = static_cast<RootWindowViews*>(window.get());
    }
    return popup && popup->GetBrowser() && popup->views_window();
  })) << "no popup with a browser and a Views window; window.open " << *answer
      << (popup ? "; a popup root window was made" : "");
  HWND popup_top = TopWindow(popup);
  EXPECT_NE(TopWindow(opener), popup_top);
  EXPECT_EQ(popup_top, GetAncestor(popup->GetWindowHandle(), GA_ROOT));
  // The popup's root window hands out the opener's image cache, so both use the same cache.
  EXPECT_EQ(opener->GetImageCache(), popup->GetImageCache());
  RECT rect = {};
  GetWindowRect(popup_top, &rect);
  // left=70, top=80 and width=320 from window.open's feature string give the popup's top-level
  // bounds.
  EXPECT_EQ(70, rect.left);
  EXPECT_EQ(80, rect.top);
  EXPECT_EQ(320, rect.right - rect.left);
}

}  // namespace
}  // namespace client
