/*
 * Tests drive a ViewsWindow through a FakeOwner delegate: each test sets the owner's flags, calls
 * Open to create the window and wait for its browser, then checks views by ID, Win32 window state
 * and the counters the owner records. The cefstandin hooks press buttons, choose menu items, send
 * key events, report focus and pump the loop with RunUntil, because browsers, focus and some
 * layout arrive asynchronously. The fixture owns a MainContextImpl built with --use-views. On
 * teardown it closes menus and the window and waits until no browser is alive, so each test starts
 * with none.
 */
#include "CEF_Container/browser/views_window.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "CEF_Container/browser/main_context_impl.h"
#include "CEF_Container/browser/testing/shell_test_doubles.h"
#include "CEF_Container/browser/views_colors.h"
#include "CEF_Container/shared/common/command_line_for_tests.h"
#include "include/cef_values.h"
#include "platform/diagnostics_for_tests.h"
#include "standins/cef/testing/browser_test_hooks.h"
#include "standins/cef/testing/cef_test_runtime.h"
#include "standins/cef/testing/extension_test_hooks.h"
#include "standins/cef/testing/views_test_hooks.h"

namespace client {
namespace {

// Runs during static initialization, so the shell test runtime is installed before any fixture
// builds a MainContextImpl.
const bool kRuntime = client::InstallShellTestRuntime();

// A client with no handlers: nothing reports loading states to the window.
class BareClient : public CefClient {
  IMPLEMENT_REFCOUNTING(BareClient);
};

// The window's owner, recording what the window tells it.
class FakeOwner : public ViewsWindow::Delegate {
 public:
  bool WithControls() override { return with_controls; }
  bool WithExtension() override { return with_extension; }
  bool InitiallyHidden() override { return initially_hidden; }
  CefRefPtr<CefWindow> GetParentWindow() override { return nullptr; }
  CefRect GetWindowBounds() override { return bounds; }
  scoped_refptr<ImageCache> GetImageCache() override { return image_cache; }
  // Keeps the window so the fixture can reach it; Open asserts on it right after Create, so the
  // window must report itself during Create.
  void OnViewsWindowCreated(CefRefPtr<ViewsWindow> window) override { this->window = window; }
  // BoundsFromTheOwner waits for this pointer to be cleared between cases, and the extension popup
  // test waits on the destroyed count.
  void OnViewsWindowDestroyed(CefRefPtr<ViewsWindow> /*window*/) override {
    window = nullptr;
    ++destroyed;
  }
  void OnViewsWindowActivated(CefRefPtr<ViewsWindow> /*window*/) override { ++activated; }
  // Popups get this same owner, so their calls land in the same counters.
  ViewsWindow::Delegate* GetDelegateForPopup(CefRefPtr<CefClient> /*client*/) override {
    return this;
  }
  // Records the request instead of opening a window; ExtensionButtons checks the source bounds and
  // later runs the stored close callback.
  void CreateExtensionWindow(CefRefPtr<CefExtension> extension, const CefRect& source_bounds,
                             CefRefPtr<CefWindow> /*parent_window*/,
                             const base::Closure& close_callback) override {
    extension_windows.push_back(extension);
    extension_source = source_bounds;
    extension_closed = close_callback;
  }
  void OnExit() override { ++exits; }

