// How a panel places its children.

#ifndef CEF_INCLUDE_VIEWS_CEF_LAYOUT_H_
#define CEF_INCLUDE_VIEWS_CEF_LAYOUT_H_

#include "include/cef_base.h"

class CefBoxLayout;
class CefFillLayout;

class CefLayout : public CefBaseRefCounted {
 public:
  virtual CefRefPtr<CefBoxLayout> AsBoxLayout() = 0;
  virtual CefRefPtr<CefFillLayout> AsFillLayout() = 0;
  // False once its panel has another layout.
  virtual bool IsValid() = 0;
};

#endif  // CEF_INCLUDE_VIEWS_CEF_LAYOUT_H_
