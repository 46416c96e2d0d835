// The menu bar of a Views window: a horizontal panel with one menu button
// per top-level menu. A menu opens when its button is pressed, when its
// mnemonic is typed, when the pointer moves onto its button while another
// menu of the bar is open, and when the left or right key in an open menu
// has no submenu to close or open. Chosen commands go to the delegate.
// Menu ids run from the first id given at construction. UI thread.

#ifndef CEF_CONTAINER_BROWSER_VIEWS_MENU_BAR_H_
#define CEF_CONTAINER_BROWSER_VIEWS_MENU_BAR_H_

#include <map>
#include <vector>

#include "include/cef_keyboard_handler.h"
#include "include/cef_menu_model.h"
#include "include/cef_menu_model_delegate.h"
#include "include/views/cef_menu_button.h"
#include "include/views/cef_menu_button_delegate.h"
#include "include/views/cef_panel.h"

namespace client {

class ViewsMenuBar : public CefMenuButtonDelegate, public CefMenuModelDelegate {
 public:
  class Delegate {
   public:
    // A command was chosen in one of the bar's menus.
    virtual void OnMenuBarCommand(CefRefPtr<CefMenuModel> menu_model, int command_id,
                                  cef_event_flags_t event_flags) = 0;

   protected:
    virtual ~Delegate() {}
  };

  // `menu_id_start` > 0.
  ViewsMenuBar(Delegate* delegate, int menu_id_start);

  // Adds a menu at the right end; "&" in `label` marks its mnemonic. The
  // empty model is the caller's to fill.
  CefRefPtr<CefMenuModel> AddMenu(const CefString& label);
  // Made on first use; the owner places it in its window.
  CefRefPtr<CefPanel> GetMenuPanel();
  bool OwnsMenuId(int id) const;
  // Null for an id the bar does not own.
  CefRefPtr<CefMenuModel> MenuModelForId(int id);
  void SetMenusFocusable(bool focusable);
  // True when the key opened a menu.
  bool HandleMnemonicKey(const CefKeyEvent& event);
  // Forgets panel, menus and mnemonics; the next menu gets the first id.
  void Clear();

  // The lower-case form of one UTF-16 code unit; 0 when there is none.
  static char16 LowerCaseUnit(char16 unit);
  // The lower-cased mnemonic of `label` ("&" before it, "&&" stands for
  // "&"); 0 when it has none.
  static char16 MnemonicOf(const CefString& label);

  // CefButtonDelegate
  void OnButtonPressed(CefRefPtr<CefButton> /*button*/) override {}

  // CefMenuButtonDelegate
  void OnMenuButtonPressed(CefRefPtr<CefMenuButton> menu_button, const CefPoint& screen_point,
                           CefRefPtr<CefMenuButtonPressedLock> button_pressed_lock) override;

  // CefMenuModelDelegate
  void ExecuteCommand(CefRefPtr<CefMenuModel> menu_model, int command_id,
                      cef_event_flags_t event_flags) override;
  void MouseOutsideMenu(CefRefPtr<CefMenuModel> menu_model,
                        const CefPoint& screen_point) override;
  void UnhandledOpenSubmenu(CefRefPtr<CefMenuModel> menu_model, bool is_rtl) override;
  void UnhandledCloseSubmenu(CefRefPtr<CefMenuModel> menu_model, bool is_rtl) override;
  void MenuClosed(CefRefPtr<CefMenuModel> menu_model) override;

 private:
  void CreatePanelIfMissing();
  // The menu whose button is pressed (its menu is open); -1 when none.
  int PressedMenuId();
  // The menu `offset` places to the right (+1) or left (-1) of the open
  // one, wrapping around.
  void OpenAdjacentMenu(int offset);
  void OpenMenuButton(CefRefPtr<CefView> view);

  Delegate* const delegate_;
  const int id_start_;
  int id_next_;
  CefRefPtr<CefPanel> panel_;
  std::vector<CefRefPtr<CefMenuModel>> models_;
  bool last_nav_with_keyboard_ = false;
  std::map<char16, int> mnemonics_;

  IMPLEMENT_REFCOUNTING(ViewsMenuBar);
  DISALLOW_COPY_AND_ASSIGN(ViewsMenuBar);
};

}  // namespace client

#endif  // CEF_CONTAINER_BROWSER_VIEWS_MENU_BAR_H_
