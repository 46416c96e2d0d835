#ifndef CEF_INCLUDE_VIEWS_CEF_MENU_BUTTON_DELEGATE_H_
#define CEF_INCLUDE_VIEWS_CEF_MENU_BUTTON_DELEGATE_H_

#include "include/views/cef_button_delegate.h"

class CefMenuButton;

// Keeps a menu button pressed while the delegate holds it.
class CefMenuButtonPressedLock : public virtual CefBaseRefCounted {};

class CefMenuButtonDelegate : public CefButtonDelegate {
 public:
  // `screen_point` is the button's bottom-right corner on the screen.
  virtual void OnMenuButtonPressed(CefRefPtr<CefMenuButton> menu_button,
                                   const CefPoint& screen_point,
                                   CefRefPtr<CefMenuButtonPressedLock> button_pressed_lock) = 0;
};

#endif  // CEF_INCLUDE_VIEWS_CEF_MENU_BUTTON_DELEGATE_H_
