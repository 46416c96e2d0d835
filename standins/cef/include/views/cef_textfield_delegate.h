#ifndef CEF_INCLUDE_VIEWS_CEF_TEXTFIELD_DELEGATE_H_
#define CEF_INCLUDE_VIEWS_CEF_TEXTFIELD_DELEGATE_H_

#include "include/cef_keyboard_handler.h"
#include "include/views/cef_view_delegate.h"

class CefTextfield;

class CefTextfieldDelegate : public CefViewDelegate {
 public:
  // True when handled; the field then ignores the key.
  virtual bool OnKeyEvent(CefRefPtr<CefTextfield> /*textfield*/, const CefKeyEvent& /*event*/) {
    return false;
  }
  virtual void OnAfterUserAction(CefRefPtr<CefTextfield> /*textfield*/) {}
};

#endif  // CEF_INCLUDE_VIEWS_CEF_TEXTFIELD_DELEGATE_H_
