/*
 * Drives a ViewsMenuBar through the test runtime's hooks: buttons are pressed, items chosen, and
 * arrow keys and pointer moves fed to the open menu. TakeShownMenusForTests collects each menu the
 * runtime showed. RecordingBarOwner captures the commands the bar forwards. Every test starts with
 * a main context that has no background colour, and the first menu id is 9.
 */
#include "CEF_Container/browser/views_menu_bar.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "CEF_Container/browser/main_context_impl.h"
#include "CEF_Container/browser/views_colors.h"
#include "CEF_Container/shared/common/command_line_for_tests.h"
#include "include/views/cef_window.h"
#include "standins/cef/testing/cef_test_runtime.h"
#include "standins/cef/testing/views_test_hooks.h"

namespace client {
namespace {

// Installs the test runtime at static initialisation, before any fixture is built.
const bool kRuntime = (cefstandin::InstallCefTestRuntime(nullptr), true);
// Menus get ids 9, 10 and 11 in the order they are added.
const int kFirstMenu = 9;

struct Command {
  CefRefPtr<CefMenuModel> menu;
  int command_id;
};

class RecordingBarOwner : public ViewsMenuBar::Delegate {
 public:
  void OnMenuBarCommand(CefRefPtr<CefMenuModel> menu_model, int command_id,
                        cef_event_flags_t /*event_flags*/) override {
    // Only the menu and the command id are kept; the flags are ignored.
    commands.push_back({menu_model, command_id});
  }
  std::vector<Command> commands;
};

// A window that shows one panel at the top.
class PanelWindowDelegate : public CefWindowDelegate {
 public:
  explicit PanelWindowDelegate(CefRefPtr<CefPanel> panel) : panel_(panel) {}
  void OnWindowCreated(CefRefPtr<CefWindow> window) override {
    CefBoxLayoutSettings settings;
    window->SetToBoxLayout(settings);
    window->AddChildView(panel_);
    // Placing the window at 50,60 gives every point different screen and window coordinates.
    window->SetBounds(CefRect(50, 60, 500, 300));
    window->Layout();
    window->Show();
  }

 private:
  CefRefPtr<CefPanel> panel_;
  IMPLEMENT_REFCOUNTING(PanelWindowDelegate);
};

class ViewsMenuBarTest : public ::testing::Test {
 protected:
  ViewsMenuBarTest() : context_(new MainContextImpl(CommandLineForTests("--use-views"))) {
    // The cache is cleared before the bar is built, so its styling reads this context, which has
    // no background colour.
    ViewsColors::ResetForTesting();
    bar_ = new ViewsMenuBar(&owner_, kFirstMenu);
  }
  // Closes any open menu and the window, then discards any recorded menus so the next test does
  // not take them. Clear then drops the bar's panel and models.
  ~ViewsMenuBarTest() override {
    cefstandin::CloseMenuForTests();
    if (window_) window_->Close();
    cefstandin::TakeShownMenusForTests();
    bar_->Clear();
  }

  // The bar's panel in a shown window, laid out.
  void ShowInWindow() {
    window_ = CefWindow::CreateTopLevelWindow(new PanelWindowDelegate(bar_->GetMenuPanel()));
    ASSERT_TRUE(window_);
  }
  CefRefPtr<CefMenuButton> Button(int id) {
    // Panel view ids are menu ids, so this finds the button of a given menu id.
    return bar_->GetMenuPanel()->GetViewForID(id)->AsButton()->AsLabelButton()->AsMenuButton();
  }
  CefPoint CentreOnScreen(CefRefPtr<CefView> view) {
    CefRect bounds = view->GetBoundsInScreen();
    // The centre lies strictly inside the button, even under IsInside's half-open bounds.
    return CefPoint(bounds.x + bounds.width / 2, bounds.y + bounds.height / 2);
  }
  static CefKeyEvent KeyDown(char16 character, uint32 modifiers = 0) {
    CefKeyEvent event;
    event.type = KEYEVENT_RAWKEYDOWN;
    event.character = character;
    event.modifiers = modifiers;
    return event;
  }

