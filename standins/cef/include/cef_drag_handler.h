// Drag events and the page's draggable regions, on the UI thread.

#ifndef CEF_INCLUDE_CEF_DRAG_HANDLER_H_
#define CEF_INCLUDE_CEF_DRAG_HANDLER_H_

#include <vector>

#include "include/cef_base.h"
#include "include/cef_browser.h"
#include "include/internal/cef_browser_records.h"
#include "include/internal/cef_windowless_records.h"

class CefDragData : public virtual CefBaseRefCounted {
 public:
  static CefRefPtr<CefDragData> Create();
  virtual bool IsLink() = 0;
  virtual bool IsFragment() = 0;
  virtual bool IsFile() = 0;
  virtual CefString GetLinkURL() = 0;
  virtual CefString GetFragmentText() = 0;
  virtual void SetLinkURL(const CefString& url) = 0;
  virtual void SetFragmentText(const CefString& text) = 0;
};

class CefDragHandler : public virtual CefBaseRefCounted {
 public:
  typedef cef_drag_operations_mask_t DragOperationsMask;

  // True refuses the drag.
  virtual bool OnDragEnter(CefRefPtr<CefBrowser> /*browser*/, CefRefPtr<CefDragData> /*dragData*/,
                           DragOperationsMask /*mask*/) {
    return false;
  }
  virtual void OnDraggableRegionsChanged(CefRefPtr<CefBrowser> /*browser*/,
                                         CefRefPtr<CefFrame> /*frame*/,
                                         const std::vector<CefDraggableRegion>& /*regions*/) {}
};

#endif  // CEF_INCLUDE_CEF_DRAG_HANDLER_H_
