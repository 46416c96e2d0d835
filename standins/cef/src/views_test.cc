/*
 * Tests the views model against a real Win32 window and the test runtime, which is installed
 * during static initialization before any test runs. The tests cover box-layout arithmetic, button
 * sizing and state, closing a top-level window only when its delegate agrees, moving focus between
 * views, menu model queries, and UTF-16 lowercasing. Small delegates record what they observe,
 * such as sizes, close requests, destruction counts and focus events, so each test can check the
 * order and number of callbacks. The window tests send or post real window messages and pump them
 * with RunUntil where the effect is not synchronous.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "include/cef_menu_model.h"
#include "include/views/cef_label_button.h"
#include "include/views/cef_panel.h"
#include "include/views/cef_window.h"
#include "standins/cef/testing/cef_test_runtime.h"
#include "standins/cef/testing/views_test_hooks.h"

namespace {

// The comma expression runs the install for its side effect and still yields a constant, so the
// install happens when this file's statics are initialized.
const bool kRuntime = (cefstandin::InstallCefTestRuntime(nullptr), true);

// A view that prefers a fixed size and records focus changes.
class SizedDelegate : public CefPanelDelegate {
 public:
  // The log is optional: when it is null, focus and blur are not recorded, and the name prefixes
  // each entry so two panels can share one log.
  explicit SizedDelegate(const CefSize& size, std::vector<std::string>* log = nullptr,
                         const std::string& name = std::string())
      : size_(size), log_(log), name_(name) {}
  // A non-empty size from the delegate takes priority over the view's own intrinsic size, so the
  // layout tests get exact numbers.
  CefSize GetPreferredSize(CefRefPtr<CefView> /*view*/) override { return size_; }
  void OnFocus(CefRefPtr<CefView> /*view*/) override {
    if (log_) log_->push_back("focus " + name_);
  }
  void OnBlur(CefRefPtr<CefView> /*view*/) override {
    if (log_) log_->push_back("blur " + name_);
  }

 private:
  const CefSize size_;
  // Not owned: the vector must outlive the delegate, as the local log in the focus test does.
  std::vector<std::string>* const log_;
  const std::string name_;
  IMPLEMENT_REFCOUNTING(SizedDelegate);
};

// A window delegate that refuses to close until allow_close is set, and counts close requests and
// destruction.
class TestWindowDelegate : public CefWindowDelegate {
 public:
  // A request is counted even when it is refused, so the test can wait until both close paths have
  // been tried.
  bool CanClose(CefRefPtr<CefWindow> /*window*/) override {
    ++close_requests;
    return allow_close;
  }
  void OnWindowDestroyed(CefRefPtr<CefWindow> /*window*/) override { ++destroyed; }
  // This is the content size that the test expects to see, grown by the window frame, in
  // WM_GETMINMAXINFO.
  CefSize GetMinimumSize(CefRefPtr<CefView> /*view*/) override { return CefSize(120, 90); }

  bool allow_close = false;
  int close_requests = 0;
  int destroyed = 0;
  IMPLEMENT_REFCOUNTING(TestWindowDelegate);
};

CefRefPtr<CefPanel> SizedPanel(int width, int height) {
  return CefPanel::CreatePanel(new SizedDelegate(CefSize(width, height)));
}

// The expected numbers follow from CefInsets(top 2, left 3, bottom 4, right 6), a gap of 5, and
// flexes of 1 and 2 on the last two panels while the first panel does not grow.
TEST(ViewsModelTest, BoxLayoutSharesSpareRoomByFlex) {
  CefRefPtr<CefPanel> panel = CefPanel::CreatePanel(nullptr);
  CefBoxLayoutSettings settings;
  settings.horizontal = true;
  settings.between_child_spacing = 5;
  settings.inside_border_insets = CefInsets(2, 3, 4, 6);
  CefRefPtr<CefBoxLayout> layout = panel->SetToBoxLayout(settings);
  CefRefPtr<CefPanel> fixed = SizedPanel(40, 10);
  CefRefPtr<CefPanel> one = SizedPanel(20, 30);
  CefRefPtr<CefPanel> two = SizedPanel(20, 10);
  panel->AddChildView(fixed);
  panel->AddChildView(one);
  panel->AddChildView(two);
  layout->SetFlexForView(one, 1);
  layout->SetFlexForView(two, 2);

  // Preferred: widths, spacing and insets; the tallest child.
  CefSize preferred = panel->GetPreferredSize();
  // Preferred width is 80 for the children, plus 10 for two gaps, plus 9 for the insets, giving
  // 99. Preferred height is the tallest child (30) plus 6 for the insets, giving 36.
  EXPECT_EQ(40 + 20 + 20 + 2 * 5 + 3 + 6, preferred.width);
  EXPECT_EQ(30 + 2 + 4, preferred.height);

  // 60 spare pixels: 20 to the first flexible child, 40 to the second;
  // children stretch across.
  panel->SetBounds(CefRect(0, 0, preferred.width + 60, 50));
  // The width is 159. The first flexible child gets 60*1/3 = 20 of the spare room, and the second
  // gets the remaining 40*2/2 = 40. The cross size is 50-2-4 = 44, and x advances 3, then 3+40+5 =
  // 48, then 48+40+5 = 93.
  EXPECT_EQ(CefRect(3, 2, 40, 44), fixed->GetBounds());
  EXPECT_EQ(CefRect(48, 2, 40, 44), one->GetBounds());
  EXPECT_EQ(CefRect(93, 2, 60, 44), two->GetBounds());

  // Hidden children take no room.
  one->SetVisible(false);
  // Hiding one drops it from the visible children, so two starts right after fixed at 3+40+5.
  panel->Layout();
  EXPECT_EQ(48, two->GetBounds().x);
}

