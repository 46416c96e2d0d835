/*
 * Callbacks a button sends its delegate: a press, which every delegate must handle, and a state
 * change, which does nothing by default.
 */
#ifndef CEF_INCLUDE_VIEWS_CEF_BUTTON_DELEGATE_H_
#define CEF_INCLUDE_VIEWS_CEF_BUTTON_DELEGATE_H_

#include "include/views/cef_view_delegate.h"

class CefButton;

class CefButtonDelegate : public CefViewDelegate {
 public:
  virtual void OnButtonPressed(CefRefPtr<CefButton> button) = 0;
  virtual void OnButtonStateChanged(CefRefPtr<CefButton> /*button*/) {}
};

#endif  // CEF_INCLUDE_VIEWS_CEF_BUTTON_DELEGATE_H_
