// A label button that opens a menu.

#ifndef CEF_INCLUDE_VIEWS_CEF_MENU_BUTTON_H_
#define CEF_INCLUDE_VIEWS_CEF_MENU_BUTTON_H_

#include "include/cef_menu_model.h"
#include "include/views/cef_label_button.h"
#include "include/views/cef_menu_button_delegate.h"

class CefMenuButton : public CefLabelButton {
 public:
  static CefRefPtr<CefMenuButton> CreateMenuButton(CefRefPtr<CefMenuButtonDelegate> delegate,
                                                   const CefString& text);

  // The button stays pressed while the menu is open.
  virtual void ShowMenu(CefRefPtr<CefMenuModel> menu_model, const CefPoint& screen_point,
                        cef_menu_anchor_position_t anchor_position) = 0;
  // As a press: the delegate's OnMenuButtonPressed.
  virtual void TriggerMenu() = 0;
};

#endif  // CEF_INCLUDE_VIEWS_CEF_MENU_BUTTON_H_
