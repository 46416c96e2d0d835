// A button with a text and an optional picture per state.

#ifndef CEF_INCLUDE_VIEWS_CEF_LABEL_BUTTON_H_
#define CEF_INCLUDE_VIEWS_CEF_LABEL_BUTTON_H_

#include "include/cef_image.h"
#include "include/views/cef_button.h"

class CefMenuButton;

class CefLabelButton : public CefButton {
 public:
  // "&" in `text` marks the mnemonic.
  static CefRefPtr<CefLabelButton> CreateLabelButton(CefRefPtr<CefButtonDelegate> delegate,
                                                     const CefString& text);

  virtual CefRefPtr<CefMenuButton> AsMenuButton() = 0;
  virtual void SetText(const CefString& text) = 0;
  virtual CefString GetText() = 0;
  virtual void SetImage(cef_button_state_t button_state, CefRefPtr<CefImage> image) = 0;
  virtual CefRefPtr<CefImage> GetImage(cef_button_state_t button_state) = 0;
  virtual void SetTextColor(cef_button_state_t for_state, cef_color_t color) = 0;
  // The text colour of every state but disabled.
  virtual void SetEnabledTextColors(cef_color_t color) = 0;
  virtual void SetFontList(const CefString& font_list) = 0;
  virtual void SetHorizontalAlignment(cef_horizontal_alignment_t alignment) = 0;
  virtual void SetMinimumSize(const CefSize& size) = 0;
  virtual void SetMaximumSize(const CefSize& size) = 0;
};

#endif  // CEF_INCLUDE_VIEWS_CEF_LABEL_BUTTON_H_
