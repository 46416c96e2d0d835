// The OLE side of drag and drop for an off-screen window, whose browser
// draws into it and so never sees Windows' drags itself. As the window's
// registered drop target it turns drags over the window into calls of the
// window's OsrDragEvents; StartDragging runs a drag out of the browser.
// COM object with a plain (not atomic) reference count, used on the thread
// that owns the window (CEF's UI thread), where OLE also calls it.

#ifndef CEF_CONTAINER_BROWSER_OSR_DROP_TARGET_WIN_H_
#define CEF_CONTAINER_BROWSER_OSR_DROP_TARGET_WIN_H_

#include <ole2.h>

#include "CEF_Container/browser/osr_drag_events.h"
#include "include/cef_browser.h"
#include "include/cef_drag_data.h"

namespace client {

class DropTargetWin : public IDropTarget {
 public:
  // A drop target with one reference (the caller's) that reports to
  // `callback` (not owned; null makes every drop-target call fail with
  // E_UNEXPECTED). The window registers it with RegisterDragDrop and revokes
  // it before releasing it.
  static DropTargetWin* Create(OsrDragEvents* callback, HWND hwnd);

  // Runs the system's modal drag loop with `drag_data` and returns the
  // operation that took place: none when the drag was cancelled or refused.
  // While it runs, drags over this same window carry `drag_data` itself
  // (without its file contents) rather than data read back from OLE.
  CefBrowserHost::DragOperationsMask StartDragging(CefRefPtr<CefBrowser> browser,
                                                   CefRefPtr<CefDragData> drag_data,
                                                   CefBrowserHost::DragOperationsMask allowed_ops);

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override;
  ULONG STDMETHODCALLTYPE AddRef() override;
  ULONG STDMETHODCALLTYPE Release() override;

  HRESULT STDMETHODCALLTYPE DragEnter(IDataObject* data_object, DWORD key_state, POINTL cursor,
                                      DWORD* effect) override;
  HRESULT STDMETHODCALLTYPE DragOver(DWORD key_state, POINTL cursor, DWORD* effect) override;
  HRESULT STDMETHODCALLTYPE DragLeave() override;
  HRESULT STDMETHODCALLTYPE Drop(IDataObject* data_object, DWORD key_state, POINTL cursor,
                                 DWORD* effect) override;

 private:
  DropTargetWin(OsrDragEvents* callback, HWND hwnd);
  virtual ~DropTargetWin();

  // The cursor in client pixels of the window, with OLE's key state as
  // event flags.
  CefMouseEvent ToMouseEvent(DWORD key_state, POINTL cursor) const;

  ULONG ref_count_ = 0;
  OsrDragEvents* const callback_;
  const HWND hwnd_;
  // Set only while this window runs its own drag.
  CefRefPtr<CefDragData> current_drag_data_;
};

}  // namespace client

#endif  // CEF_CONTAINER_BROWSER_OSR_DROP_TARGET_WIN_H_
