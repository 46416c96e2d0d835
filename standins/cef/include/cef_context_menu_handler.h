// Context menus, on the UI thread.

#ifndef CEF_INCLUDE_CEF_CONTEXT_MENU_HANDLER_H_
#define CEF_INCLUDE_CEF_CONTEXT_MENU_HANDLER_H_

#include "include/cef_base.h"
#include "include/cef_browser.h"
#include "include/cef_menu_model.h"

// Bits that combine: a value of 20 means both CM_TYPEFLAG_LINK (4) and CM_TYPEFLAG_SELECTION (16)
// are set, so test each flag with &, never with ==.
typedef enum {
  CM_TYPEFLAG_NONE = 0,
  CM_TYPEFLAG_PAGE = 1 << 0,
  CM_TYPEFLAG_FRAME = 1 << 1,
  CM_TYPEFLAG_LINK = 1 << 2,
  CM_TYPEFLAG_MEDIA = 1 << 3,
  CM_TYPEFLAG_SELECTION = 1 << 4,
  CM_TYPEFLAG_EDITABLE = 1 << 5,
} cef_context_menu_type_flags_t;

class CefContextMenuParams : public virtual CefBaseRefCounted {
 public:
  typedef cef_context_menu_type_flags_t TypeFlags;

  virtual int GetXCoord() = 0;
  virtual int GetYCoord() = 0;
  // A combination of the flags above, not a single value.
  virtual TypeFlags GetTypeFlags() = 0;
  virtual CefString GetLinkUrl() = 0;
  virtual CefString GetPageUrl() = 0;
  virtual CefString GetFrameUrl() = 0;
  virtual CefString GetSelectionText() = 0;
  virtual bool IsEditable() = 0;
};

class CefRunContextMenuCallback : public virtual CefBaseRefCounted {
 public:
  // Continue takes the chosen command id and the event flags of the choice; Cancel ends the menu
  // without a command.
  virtual void Continue(int command_id, cef_event_flags_t event_flags) = 0;
  virtual void Cancel() = 0;
};

class CefContextMenuHandler : public virtual CefBaseRefCounted {
 public:
  typedef cef_event_flags_t EventFlags;

  virtual void OnBeforeContextMenu(CefRefPtr<CefBrowser> /*browser*/, CefRefPtr<CefFrame> /*frame*/,
                                   CefRefPtr<CefContextMenuParams> /*params*/,
                                   CefRefPtr<CefMenuModel> /*model*/) {}
  // An override that returns true shows the menu itself and answers through callback, either
  // Continue with the chosen command or Cancel; the default false leaves showing the menu to the
  // browser.
  virtual bool RunContextMenu(CefRefPtr<CefBrowser> /*browser*/, CefRefPtr<CefFrame> /*frame*/,
                              CefRefPtr<CefContextMenuParams> /*params*/,
                              CefRefPtr<CefMenuModel> /*model*/,
                              CefRefPtr<CefRunContextMenuCallback> /*callback*/) {
    return false;
  }
  // True when the handler carried out command_id itself; the default false leaves every command to
  // the browser.
  virtual bool OnContextMenuCommand(CefRefPtr<CefBrowser> /*browser*/,
                                    CefRefPtr<CefFrame> /*frame*/,
                                    CefRefPtr<CefContextMenuParams> /*params*/,
                                    int /*command_id*/, EventFlags /*event_flags*/) {
    return false;
  }
  virtual void OnContextMenuDismissed(CefRefPtr<CefBrowser> /*browser*/,
                                      CefRefPtr<CefFrame> /*frame*/) {}
};

#endif  // CEF_INCLUDE_CEF_CONTEXT_MENU_HANDLER_H_
