/*
 * Builds a horizontal panel of menu buttons, one per menu model. Menu ids run contiguously from
 * id_start_, and each id serves both as its button's view id and as its model's index plus
 * id_start_. Mnemonic keys, pointer moves over the bar while a menu is open, and unhandled
 * left/right keys all end in OpenMenuButton. last_nav_with_keyboard_ records that the keyboard
 * chose the open menu, so MouseOutsideMenu ignores the pointer inside the bar until it has left
 * it.
 */
#include "CEF_Container/browser/views_menu_bar.h"

#include "CEF_Container/browser/views_colors.h"
#include "include/base/cef_logging.h"
#include "include/views/cef_window.h"

namespace client {

namespace {

// Every button of the bar is in one group.
const int kMenuBarGroupId = 100;

// A half-open test: the right and bottom edges count as outside, so two abutting buttons never
// both contain a point.
bool IsInside(const CefRect& rect, const CefPoint& point) {
  return point.x >= rect.x && point.x < rect.x + rect.width && point.y >= rect.y &&
         point.y < rect.y + rect.height;
}

}  // namespace

ViewsMenuBar::ViewsMenuBar(Delegate* delegate, int menu_id_start)
    : delegate_(delegate), id_start_(menu_id_start), id_next_(menu_id_start) {
  DCHECK(delegate_);
  DCHECK_GT(id_start_, 0);
}

CefRefPtr<CefMenuModel> ViewsMenuBar::AddMenu(const CefString& label) {
  CreatePanelIfMissing();
  // Ids are handed out in order and models_ is only appended to, so models_[id - id_start_] is
  // this menu's model.
  const int id = id_next_++;

  CefRefPtr<CefMenuModel> model = CefMenuModel::CreateMenuModel(this);
  // Styled while still empty; the items the caller adds later take the menu's default colours.
  ViewsColors::StyleMenuModel(model);
  models_.push_back(model);

  CefRefPtr<CefMenuButton> button = CefMenuButton::CreateMenuButton(this, label);
  button->SetID(id);
  ViewsColors::StyleLabelButton(button);
  button->SetInkDropEnabled(true);
  button->SetGroupID(kMenuBarGroupId);
  panel_->AddChildView(button);

  // A character claimed by an earlier menu stays with that menu.
  const char16 mnemonic = MnemonicOf(label);
  if (mnemonic != 0 && mnemonics_.find(mnemonic) == mnemonics_.end()) mnemonics_[mnemonic] = id;
  return model;
}

CefRefPtr<CefPanel> ViewsMenuBar::GetMenuPanel() {
  CreatePanelIfMissing();
  return panel_;
}

bool ViewsMenuBar::OwnsMenuId(int id) const { return id >= id_start_ && id < id_next_; }

CefRefPtr<CefMenuModel> ViewsMenuBar::MenuModelForId(int id) {
  if (!OwnsMenuId(id)) return nullptr;
  return models_[id - id_start_];
}

void ViewsMenuBar::SetMenusFocusable(bool focusable) {
  if (!panel_) return;
  // Each id in range has a button in panel_, because AddMenu adds one per id and Clear resets
  // both.
  for (int id = id_start_; id < id_next_; ++id) panel_->GetViewForID(id)->SetFocusable(focusable);
  if (focusable && id_next_ > id_start_) panel_->GetViewForID(id_start_)->RequestFocus();
}

bool ViewsMenuBar::HandleMnemonicKey(const CefKeyEvent& event) {
  if (!panel_) return false;
  if (event.type != KEYEVENT_RAWKEYDOWN) return false;
  // Alt and Ctrl combinations are not mnemonics; a plain key or a Shift combination can match.
  if (event.modifiers & (EVENTFLAG_ALT_DOWN | EVENTFLAG_CONTROL_DOWN)) return false;
  // Lower-casing the key matches the lower-case form stored by MnemonicOf, so 'F' and 'f' open the
  // same menu.
  auto found = mnemonics_.find(LowerCaseUnit(event.character));
  if (found == mnemonics_.end()) return false;
  // Set before opening, so MouseOutsideMenu treats the pointer over the bar as following a
  // keyboard choice.
  last_nav_with_keyboard_ = true;
  OpenMenuButton(panel_->GetViewForID(found->second));
  return true;
}

void ViewsMenuBar::Clear() {
  panel_ = nullptr;
  models_.clear();
  mnemonics_.clear();
  id_next_ = id_start_;
}

char16 ViewsMenuBar::LowerCaseUnit(char16 unit) {
  cef_string_utf16_t lower = {};
  cef_string_utf16_to_lower(&unit, 1, &lower);
  // Only the first unit of the lower-cased result is kept; an empty result gives 0.
  const char16 result = lower.length > 0 ? lower.str[0] : 0;
  cef_string_utf16_clear(&lower);
  return result;
}

char16 ViewsMenuBar::MnemonicOf(const CefString& label) {
  const std::wstring text = label.ToWString();
  size_t index = text.find(L'&');
  // For "A&&B", the first & is followed by another &, so the search resumes at that second & and
  // finds 'B', giving 'b'.
  while (index != std::wstring::npos) {
    // A trailing & marks nothing, so the label has no mnemonic.
    if (index + 1 >= text.size()) return 0;
    if (text[index + 1] != L'&') return LowerCaseUnit(text[index + 1]);
    // "&&" shows an "&"; the second one may still mark the next unit.
    index = text.find(L'&', index + 1);
  }
  return 0;
}

void ViewsMenuBar::OnMenuButtonPressed(CefRefPtr<CefMenuButton> menu_button,
                                       const CefPoint& screen_point,
                                       CefRefPtr<CefMenuButtonPressedLock> /*button_pressed_lock*/) {
  CefRefPtr<CefMenuModel> model = MenuModelForId(menu_button->GetID());
  if (!model) return;
  // The menu's top-left corner sits 4 pixels right of the button's left edge.
  CefPoint position(screen_point.x - (menu_button->GetBounds().width - 4), screen_point.y);
  // Showing this menu may close the open one, whose MenuClosed would end the
  // keyboard navigation under way.
  const bool last_nav_with_keyboard = last_nav_with_keyboard_;
  // position.x is screen_point.x minus (width - 4). For a press at the right edge of a button at x
  // 100 that is 80 wide, x = 180 - 76 = 104.
  menu_button->ShowMenu(model, position, CEF_MENU_ANCHOR_TOPLEFT);
  last_nav_with_keyboard_ = last_nav_with_keyboard;
}

void ViewsMenuBar::ExecuteCommand(CefRefPtr<CefMenuModel> menu_model, int command_id,
                                  cef_event_flags_t event_flags) {
  delegate_->OnMenuBarCommand(menu_model, command_id, event_flags);
}

void ViewsMenuBar::MouseOutsideMenu(CefRefPtr<CefMenuModel> /*menu_model*/,
                                    const CefPoint& screen_point) {
  if (!panel_) return;
  CefRefPtr<CefWindow> window = panel_->GetWindow();
  if (!window) return;
  CefPoint point = screen_point;
  // The panel and button bounds are compared with the point in window coordinates, so a point that
  // cannot be converted is ignored.
  if (!window->ConvertPointFromScreen(point)) return;

  const bool inside_panel = IsInside(panel_->GetBounds(), point);
  if (last_nav_with_keyboard_) {
    // The keyboard chose the menu: the pointer takes over only once it has
    // left the bar.
    if (inside_panel) return;
    last_nav_with_keyboard_ = false;
  }
  if (!inside_panel) return;

  // The open menu's own button is skipped, so moving over it does not reopen that menu.
  const int active_id = PressedMenuId();
  for (int id = id_start_; id < id_next_; ++id) {
    if (id == active_id) continue;
    CefRefPtr<CefView> button = panel_->GetViewForID(id);
    if (IsInside(button->GetBounds(), point)) {
      OpenMenuButton(button);
      return;
    }
  }
}

void ViewsMenuBar::UnhandledOpenSubmenu(CefRefPtr<CefMenuModel> /*menu_model*/, bool is_rtl) {
  // In left-to-right menus an unhandled open moves one menu left, and in right-to-left menus one
  // menu right. UnhandledCloseSubmenu does the opposite.
  OpenAdjacentMenu(is_rtl ? 1 : -1);
}

void ViewsMenuBar::UnhandledCloseSubmenu(CefRefPtr<CefMenuModel> /*menu_model*/, bool is_rtl) {
  OpenAdjacentMenu(is_rtl ? -1 : 1);
}

void ViewsMenuBar::MenuClosed(CefRefPtr<CefMenuModel> menu_model) {
  // Only a top-level menu closing ends keyboard navigation; a submenu closing keeps it.
  if (!menu_model->IsSubMenu() && last_nav_with_keyboard_) last_nav_with_keyboard_ = false;
}

void ViewsMenuBar::CreatePanelIfMissing() {
  if (panel_) return;
  panel_ = CefPanel::CreatePanel(nullptr);
  ViewsColors::StylePanel(panel_);
  CefBoxLayoutSettings settings;
  settings.horizontal = true;
  panel_->SetToBoxLayout(settings);
}

int ViewsMenuBar::PressedMenuId() {
  if (!panel_) return -1;
  for (int id = id_start_; id < id_next_; ++id) {
    CefRefPtr<CefButton> button = panel_->GetViewForID(id)->AsButton();
    if (button->GetState() == CEF_BUTTON_STATE_PRESSED) return id;
  }
  return -1;
}

void ViewsMenuBar::OpenAdjacentMenu(int offset) {
  const int count = id_next_ - id_start_;
  // A bar without menus has nothing to move to.
  if (count <= 0 || !panel_) return;
  const int active_id = PressedMenuId();
  // Take three menus from id 9. With menu 11 open and +1, (2 + 1) % 3 = 0 gives menu 9. With menu
  // 9 open and -1, the result is -1, which is wrapped to 2, giving menu 11.
  int index = (active_id - id_start_ + offset) % count;
  if (index < 0) index += count;

  CefRefPtr<CefWindow> window = panel_->GetWindow();
  // The flag is set after CancelMenu, so a MenuClosed run during the cancel cannot leave it
  // cleared.
  if (window) window->CancelMenu();
  last_nav_with_keyboard_ = true;
  OpenMenuButton(panel_->GetViewForID(id_start_ + index));
}

void ViewsMenuBar::OpenMenuButton(CefRefPtr<CefView> view) {
  CefRefPtr<CefMenuButton> button = view->AsButton()->AsLabelButton()->AsMenuButton();
  // Focus is requested only when SetMenusFocusable has allowed it.
  if (button->IsFocusable()) button->RequestFocus();
  button->TriggerMenu();
}

}  // namespace client
