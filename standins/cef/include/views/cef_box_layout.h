// Children in one row or column, each at its preferred size along the main
// axis, spare room shared by flex weight.

#ifndef CEF_INCLUDE_VIEWS_CEF_BOX_LAYOUT_H_
#define CEF_INCLUDE_VIEWS_CEF_BOX_LAYOUT_H_

#include "include/views/cef_layout.h"
#include "include/views/cef_view.h"

class CefBoxLayout : public CefLayout {
 public:
  // `flex` 0 keeps the view at its preferred size.
  virtual void SetFlexForView(CefRefPtr<CefView> view, int flex) = 0;
  virtual void ClearFlexForView(CefRefPtr<CefView> view) = 0;
};

#endif  // CEF_INCLUDE_VIEWS_CEF_BOX_LAYOUT_H_