  std::unique_ptr<MainContextImpl> context_;
  RecordingBarOwner owner_;
  CefRefPtr<ViewsMenuBar> bar_;
  CefRefPtr<CefWindow> window_;
};

TEST_F(ViewsMenuBarTest, Mnemonics) {
  // In "Save && Exit", the second & marks the space after it, so the mnemonic is ' '. The last
  // case checks lower-casing beyond ASCII.
  struct Case {
    const wchar_t* label;
    char16 mnemonic;
  } cases[] = {
      {L"&File", L'f'}, {L"E&xit", L'x'},   {L"Plain", 0},        {L"Ends&", 0},
      {L"&&", 0},       {L"A&&B", L'b'},    {L"Save && Exit", L' '}, {L"&\x00C4nderung", L'\x00E4'},
  };
  for (const Case& test : cases)
    EXPECT_EQ(test.mnemonic, ViewsMenuBar::MnemonicOf(test.label)) << test.label;
  // Digits have no lower case and come back unchanged.
  EXPECT_EQ(L'f', ViewsMenuBar::LowerCaseUnit(L'F'));
  EXPECT_EQ(L'1', ViewsMenuBar::LowerCaseUnit(L'1'));
}

TEST_F(ViewsMenuBarTest, MenusTakeIdsFromTheFirst) {
  CefRefPtr<CefMenuModel> file = bar_->AddMenu("&File");
  CefRefPtr<CefMenuModel> edit = bar_->AddMenu("&Edit");
  // 8 lies below the first id, and 11 is one past the last.
  EXPECT_FALSE(bar_->OwnsMenuId(8));
  EXPECT_TRUE(bar_->OwnsMenuId(9));
  EXPECT_TRUE(bar_->OwnsMenuId(10));
  EXPECT_FALSE(bar_->OwnsMenuId(11));
  EXPECT_EQ(file, bar_->MenuModelForId(9));
  EXPECT_EQ(edit, bar_->MenuModelForId(10));
  EXPECT_FALSE(bar_->MenuModelForId(11));
  CefRefPtr<CefPanel> panel = bar_->GetMenuPanel();
  ASSERT_EQ(2u, panel->GetChildViewCount());
  EXPECT_EQ(9, panel->GetChildViewAt(0)->GetID());
  // 100 is the group id that every button of the bar shares.
  EXPECT_EQ(100, panel->GetChildViewAt(1)->GetGroupID());
  EXPECT_EQ("&Edit", Button(10)->GetText().ToString());

  bar_->Clear();
  EXPECT_FALSE(bar_->OwnsMenuId(9));
  bar_->AddMenu("&View");
  EXPECT_TRUE(bar_->OwnsMenuId(9));
  // Clear dropped the old panel, so a new one is made for the View menu.
  EXPECT_NE(panel, bar_->GetMenuPanel());
}

TEST_F(ViewsMenuBarTest, PressOpensTheMenuLeftOfThePressPoint) {
  CefRefPtr<CefMenuModel> file = bar_->AddMenu("&File");
  file->AddItem(32500, "E&xit");
  ShowInWindow();
  CefRefPtr<CefMenuButton> button = Button(9);
  CefRect bounds = button->GetBoundsInScreen();
  // The check on x + 4 below needs the button to be wider than that offset.
  ASSERT_GT(bounds.width, 4);

  ASSERT_TRUE(cefstandin::PressButtonForTests(button));
  std::vector<cefstandin::ShownMenuForTests> shown = cefstandin::TakeShownMenusForTests();
  ASSERT_EQ(1u, shown.size());
  EXPECT_EQ(file, shown[0].model);
  EXPECT_EQ(CEF_MENU_ANCHOR_TOPLEFT, shown[0].anchor);
  // The bar gets the button's bottom-right corner as the press point, so x = (bounds.x + width) -
  // (width - 4) = bounds.x + 4.
  EXPECT_EQ(bounds.x + 4, shown[0].screen_point.x);
  EXPECT_EQ(bounds.y + bounds.height, shown[0].screen_point.y);
  EXPECT_EQ(CEF_BUTTON_STATE_PRESSED, button->GetState());

  ASSERT_TRUE(cefstandin::ChooseMenuItemForTests(32500, EVENTFLAG_NONE));
  ASSERT_EQ(1u, owner_.commands.size());
  EXPECT_EQ(file, owner_.commands[0].menu);
  EXPECT_EQ(32500, owner_.commands[0].command_id);
  // Choosing an item closes the menu and releases the pressed button.
  EXPECT_EQ(CEF_BUTTON_STATE_NORMAL, button->GetState());
}

TEST_F(ViewsMenuBarTest, MnemonicKeysOpenMenus) {
  bar_->AddMenu("&File");
  bar_->AddMenu("&Find");  // claims f too: the first menu keeps it
  bar_->AddMenu("&Edit");
  ShowInWindow();
  // Both cases of the key reach File (id 9); the menu is closed in between so each key opens it
  // afresh.
  for (char16 key : {L'F', L'f'}) {
    EXPECT_TRUE(bar_->HandleMnemonicKey(KeyDown(key)));
    std::vector<cefstandin::ShownMenuForTests> shown = cefstandin::TakeShownMenusForTests();
    ASSERT_EQ(1u, shown.size());
    EXPECT_EQ(9, shown[0].button_id);
    cefstandin::CloseMenuForTests();
  }
  // Ctrl or Alt combinations, key-up and char events, and unclaimed keys all open nothing.
  EXPECT_FALSE(bar_->HandleMnemonicKey(KeyDown(L'f', EVENTFLAG_CONTROL_DOWN)));
  EXPECT_FALSE(bar_->HandleMnemonicKey(KeyDown(L'f', EVENTFLAG_ALT_DOWN)));
  CefKeyEvent key_up = KeyDown(L'f');
  key_up.type = KEYEVENT_KEYUP;
  EXPECT_FALSE(bar_->HandleMnemonicKey(key_up));
  CefKeyEvent character = KeyDown(L'f');
  character.type = KEYEVENT_CHAR;
  EXPECT_FALSE(bar_->HandleMnemonicKey(character));
  EXPECT_FALSE(bar_->HandleMnemonicKey(KeyDown(L'q')));
  EXPECT_TRUE(cefstandin::TakeShownMenusForTests().empty());
  EXPECT_TRUE(bar_->HandleMnemonicKey(KeyDown(L'E')));
  // 'E' opens Edit, the third menu, with id 11.
  EXPECT_EQ(11, cefstandin::TakeShownMenusForTests().at(0).button_id);
}

TEST_F(ViewsMenuBarTest, ArrowKeysMoveToAdjacentMenusAndWrap) {
  bar_->AddMenu("&File");
  bar_->AddMenu("&Edit");
  bar_->AddMenu("&View");
  ShowInWindow();
  // Opening the last menu first makes the wrap to the first one visible.
  ASSERT_TRUE(cefstandin::PressButtonForTests(Button(11)));
  cefstandin::TakeShownMenusForTests();

  // A key that closes a submenu and finds none moves one menu right (+1):
  // from the last menu it wraps to the first. One that opens a submenu and
  // finds none moves left (-1): from the first it wraps to the last.
  cefstandin::PressMenuArrowKeyForTests(false);
  EXPECT_EQ(9, cefstandin::TakeShownMenusForTests().at(0).button_id);
  // The previous menu's button is released when the adjacent menu opens.
  EXPECT_EQ(CEF_BUTTON_STATE_NORMAL, Button(11)->GetState());
  cefstandin::PressMenuArrowKeyForTests(true);
  EXPECT_EQ(11, cefstandin::TakeShownMenusForTests().at(0).button_id);
  cefstandin::PressMenuArrowKeyForTests(true);
  EXPECT_EQ(10, cefstandin::TakeShownMenusForTests().at(0).button_id);

  // After a keyboard move the pointer inside the bar changes nothing until
  // it has left the bar.
  cefstandin::MoveMouseOutsideMenuForTests(CentreOnScreen(Button(9)));
  EXPECT_TRUE(cefstandin::TakeShownMenusForTests().empty());
  CefRect bar = bar_->GetMenuPanel()->GetBoundsInScreen();
  // A point 50 pixels below the bar is outside it: this ends keyboard mode but opens nothing.
  cefstandin::MoveMouseOutsideMenuForTests(CefPoint(bar.x + 10, bar.y + bar.height + 50));
  EXPECT_TRUE(cefstandin::TakeShownMenusForTests().empty());
  // Back over File after leaving the bar, the pointer now switches menus.
  cefstandin::MoveMouseOutsideMenuForTests(CentreOnScreen(Button(9)));
  EXPECT_EQ(9, cefstandin::TakeShownMenusForTests().at(0).button_id);
}

TEST_F(ViewsMenuBarTest, PointerOverAnotherButtonSwitchesMenus) {
  bar_->AddMenu("&File");
  bar_->AddMenu("&Edit");
  ShowInWindow();
  ASSERT_TRUE(cefstandin::PressButtonForTests(Button(9)));
  cefstandin::TakeShownMenusForTests();

  // Over the open menu's own button, nothing reopens.
  cefstandin::MoveMouseOutsideMenuForTests(CentreOnScreen(Button(9)));
  EXPECT_TRUE(cefstandin::TakeShownMenusForTests().empty());
  CefRect bar = bar_->GetMenuPanel()->GetBoundsInScreen();
  // Outside the bar the pointer does nothing, here to the right of it.
  cefstandin::MoveMouseOutsideMenuForTests(CefPoint(bar.x + bar.width + 20, bar.y + 200));
  EXPECT_TRUE(cefstandin::TakeShownMenusForTests().empty());
  cefstandin::MoveMouseOutsideMenuForTests(CentreOnScreen(Button(10)));
  std::vector<cefstandin::ShownMenuForTests> shown = cefstandin::TakeShownMenusForTests();
  ASSERT_EQ(1u, shown.size());
  EXPECT_EQ(10, shown[0].button_id);
  // Switching menus releases File's button.
  EXPECT_EQ(CEF_BUTTON_STATE_NORMAL, Button(9)->GetState());
}

TEST_F(ViewsMenuBarTest, FocusableMenusTakeTheFocus) {
  bar_->AddMenu("&File");
  bar_->AddMenu("&Edit");
  ShowInWindow();
  bar_->SetMenusFocusable(false);
  EXPECT_FALSE(Button(9)->IsFocusable());
  EXPECT_FALSE(Button(10)->IsFocusable());
  // Making the buttons focusable again also focuses the leftmost one, id 9.
  bar_->SetMenusFocusable(true);
  EXPECT_TRUE(Button(10)->IsFocusable());
  CefRefPtr<CefView> focused = cefstandin::FocusedViewForTests(window_);
  ASSERT_TRUE(focused);
  EXPECT_EQ(9, focused->GetID());
}

// Without menus the left and right keys have nowhere to go (and no
// division by a count of 0).
TEST_F(ViewsMenuBarTest, BarWithoutMenusIgnoresAdjacentMenuRequests) {
  // Before the window exists the bar has no panel or menus, so both calls must return without
  // opening anything.
  bar_->UnhandledOpenSubmenu(CefMenuModel::CreateMenuModel(nullptr), false);
  bar_->UnhandledCloseSubmenu(CefMenuModel::CreateMenuModel(nullptr), true);
  ShowInWindow();
  // Now the panel exists but is empty; the count of 0 returns before any modulo is taken.
  bar_->UnhandledOpenSubmenu(CefMenuModel::CreateMenuModel(nullptr), false);
  EXPECT_TRUE(cefstandin::TakeShownMenusForTests().empty());
  // No menus means no mnemonics are registered.
  EXPECT_FALSE(bar_->HandleMnemonicKey(KeyDown(L'f')));
}

}  // namespace
}  // namespace client
