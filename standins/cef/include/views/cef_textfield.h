// A one-line text field.

#ifndef CEF_INCLUDE_VIEWS_CEF_TEXTFIELD_H_
#define CEF_INCLUDE_VIEWS_CEF_TEXTFIELD_H_

#include "include/views/cef_textfield_delegate.h"
#include "include/views/cef_view.h"

// Every member is pure virtual, so instances come only from CreateTextfield or another
// implementation of this interface.
class CefTextfield : public CefView {
 public:
  // `delegate` is a CefTextfieldDelegate, whose OnKeyEvent can take a key before the field does
  // and whose OnAfterUserAction is told about the field's user actions.
  static CefRefPtr<CefTextfield> CreateTextfield(CefRefPtr<CefTextfieldDelegate> delegate);

  virtual void SetPasswordInput(bool password_input) = 0;
  virtual bool IsPasswordInput() = 0;
  virtual void SetReadOnly(bool read_only) = 0;
  virtual bool IsReadOnly() = 0;
  virtual CefString GetText() = 0;
  virtual void SetText(const CefString& text) = 0;
  virtual void AppendText(const CefString& text) = 0;
  virtual void SetTextColor(cef_color_t color) = 0;
  virtual cef_color_t GetTextColor() = 0;
  virtual void SetPlaceholderText(const CefString& text) = 0;
  virtual CefString GetPlaceholderText() = 0;
};

#endif  // CEF_INCLUDE_VIEWS_CEF_TEXTFIELD_H_
