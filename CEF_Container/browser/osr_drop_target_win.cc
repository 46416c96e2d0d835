/*
 * Connects a window's OLE drag events to its OsrDragEvents and runs drags out of the browser. Each
 * drop-target call turns OLE's screen cursor and key state into a CefMouseEvent and maps OLE drop
 * effects to CEF operations. It then writes the callback's answer back into *effect for OLE.
 * StartDragging sets current_drag_data_ for the length of DoDragDrop, so drags that OLE reports
 * over this same window get the page's own data instead of an import.
 */
#include "CEF_Container/browser/osr_drop_target_win.h"

#include <wrl/client.h>

#include "CEF_Container/browser/osr_drag_data_win.h"
#include "CEF_Container/browser/osr_drop_source_win.h"
#include "CEF_Container/shared/browser/util_win.h"

namespace client {

DropTargetWin* DropTargetWin::Create(OsrDragEvents* callback, HWND hwnd) {
  DropTargetWin* target = new DropTargetWin(callback, hwnd);
  target->AddRef();
  return target;
}

DropTargetWin::DropTargetWin(OsrDragEvents* callback, HWND hwnd)
    : callback_(callback), hwnd_(hwnd) {}

DropTargetWin::~DropTargetWin() = default;

HRESULT DropTargetWin::QueryInterface(REFIID iid, void** object) {
  if (iid == IID_IUnknown || iid == IID_IDropTarget) {
    *object = static_cast<IDropTarget*>(this);
    AddRef();
    return S_OK;
  }
  *object = nullptr;
  return E_NOINTERFACE;
}

ULONG DropTargetWin::AddRef() { return ++ref_count_; }

ULONG DropTargetWin::Release() {
  const ULONG count = --ref_count_;
  if (count == 0) delete this;
  return count;
}

// OLE gives screen coordinates: with the window's client area at (100,100), a cursor at (110,120)
// becomes (10,20), and points left of or above it come out negative.
CefMouseEvent DropTargetWin::ToMouseEvent(DWORD key_state, POINTL cursor) const {
  POINT point = {cursor.x, cursor.y};
  ScreenToClient(hwnd_, &point);
  CefMouseEvent event;
  event.x = point.x;
  event.y = point.y;
  event.modifiers = GetMouseModifiers(key_state);
  return event;
}

HRESULT DropTargetWin::DragEnter(IDataObject* data_object, DWORD key_state, POINTL cursor,
                                 DWORD* effect) {
  if (!callback_) return E_UNEXPECTED;
  // The page's own data keeps fields that an import from the data object could not give back.
  CefRefPtr<CefDragData> drag_data =
      current_drag_data_ ? current_drag_data_ : ImportDragData(data_object);
  const CefBrowserHost::DragOperationsMask accepted =
      callback_->OnDragEnter(drag_data, ToMouseEvent(key_state, cursor), ToDragOperations(*effect));
  *effect = ToDropEffect(accepted);
  return S_OK;
}

HRESULT DropTargetWin::DragOver(DWORD key_state, POINTL cursor, DWORD* effect) {
  if (!callback_) return E_UNEXPECTED;
  const CefBrowserHost::DragOperationsMask accepted =
      callback_->OnDragOver(ToMouseEvent(key_state, cursor), ToDragOperations(*effect));
  *effect = ToDropEffect(accepted);
  return S_OK;
}

HRESULT DropTargetWin::DragLeave() {
  if (!callback_) return E_UNEXPECTED;
  callback_->OnDragLeave();
  return S_OK;
}

HRESULT DropTargetWin::Drop(IDataObject* /*data_object*/, DWORD key_state, POINTL cursor,
                            DWORD* effect) {
  if (!callback_) return E_UNEXPECTED;
  // The data came with DragEnter.
  const CefBrowserHost::DragOperationsMask performed =
      callback_->OnDrop(ToMouseEvent(key_state, cursor), ToDragOperations(*effect));
  *effect = ToDropEffect(performed);
  return S_OK;
}

CefBrowserHost::DragOperationsMask DropTargetWin::StartDragging(
    CefRefPtr<CefBrowser> /*browser*/, CefRefPtr<CefDragData> drag_data,
    CefBrowserHost::DragOperationsMask allowed_ops) {
  // The window may let go of its drop target inside the modal loop.
  const Microsoft::WRL::ComPtr<DropTargetWin> self(this);
  DWORD effect = DROPEFFECT_NONE;
  Microsoft::WRL::ComPtr<IDataObject> data_object;
  ExportDragData(drag_data, &data_object);
  Microsoft::WRL::ComPtr<DropSourceWin> drop_source;
  // Attach takes over the single reference Create gives without adding one, so the source is freed
  // when drop_source goes out of scope.
  drop_source.Attach(DropSourceWin::Create());

  // A clone, so resetting the file contents leaves the caller's drag_data whole; it must be set
  // before DoDragDrop, since OLE calls DragEnter on this window from inside the loop.
  current_drag_data_ = drag_data->Clone();
  current_drag_data_->ResetFileContents();
  const HRESULT result =
      DoDragDrop(data_object.Get(), drop_source.Get(), ToDropEffect(allowed_ops), &effect);
  // Only a completed drop reports an operation; a cancel or an error gives none.
  if (result != DRAGDROP_S_DROP) effect = DROPEFFECT_NONE;

  // Cleared so that later drags over the window import their data again.
  current_drag_data_ = nullptr;
  return ToDragOperations(effect);
}

}  // namespace client