  bool with_controls = true;
  bool with_extension = false;
  bool initially_hidden = false;
  CefRect bounds = CefRect(30, 40, 900, 600);
  scoped_refptr<ImageCache> image_cache = new ImageCache();
  CefRefPtr<ViewsWindow> window;
  int destroyed = 0;
  int activated = 0;
  int exits = 0;
  std::vector<CefRefPtr<CefExtension>> extension_windows;
  CefRect extension_source;
  base::Closure extension_closed;
};

// Builds a raw key-down event as SendKeyEventForTests takes it; modifiers are EVENTFLAG bits and
// character carries the typed letter that mnemonics match, as in KeyDown('F', 0, L'f').
CefKeyEvent KeyDown(int key_code, uint32 modifiers = 0, char16 character = 0) {
  CefKeyEvent event;
  event.type = KEYEVENT_RAWKEYDOWN;
  event.windows_key_code = key_code;
  event.modifiers = modifiers;
  event.character = character;
  return event;
}

class ViewsWindowTest : public ::testing::Test {
 protected:
  // ResetForTesting runs for every test so colors set by one test do not carry into the next.
  ViewsWindowTest() : context_(new MainContextImpl(CommandLineForTests("--use-views"))) {
    ViewsColors::ResetForTesting();
  }
  ~ViewsWindowTest() override {
    // Menus are closed and the record of shown menus drained before the window closes; only a
    // window that is still open is closed, since BoundsFromTheOwner and the popup test may already
    // have closed theirs.
    cefstandin::CloseMenuForTests();
    cefstandin::TakeShownMenusForTests();
    if (owner_.window && owner_.window->window()) owner_.window->window()->Close();
    // Pumps until every browser is gone, so the next test's MainContextImpl starts with none.
    cefstandin::RunUntil([&] { return cefstandin::GetLiveBrowsers().empty(); });
  }

  // Makes the window and waits for its browser.
  void Open() {
    // Create reports the window to owner_ synchronously, which the next assertion relies on; the
    // browser appears later, hence the RunUntil.
    ViewsWindow::Create(&owner_, new BareClient(), "about:blank", CefBrowserSettings(), nullptr);
    ASSERT_TRUE(owner_.window);
    ASSERT_TRUE(cefstandin::RunUntil([&] { return owner_.window->browser_view()->GetBrowser(); }));
  }
  CefRefPtr<CefWindow> window() { return owner_.window->window(); }
  // Looks up a view by ID anywhere under the window: 1 is the window, 2 the browser view, 7 the
  // location bar, 8 the menu button and 9 the File button, as the tests below assert.
  CefRefPtr<CefView> View(int id) { return window()->GetViewForID(id); }
  HWND hwnd() { return window()->GetWindowHandle(); }

