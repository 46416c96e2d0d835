// A view the user presses.

#ifndef CEF_INCLUDE_VIEWS_CEF_BUTTON_H_
#define CEF_INCLUDE_VIEWS_CEF_BUTTON_H_

#include "include/views/cef_button_delegate.h"
#include "include/views/cef_view.h"

class CefLabelButton;

// A view with a press state. Its delegate hears presses and state changes.
class CefButton : public CefView {
 public:
  virtual CefRefPtr<CefLabelButton> AsLabelButton() = 0;
  // Setting a state changes how the button is drawn; read it back with GetState.
  virtual void SetState(cef_button_state_t state) = 0;
  // CEF_BUTTON_STATE_DISABLED while the button is disabled.
  virtual cef_button_state_t GetState() = 0;
  virtual void SetInkDropEnabled(bool enabled) = 0;
  // The text shown when the pointer rests on the button.
  virtual void SetTooltipText(const CefString& tooltip_text) = 0;
  virtual void SetAccessibleName(const CefString& name) = 0;
};

#endif  // CEF_INCLUDE_VIEWS_CEF_BUTTON_H_
