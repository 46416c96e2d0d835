// Accessibility events of a windowless browser, as values, on the UI thread.

#ifndef CEF_INCLUDE_CEF_ACCESSIBILITY_HANDLER_H_
#define CEF_INCLUDE_CEF_ACCESSIBILITY_HANDLER_H_

#include "include/cef_base.h"
#include "include/cef_values.h"

class CefAccessibilityHandler : public virtual CefBaseRefCounted {
 public:
  virtual void OnAccessibilityTreeChange(CefRefPtr<CefValue> value) = 0;
  virtual void OnAccessibilityLocationChange(CefRefPtr<CefValue> value) = 0;
};

#endif  // CEF_INCLUDE_CEF_ACCESSIBILITY_HANDLER_H_