  std::unique_ptr<MainContextImpl> context_;
  FakeOwner owner_;
};

TEST_F(ViewsWindowTest, WindowWithoutControlsHoldsOnlyTheBrowser) {
  owner_.with_controls = false;
  Open();
  // Without controls the window (ID 1) holds only the browser view (ID 2) and keeps a caption and
  // sizing frame, unlike the extension popup below.
  EXPECT_EQ(1, window()->GetID());
  ASSERT_EQ(1u, window()->GetChildViewCount());
  EXPECT_EQ(2, window()->GetChildViewAt(0)->GetID());
  EXPECT_TRUE(IsWindowVisible(hwnd()));
  EXPECT_TRUE(GetWindowLongPtrW(hwnd(), GWL_STYLE) & WS_CAPTION);
  EXPECT_TRUE(GetWindowLongPtrW(hwnd(), GWL_STYLE) & WS_THICKFRAME);

  // The browser fills the client area, as a child of the window.
  HWND browser = owner_.window->browser_view()->GetBrowser()->GetHost()->GetWindowHandle();
  EXPECT_EQ(hwnd(), GetAncestor(browser, GA_ROOT));
  RECT client = {};
  RECT child = {};
  GetClientRect(hwnd(), &client);
  GetClientRect(browser, &child);
  // The child's client rect starts at 0,0, so equal right and bottom edges mean equal size.
  EXPECT_EQ(client.right, child.right);
  EXPECT_EQ(client.bottom, child.bottom);

  // 100 x 100 for the window view only; Windows gets it as minimum size.
  EXPECT_EQ(100, owner_.window->GetMinimumSize(window()).width);
  EXPECT_EQ(0, owner_.window->GetMinimumSize(owner_.window->browser_view()).width);
  MINMAXINFO info = {};
  SendMessageW(hwnd(), WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
  RECT frame = {0, 0, 100, 100};
  // WM_GETMINMAXINFO reports the 100 x 100 client minimum grown by the frame; AdjustWindowRectEx
  // with the same style gives the outer size to compare.
  AdjustWindowRectEx(&frame, WS_OVERLAPPEDWINDOW, FALSE, 0);
  EXPECT_EQ(frame.right - frame.left, info.ptMinTrackSize.x);
  EXPECT_EQ(frame.bottom - frame.top, info.ptMinTrackSize.y);

  // The browser view's focus reports the window activated.
  EXPECT_GE(owner_.activated, 1);
}

TEST_F(ViewsWindowTest, BoundsFromTheOwner) {
  MONITORINFO monitor = {};
  monitor.cbSize = sizeof(monitor);
  GetMonitorInfoW(MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY), &monitor);
  const RECT& work = monitor.rcWork;
  // Expected rects lie in the primary monitor's work area. A zero width falls back to 800 x 600
  // centered, ignoring the height of 300; origin 0,0 centers the given size; origin 0,10 is used
  // as given. With a 1920 x 1040 work area at 0,0 the first case centers at 560,220.
  struct Case {
    CefRect owner_bounds;
    CefRect expected;
  } cases[] = {
      {CefRect(0, 0, 0, 300), CefRect(work.left + (work.right - work.left - 800) / 2,
                                      work.top + (work.bottom - work.top - 600) / 2, 800, 600)},
      {CefRect(0, 0, 500, 400), CefRect(work.left + (work.right - work.left - 500) / 2,
                                        work.top + (work.bottom - work.top - 400) / 2, 500, 400)},
      {CefRect(0, 10, 500, 400), CefRect(0, 10, 500, 400)},
  };
  owner_.with_controls = false;
  for (const Case& test : cases) {
    owner_.bounds = test.owner_bounds;
    Open();
    RECT rect = {};
    GetWindowRect(hwnd(), &rect);
    EXPECT_EQ(test.expected.x, rect.left);
    EXPECT_EQ(test.expected.y, rect.top);
    EXPECT_EQ(test.expected.width, rect.right - rect.left);
    EXPECT_EQ(test.expected.height, rect.bottom - rect.top);
    // Closing and waiting for OnViewsWindowDestroyed to clear owner_.window lets the next case's
    // Open assert on a new window.
    window()->Close();
    ASSERT_TRUE(cefstandin::RunUntil([&] { return !owner_.window; }));
  }
}

TEST_F(ViewsWindowTest, ControlsLayoutAndLoadingState) {
  Open();
  // Menu bar, toolbar, browser; four equal buttons.
  ASSERT_EQ(3u, window()->GetChildViewCount());
  // Child 0 is the menu bar, whose first child is the File button (9); child 1 is the toolbar that
  // holds the buttons.
  CefRefPtr<CefView> menu_bar = window()->GetChildViewAt(0);
  CefRefPtr<CefView> toolbar = window()->GetChildViewAt(1);
  EXPECT_EQ(9, menu_bar->AsPanel()->GetChildViewAt(0)->GetID());
  EXPECT_EQ(toolbar, View(3)->GetParentView());
  // Toolbar order by index: 3, 4, 6, 5, 7 at 0 to 4, the extension panel at 5 (see
  // ExtensionButtons) and the menu button 8 at 6.
  const int ids[] = {3, 4, 6, 5, 7};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(ids[i], toolbar->AsPanel()->GetChildViewAt(i)->GetID());
  EXPECT_EQ(8, toolbar->AsPanel()->GetChildViewAt(6)->GetID());
  // Buttons 3 to 6 share one width, which is at least the preferred width of 4.
  for (int id : {4, 5, 6})
    EXPECT_EQ(View(3)->GetBounds().width, View(id)->GetBounds().width) << id;
  EXPECT_GE(View(3)->GetBounds().width, View(4)->GetPreferredSize().width);

  // Minimum size from the laid-out controls.
  CefSize minimum = owner_.window->GetMinimumSize(window());
  // Width is four buttons plus the menu button plus 100, and height the toolbar plus the menu bar
  // plus 100, the same 100 the window without controls reports; buttons 60 wide and a menu button
  // 30 wide give 4*60+30+100 = 370.
  EXPECT_EQ(4 * View(3)->GetBounds().width + View(8)->GetBounds().width + 100, minimum.width);
  EXPECT_EQ(toolbar->GetBounds().height + 100 + menu_bar->GetBounds().height, minimum.height);
  EXPECT_GT(menu_bar->GetBounds().height, 0);

  // The location bar takes the spare width, the browser the spare height.
  RECT client = {};
  GetClientRect(hwnd(), &client);
  EXPECT_EQ(client.right, toolbar->GetBounds().width);
  EXPECT_GT(View(7)->GetBounds().width, View(7)->GetPreferredSize().width);
  EXPECT_EQ(client.bottom, View(2)->GetBounds().y + View(2)->GetBounds().height);

  // BareClient reports no loading state, so all five start disabled until SetLoadingState is
  // called directly.
  for (int id : {3, 4, 5, 6, 7}) EXPECT_FALSE(View(id)->IsEnabled()) << id;
  // View 3 follows the second flag; 4 and 5 are enabled and 6 disabled while the first and third
  // flags are true, and the reverse when both are false; the location bar (7) turns on with the
  // first call.
  owner_.window->SetLoadingState(true, false, true);
  EXPECT_FALSE(View(3)->IsEnabled());
  EXPECT_TRUE(View(4)->IsEnabled());
  EXPECT_TRUE(View(5)->IsEnabled());
  EXPECT_FALSE(View(6)->IsEnabled());
  EXPECT_TRUE(View(7)->IsEnabled());
  owner_.window->SetLoadingState(false, true, false);
  EXPECT_TRUE(View(3)->IsEnabled());
  EXPECT_FALSE(View(4)->IsEnabled());
  EXPECT_FALSE(View(5)->IsEnabled());
  EXPECT_TRUE(View(6)->IsEnabled());

  owner_.window->SetAddress("http://example.test/");
  EXPECT_EQ("http://example.test/", View(7)->AsTextfield()->GetText().ToString());
}

TEST_F(ViewsWindowTest, FullscreenHidesOnlyTheToolbar) {
  Open();
  CefRefPtr<CefView> toolbar = View(3)->GetParentView();
  owner_.window->SetFullscreen(true);
  EXPECT_TRUE(window()->IsFullscreen());
  EXPECT_FALSE(toolbar->IsVisible());
  // Child 0 is the menu bar, which fullscreen keeps visible.
  EXPECT_TRUE(window()->GetChildViewAt(0)->IsVisible());
  owner_.window->SetFullscreen(false);
  EXPECT_FALSE(window()->IsFullscreen());
  EXPECT_TRUE(toolbar->IsVisible());
}

TEST_F(ViewsWindowTest, ExitFromBothMenusAndAltX) {
  Open();
  // The menu button's menu: an empty "&Tests" submenu, then E&xit (Alt+X).
  CefRefPtr<CefMenuModel> menu = owner_.window->toolbar_menu_model();
  ASSERT_EQ(2, menu->GetCount());
  EXPECT_EQ(MENUITEMTYPE_SUBMENU, menu->GetTypeAt(0));
  EXPECT_EQ(0, menu->GetSubMenuAt(0)->GetCount());
  int key = 0;
  // Shift and ctrl start true so the check below sees GetAcceleratorAt clear them rather than the
  // initial values.
  bool shift = true, ctrl = true, alt = false;
  ASSERT_TRUE(menu->GetAcceleratorAt(1, key, shift, ctrl, alt));
  // 0x58 is the virtual key code of X.
  EXPECT_EQ(0x58, key);
  EXPECT_FALSE(shift || ctrl);
  EXPECT_TRUE(alt);

  // Pressing the menu button (8) records one shown menu anchored at its top right; choosing the
  // item with id 32500 reaches the owner's OnExit.
  ASSERT_TRUE(cefstandin::PressButtonForTests(View(8)->AsButton()));
  std::vector<cefstandin::ShownMenuForTests> shown = cefstandin::TakeShownMenusForTests();
  ASSERT_EQ(1u, shown.size());
  EXPECT_EQ(CEF_MENU_ANCHOR_TOPRIGHT, shown[0].anchor);
  ASSERT_TRUE(cefstandin::ChooseMenuItemForTests(32500, EVENTFLAG_NONE));
  EXPECT_EQ(1, owner_.exits);

  // The File button (9) offers the same id, which exits again.
  ASSERT_TRUE(cefstandin::PressButtonForTests(View(9)->AsButton()));
  EXPECT_EQ("&File", View(9)->AsButton()->AsLabelButton()->GetText().ToString());
  ASSERT_TRUE(cefstandin::ChooseMenuItemForTests(32500, EVENTFLAG_NONE));
  EXPECT_EQ(2, owner_.exits);

  // Alt+X is handled as the accelerator; a plain X is not handled and leaves the count at 3.
  EXPECT_TRUE(cefstandin::SendKeyEventForTests(window(), KeyDown(0x58, EVENTFLAG_ALT_DOWN)));
  EXPECT_EQ(3, owner_.exits);
  EXPECT_FALSE(cefstandin::SendKeyEventForTests(window(), KeyDown(0x58)));
  EXPECT_EQ(3, owner_.exits);
}

TEST_F(ViewsWindowTest, AltMovesTheKeyboardToTheMenusAndBack) {
  Open();
  // Focus reaches the browser view (2) asynchronously, so the test waits for it first.
  ASSERT_TRUE(cefstandin::RunUntil([&] { return cefstandin::FocusedViewForTests(window()); }));
  EXPECT_EQ(2, cefstandin::FocusedViewForTests(window())->GetID());

  // 18 is the Alt key code; the first Alt moves focus to the File button (9).
  EXPECT_TRUE(cefstandin::SendKeyEventForTests(window(), KeyDown(18)));
  EXPECT_EQ(9, cefstandin::FocusedViewForTests(window())->GetID());
  // A mnemonic opens its menu while the menus have the keyboard.
  EXPECT_TRUE(cefstandin::SendKeyEventForTests(window(), KeyDown('F', 0, L'f')));
  EXPECT_EQ(9, cefstandin::TakeShownMenusForTests().at(0).button_id);
  cefstandin::CloseMenuForTests();

  // A second Alt returns focus to the browser view and makes the File button unfocusable, after
  // which F is no longer taken as a mnemonic.
  EXPECT_TRUE(cefstandin::SendKeyEventForTests(window(), KeyDown(18)));
  EXPECT_EQ(2, cefstandin::FocusedViewForTests(window())->GetID());
  EXPECT_FALSE(View(9)->IsFocusable());
  EXPECT_FALSE(cefstandin::SendKeyEventForTests(window(), KeyDown('F', 0, L'f')));

  // Focus moving from a menu to another view makes the menus unfocusable.
  EXPECT_TRUE(cefstandin::SendKeyEventForTests(window(), KeyDown(18)));
  EXPECT_TRUE(View(9)->IsFocusable());
  // The location bar starts disabled under BareClient, so it is enabled before it takes focus.
  View(7)->SetEnabled(true);
  View(7)->RequestFocus();
  EXPECT_FALSE(View(9)->IsFocusable());
}

TEST_F(ViewsWindowTest, AltWithoutTopMenuBarUsesTheMenuButton) {
  CefRefPtr<CefCommandLine> command_line = CefCommandLine::GetGlobalCommandLine();
  // The switch is read while the window is built, so it is appended before Open and Reset clears
  // the global command line right after, keeping it out of later tests.
  command_line->AppendSwitch("hide-top-menu");
  Open();
  command_line->Reset();
  // With the top menu bar hidden the window holds only the toolbar and the browser, and the first
  // Alt focuses the menu button (8).
  EXPECT_FALSE(owner_.window->top_menu_bar());
  ASSERT_EQ(2u, window()->GetChildViewCount());

  // No view focused yet: the second Alt asks nobody to take the focus.
  EXPECT_TRUE(cefstandin::SendKeyEventForTests(window(), KeyDown(18)));
  EXPECT_EQ(8, cefstandin::FocusedViewForTests(window())->GetID());
  EXPECT_TRUE(cefstandin::SendKeyEventForTests(window(), KeyDown(18)));
  EXPECT_FALSE(View(8)->IsFocusable());
}

TEST_F(ViewsWindowTest, ReturnInTheLocationBar) {
  Open();
  CefRefPtr<CefTextfield> location = View(7)->AsTextfield();
  // Enabled first, since the location bar starts disabled.
  location->SetEnabled(true);
  location->RequestFocus();
  // Empty: nothing loads, still handled.
  EXPECT_TRUE(cefstandin::SendKeyEventForTests(window(), KeyDown(13)));
  // Only Return (13) is taken; key code 14 is not handled.
  EXPECT_FALSE(cefstandin::SendKeyEventForTests(window(), KeyDown(14)));
  // A data URL whose title contains typed, so the wait below can find that text in the main
  // frame's URL.
  location->SetText("data:text/html,<title>typed</title>");
  EXPECT_TRUE(cefstandin::SendKeyEventForTests(window(), KeyDown(13)));
  CefRefPtr<CefBrowser> browser = owner_.window->browser_view()->GetBrowser();
  // Loading is asynchronous; the loop runs until the main frame's URL carries the typed text.
  EXPECT_TRUE(cefstandin::RunUntil(
      [&] { return browser->GetMainFrame()->GetURL().ToString().find("typed") != std::string::npos; }));
}

TEST_F(ViewsWindowTest, ExtensionButtons) {
  Open();
  CefRefPtr<CefDictionaryValue> manifest = CefDictionaryValue::Create();
  // Builds a set of count extensions with distinct ids and paths, all sharing one empty manifest.
  auto extensions_of = [&](int count) {
    ExtensionSet set;
    for (int i = 0; i < count; ++i)
      set.insert(cefstandin::MakeExtensionForTests("ext" + std::to_string(i),
                                                   "C:\\Extensions\\" + std::to_string(i),
                                                   manifest));
    return set;
  };
  // Child 5 of the toolbar is the extension button panel.
  CefRefPtr<CefPanel> panel = View(7)->GetParentView()->AsPanel()->GetChildViewAt(5)->AsPanel();
  ASSERT_TRUE(panel);

  // Captures diagnostic lines from here on, so the warning below can be matched exactly.
  CapturedDiagnostics diagnostics;
  owner_.window->OnExtensionsChanged(extensions_of(11));
  // Buttons appear asynchronously; the eleven get IDs 20 to 30.
  ASSERT_TRUE(cefstandin::RunUntil([&] { return panel->GetChildViewCount() == 11; }));
  EXPECT_EQ(20, panel->GetChildViewAt(0)->GetID());
  EXPECT_EQ(30, panel->GetChildViewAt(10)->GetID());
  // A twelfth extension is kept in extension_entries but gets no button: the panel stays at 11 and
  // one warning line is logged.
  owner_.window->OnExtensionsChanged(extensions_of(12));
  ASSERT_TRUE(cefstandin::RunUntil([&] { return owner_.window->extension_entries().size() == 12; }));
  EXPECT_EQ(11u, panel->GetChildViewCount());
  EXPECT_EQ(diagnostics.TakeLines(),
            std::vector<std::string>{"Too many extensions loaded. Some will be ignored."});

  // A pressed extension button asks for its popup and stays pressed until
  // the popup's close callback arrives (here from another thread).
  CefRefPtr<CefButton> button = panel->GetChildViewAt(0)->AsButton();
  ASSERT_TRUE(cefstandin::PressButtonForTests(button));
  ASSERT_EQ(1u, owner_.extension_windows.size());
  EXPECT_EQ(button->GetBoundsInScreen().x, owner_.extension_source.x);
  EXPECT_EQ(CEF_BUTTON_STATE_PRESSED, button->GetState());
  // The close callback runs on another thread; the button returns to normal only once the loop has
  // run, hence RunUntil.
  std::thread([&] { owner_.extension_closed.Run(); }).join();
  ASSERT_TRUE(cefstandin::RunUntil([&] { return button->GetState() == CEF_BUTTON_STATE_NORMAL; }));

  // An empty set removes every button and entry before OnExtensionsChanged returns, as the checks
  // without RunUntil show.
  owner_.window->OnExtensionsChanged(ExtensionSet());
  EXPECT_EQ(0u, panel->GetChildViewCount());
  EXPECT_TRUE(owner_.window->extension_entries().empty());
}

TEST_F(ViewsWindowTest, ExtensionPopupClosesOnEscapeAndOnBlur) {
  owner_.with_controls = false;
  owner_.with_extension = true;
  Open();
  // As an extension popup the window has neither caption nor sizing frame and reports no minimum
  // width.
  EXPECT_FALSE(GetWindowLongPtrW(hwnd(), GWL_STYLE) & WS_CAPTION);
  EXPECT_FALSE(GetWindowLongPtrW(hwnd(), GWL_STYLE) & WS_THICKFRAME);
  EXPECT_EQ(0, owner_.window->GetMinimumSize(window()).width);

  // Escape (27) is handled and closes the popup, which the destroyed count shows.
  EXPECT_TRUE(cefstandin::SendKeyEventForTests(window(), KeyDown(27)));
  ASSERT_TRUE(cefstandin::RunUntil([&] { return owner_.destroyed == 1; }));

  Open();
  // The second popup waits for focus before it gets WM_ACTIVATE with WA_INACTIVE; losing
  // activation closes it as well.
  ASSERT_TRUE(cefstandin::RunUntil([&] { return cefstandin::FocusedViewForTests(window()); }));
  SendMessageW(hwnd(), WM_ACTIVATE, WA_INACTIVE, 0);
  ASSERT_TRUE(cefstandin::RunUntil([&] { return owner_.destroyed == 2; }));
}

TEST_F(ViewsWindowTest, DraggableRegionsInWindowCoordinates) {
  Open();
  CefRect browser = View(2)->GetBounds();
  // The browser must lie below the controls, or the offset checked below would be zero.
  ASSERT_GT(browser.y, 0);
  // Regions come in browser coordinates and are moved down by the browser's y: with browser.y of
  // 60, 5,6 becomes 5,66 and 0,0 becomes 0,60, each keeping its draggable flag.
  owner_.window->SetDraggableRegions(
      {CefDraggableRegion(CefRect(5, 6, 70, 20), true), CefDraggableRegion(CefRect(0, 0, 9, 9), false)});
  std::vector<CefDraggableRegion> regions = cefstandin::DraggableRegionsForTests(window());
  ASSERT_EQ(2u, regions.size());
  EXPECT_EQ(CefRect(5, 6 + browser.y, 70, 20), regions[0].bounds);
  EXPECT_TRUE(regions[0].draggable);
  EXPECT_EQ(CefRect(0, browser.y, 9, 9), regions[1].bounds);
  EXPECT_FALSE(regions[1].draggable);
}

}  // namespace
}  // namespace client
