// Keyboard events, on the UI thread. The stand-in has no key pipeline of its
// own: these are reached only when called directly.

#ifndef CEF_INCLUDE_CEF_KEYBOARD_HANDLER_H_
#define CEF_INCLUDE_CEF_KEYBOARD_HANDLER_H_

#include <windows.h>

#include "include/cef_base.h"
#include "include/cef_browser.h"

typedef enum {
  KEYEVENT_RAWKEYDOWN = 0,
  KEYEVENT_KEYDOWN,
  KEYEVENT_KEYUP,
  KEYEVENT_CHAR,
} cef_key_event_type_t;

typedef MSG* CefEventHandle;

class CefKeyEvent {
 public:
  cef_key_event_type_t type = KEYEVENT_RAWKEYDOWN;
  uint32 modifiers = 0;
  int windows_key_code = 0;
  int native_key_code = 0;
  int is_system_key = 0;
  char16 character = 0;
  char16 unmodified_character = 0;
  int focus_on_editable_field = 0;
};

class CefKeyboardHandler : public virtual CefBaseRefCounted {
 public:
  // True consumes the event before the page sees it.
  virtual bool OnPreKeyEvent(CefRefPtr<CefBrowser> /*browser*/, const CefKeyEvent& /*event*/,
                             CefEventHandle /*os_event*/, bool* /*is_keyboard_shortcut*/) {
    return false;
  }
  virtual bool OnKeyEvent(CefRefPtr<CefBrowser> /*browser*/, const CefKeyEvent& /*event*/,
                          CefEventHandle /*os_event*/) {
    return false;
  }
};

#endif  // CEF_INCLUDE_CEF_KEYBOARD_HANDLER_H_
