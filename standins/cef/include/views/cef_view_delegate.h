// What a view asks of and tells its owner, on the UI thread. Empty sizes
// leave the view's own answer.

#ifndef CEF_INCLUDE_VIEWS_CEF_VIEW_DELEGATE_H_
#define CEF_INCLUDE_VIEWS_CEF_VIEW_DELEGATE_H_

#include "include/cef_base.h"
#include "include/internal/cef_browser_records.h"

class CefView;

class CefViewDelegate : public virtual CefBaseRefCounted {
 public:
  virtual CefSize GetPreferredSize(CefRefPtr<CefView> /*view*/) { return CefSize(); }
  virtual CefSize GetMinimumSize(CefRefPtr<CefView> /*view*/) { return CefSize(); }
  virtual CefSize GetMaximumSize(CefRefPtr<CefView> /*view*/) { return CefSize(); }
  virtual int GetHeightForWidth(CefRefPtr<CefView> /*view*/, int /*width*/) { return 0; }
  // `view` was added to (`added`) or removed from `parent`.
  virtual void OnParentViewChanged(CefRefPtr<CefView> /*view*/, bool /*added*/,
                                   CefRefPtr<CefView> /*parent*/) {}
  // `child` was added to (`added`) or removed from `view`.
  virtual void OnChildViewChanged(CefRefPtr<CefView> /*view*/, bool /*added*/,
                                  CefRefPtr<CefView> /*child*/) {}
  virtual void OnFocus(CefRefPtr<CefView> /*view*/) {}
  virtual void OnBlur(CefRefPtr<CefView> /*view*/) {}
};

#endif  // CEF_INCLUDE_VIEWS_CEF_VIEW_DELEGATE_H_