// Button widths come from the measured text with mnemonics stripped, plus padding, and never fall
// below the minimum size.
TEST(ViewsModelTest, ButtonsPreferTheirTextAndMinimumSize) {
  CefRefPtr<CefLabelButton> short_button = CefLabelButton::CreateLabelButton(nullptr, "Go");
  CefRefPtr<CefLabelButton> long_button =
      CefLabelButton::CreateLabelButton(nullptr, "A much longer label");
  EXPECT_GT(short_button->GetPreferredSize().width, 0);
  EXPECT_GT(long_button->GetPreferredSize().width, short_button->GetPreferredSize().width);
  // "&&" shows one "&", "&" alone nothing.
  EXPECT_EQ(CefLabelButton::CreateLabelButton(nullptr, "&Go")->GetPreferredSize().width,
            short_button->GetPreferredSize().width);
  // The minimum is larger than the text plus padding, so it wins in both dimensions.
  short_button->SetMinimumSize(CefSize(500, 70));
  EXPECT_EQ(500, short_button->GetPreferredSize().width);
  EXPECT_EQ(70, short_button->GetPreferredSize().height);
  // Once disabled, the button reports the disabled state no matter what state it stored, and the
  // test hook refuses to press it.
  short_button->SetEnabled(false);
  EXPECT_EQ(CEF_BUTTON_STATE_DISABLED, short_button->GetState());
  EXPECT_FALSE(cefstandin::PressButtonForTests(short_button));
}

