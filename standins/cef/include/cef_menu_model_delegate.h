// What a menu tells its owner, on the UI thread.

#ifndef CEF_INCLUDE_CEF_MENU_MODEL_DELEGATE_H_
#define CEF_INCLUDE_CEF_MENU_MODEL_DELEGATE_H_

#include "include/cef_base.h"
#include "include/internal/cef_browser_records.h"

class CefMenuModel;

class CefMenuModelDelegate : public virtual CefBaseRefCounted {
 public:
  // An item with `command_id` was chosen.
  virtual void ExecuteCommand(CefRefPtr<CefMenuModel> menu_model, int command_id,
                              cef_event_flags_t event_flags) = 0;
  // The pointer moved outside the open menu, to `screen_point`.
  virtual void MouseOutsideMenu(CefRefPtr<CefMenuModel> /*menu_model*/,
                                const CefPoint& /*screen_point*/) {}
  // The key that opens a submenu found none to open.
  virtual void UnhandledOpenSubmenu(CefRefPtr<CefMenuModel> /*menu_model*/, bool /*is_rtl*/) {}
  // The key that closes a submenu found none to close.
  virtual void UnhandledCloseSubmenu(CefRefPtr<CefMenuModel> /*menu_model*/, bool /*is_rtl*/) {}
  virtual void MenuWillShow(CefRefPtr<CefMenuModel> /*menu_model*/) {}
  virtual void MenuClosed(CefRefPtr<CefMenuModel> /*menu_model*/) {}
  // True when `label` was changed for display.
  virtual bool FormatLabel(CefRefPtr<CefMenuModel> /*menu_model*/, CefString& /*label*/) {
    return false;
  }
};

#endif  // CEF_INCLUDE_CEF_MENU_MODEL_DELEGATE_H_
