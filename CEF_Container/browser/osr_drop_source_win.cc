/*
 * Decides, for OLE's modal drag loop, when a drag out of the browser ends.
 */
#include "CEF_Container/browser/osr_drop_source_win.h"

namespace client {

DropSourceWin* DropSourceWin::Create() {
  DropSourceWin* source = new DropSourceWin();
  source->AddRef();
  return source;
}

HRESULT DropSourceWin::QueryInterface(REFIID iid, void** object) {
  if (iid == IID_IUnknown || iid == IID_IDropSource) {
    *object = static_cast<IDropSource*>(this);
    AddRef();
    return S_OK;
  }
  *object = nullptr;
  return E_NOINTERFACE;
}

ULONG DropSourceWin::AddRef() { return ++ref_count_; }

ULONG DropSourceWin::Release() {
  const ULONG count = --ref_count_;
  if (count == 0) delete this;
  return count;
}

HRESULT DropSourceWin::QueryContinueDrag(BOOL escape_pressed, DWORD key_state) {
  // Escape is checked first, so it cancels even while the left button is still down; a released
  // button drops, and anything else keeps the drag going.
  if (escape_pressed) return DRAGDROP_S_CANCEL;
  if (!(key_state & MK_LBUTTON)) return DRAGDROP_S_DROP;
  return S_OK;
}

// OLE then shows its standard cursor for each effect.
HRESULT DropSourceWin::GiveFeedback(DWORD) { return DRAGDROP_S_USEDEFAULTCURSORS; }

}  // namespace client