// Uses a real top-level window handle, so the visibility, bounds and title checks go through Win32
// directly.
TEST(ViewsModelTest, WindowClosesOnlyWhenItsDelegateAgrees) {
  CefRefPtr<TestWindowDelegate> delegate = new TestWindowDelegate();
  CefRefPtr<CefWindow> window = CefWindow::CreateTopLevelWindow(delegate.get());
  ASSERT_TRUE(window);
  HWND hwnd = window->GetWindowHandle();
  ASSERT_TRUE(IsWindow(hwnd));
  // The window is created hidden and becomes visible only after Show.
  EXPECT_FALSE(IsWindowVisible(hwnd));
  window->SetBounds(CefRect(10, 20, 300, 200));
  window->Show();
  EXPECT_TRUE(IsWindowVisible(hwnd));
  RECT rect = {};
  GetWindowRect(hwnd, &rect);
  EXPECT_EQ(10, rect.left);
  EXPECT_EQ(300, rect.right - rect.left);
  // The title is passed as UTF-8 and must come back as the single UTF-16 code unit U+00E4.
  window->SetTitle("Views ä");
  EXPECT_EQ(L"Views \u00e4", window->GetTitle().ToWString());

  // The delegate's minimum size is the minimum tracking size.
  MINMAXINFO info = {};
  // The minimum tracking size is the delegate's 120x90 client size expanded by an
  // overlapped-window frame with no menu.
  SendMessageW(hwnd, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
  RECT frame = {0, 0, 120, 90};
  AdjustWindowRectEx(&frame, WS_OVERLAPPEDWINDOW, FALSE, 0);
  EXPECT_EQ(frame.right - frame.left, info.ptMinTrackSize.x);

  // One request comes from Close() and one from a posted WM_CLOSE. Pumping until both reach
  // CanClose shows that both are refused while allow_close is false.
  window->Close();
  PostMessageW(hwnd, WM_CLOSE, 0, 0);
  cefstandin::RunUntil([&] { return delegate->close_requests == 2; });
  EXPECT_TRUE(IsWindow(hwnd));
  EXPECT_FALSE(window->IsClosed());
  EXPECT_EQ(0, delegate->destroyed);

  // Once the delegate agrees, Close destroys the window synchronously: the checks run with no
  // message pumping, and the handle is cleared afterwards.
  delegate->allow_close = true;
  window->Close();
  EXPECT_FALSE(IsWindow(hwnd));
  EXPECT_TRUE(window->IsClosed());
  EXPECT_EQ(1, delegate->destroyed);
  EXPECT_FALSE(window->GetWindowHandle());
}

// Focus changes are read from the shared log in the order that the delegates' OnFocus and OnBlur
// calls arrive.
TEST(ViewsModelTest, FocusMovesBetweenFocusableViews) {
  std::vector<std::string> log;
  CefRefPtr<CefWindow> window = CefWindow::CreateTopLevelWindow(new TestWindowDelegate());
  CefRefPtr<CefPanel> first = CefPanel::CreatePanel(new SizedDelegate(CefSize(5, 5), &log, "a"));
  CefRefPtr<CefPanel> second = CefPanel::CreatePanel(new SizedDelegate(CefSize(5, 5), &log, "b"));
  window->AddChildView(first);
  window->AddChildView(second);
  first->RequestFocus();
  EXPECT_TRUE(log.empty());  // panels are not focusable unless asked
  // Only focusable, enabled views that are drawn in the window accept RequestFocus.
  first->SetFocusable(true);
  second->SetFocusable(true);
  first->RequestFocus();
  second->RequestFocus();
  // With second disabled, asking first for focus moves focus back to first, which is logged as
  // blur b followed by focus a.
  second->SetEnabled(false);
  first->RequestFocus();
  EXPECT_EQ((std::vector<std::string>{"focus a", "blur a", "focus b", "blur b", "focus a"}), log);
  EXPECT_EQ(first, cefstandin::FocusedViewForTests(window));
  // An inactive window keeps no focused view; activation gives it back.
  SendMessageW(window->GetWindowHandle(), WM_ACTIVATE, WA_INACTIVE, 0);
  EXPECT_FALSE(cefstandin::FocusedViewForTests(window));
  SendMessageW(window->GetWindowHandle(), WM_ACTIVATE, WA_ACTIVE, 0);
  EXPECT_EQ(first, cefstandin::FocusedViewForTests(window));
  // The window is destroyed directly because this delegate never allows Close.
  DestroyWindow(window->GetWindowHandle());
}

// GetCount counts only the top-level entries (item, separator and submenu), and GetIndexOf does
// not find command 3 because it lives in the submenu.
TEST(ViewsModelTest, MenuModel) {
  CefRefPtr<CefMenuModel> menu = CefMenuModel::CreateMenuModel(nullptr);
  EXPECT_FALSE(menu->IsSubMenu());
  menu->AddItem(1, "&One");
  menu->AddSeparator();
  CefRefPtr<CefMenuModel> sub = menu->AddSubMenu(2, "&Two");
  sub->AddItem(3, "Three");
  EXPECT_TRUE(sub->IsSubMenu());
  EXPECT_EQ(3, menu->GetCount());
  EXPECT_EQ(MENUITEMTYPE_SEPARATOR, menu->GetTypeAt(1));
  EXPECT_EQ(sub, menu->GetSubMenu(2));
  EXPECT_EQ(-1, menu->GetIndexOf(3));
  // Index 7 is past the three entries, so setting the accelerator fails.
  EXPECT_FALSE(menu->SetAcceleratorAt(7, 'X', false, false, true));

  // An item's own colour, else the menu's default, else 0.
  cef_color_t color = 1;
  EXPECT_TRUE(menu->GetColorAt(0, CEF_MENU_COLOR_TEXT, color));
  EXPECT_EQ(0u, color);
  // Index -1 sets the menu-wide default. SetColor(1, ...) addresses the item with command id 1,
  // which is the "&One" item at index 0.
  menu->SetColorAt(-1, CEF_MENU_COLOR_TEXT, 0xFF112233);
  menu->SetColor(1, CEF_MENU_COLOR_BACKGROUND, 0xFF445566);
  EXPECT_TRUE(menu->GetColorAt(0, CEF_MENU_COLOR_TEXT, color));
  EXPECT_EQ(0xFF112233u, color);
  EXPECT_TRUE(menu->GetColor(1, CEF_MENU_COLOR_BACKGROUND, color));
  EXPECT_EQ(0xFF445566u, color);
  // Index 9 is out of range, so the call fails rather than returning the default.
  EXPECT_FALSE(menu->GetColorAt(9, CEF_MENU_COLOR_TEXT, color));
}

TEST(ViewsModelTest, LowerCase) {
  struct Case {
    std::wstring text;
    std::wstring lower;
  } cases[] = {{L"F", L"f"}, {L"\u00C4\u00DF", L"\u00E4\u00DF"}, {L"1&", L"1&"}, {L"", L""}};
  for (const Case& test : cases) {
    cef_string_utf16_t lower = {};
    EXPECT_EQ(1, cef_string_utf16_to_lower(test.text.c_str(), test.text.size(), &lower));
    // An empty result may leave str null, so it is treated as an empty string before comparing.
    EXPECT_EQ(test.lower, std::wstring(lower.str ? lower.str : L"", lower.length));
    // The call frees the converted buffer so each case starts from a zeroed string.
    cef_string_utf16_clear(&lower);
  }
}

}  // namespace
