// What an off-screen window hears of OLE drags over it, from its drop
// target. CEF UI thread.

#ifndef CEF_CONTAINER_BROWSER_OSR_DRAG_EVENTS_H_
#define CEF_CONTAINER_BROWSER_OSR_DRAG_EVENTS_H_

#include "include/cef_browser.h"
#include "include/cef_drag_data.h"
#include "include/cef_render_handler.h"

namespace client {

class OsrDragEvents {
 public:
  // The mouse events carry the cursor in client pixels of the window and the
  // modifiers; each returns the operation the browser accepts (for OnDrop,
  // the one that took place).
  virtual CefBrowserHost::DragOperationsMask OnDragEnter(
      CefRefPtr<CefDragData> drag_data, CefMouseEvent ev,
      CefBrowserHost::DragOperationsMask effect) = 0;
  virtual CefBrowserHost::DragOperationsMask OnDragOver(
      CefMouseEvent ev, CefBrowserHost::DragOperationsMask effect) = 0;
  virtual void OnDragLeave() = 0;
  virtual CefBrowserHost::DragOperationsMask OnDrop(CefMouseEvent ev,
                                                    CefBrowserHost::DragOperationsMask effect) = 0;

 protected:
  virtual ~OsrDragEvents() {}
};

}  // namespace client

#endif  // CEF_CONTAINER_BROWSER_OSR_DRAG_EVENTS_H_
