/*
 * Implements a read-only COM data object over parallel vectors of formats and media that it takes
 * over when built. Create returns it with one reference. QueryInterface, AddRef and Release share
 * one counter, and the last Release deletes the object, whose destructor releases every medium.
 * GetData and QueryGetData both look entries up through Find, and GetData gives each caller a
 * fresh global copy, so the stored blocks are never handed out. EnumFormatEtc lists the formats
 * through DragEnumFormatEtc, and the setting and advise methods return E_NOTIMPL.
 */
#include "CEF_Container/browser/osr_data_object_win.h"

#include <cstring>

#include "CEF_Container/browser/osr_drag_enum_format_etc_win.h"

namespace client {

DataObjectWin* DataObjectWin::Create(const FORMATETC* formats, const STGMEDIUM* media,
                                     int count) {
  DataObjectWin* object = new DataObjectWin(formats, media, count);
  object->AddRef();
  return object;
}

// Formats and media are pushed in pairs, so index i of formats_ names the medium at index i of
// media_; a count of zero or less leaves both empty.
DataObjectWin::DataObjectWin(const FORMATETC* formats, const STGMEDIUM* media, int count) {
  for (int i = 0; i < count; ++i) {
    formats_.push_back(formats[i]);
    media_.push_back(media[i]);
  }
}

DataObjectWin::~DataObjectWin() {
  for (STGMEDIUM& medium : media_) ReleaseStgMedium(&medium);
}

HRESULT DataObjectWin::QueryInterface(REFIID iid, void** object) {
  if (iid == IID_IUnknown || iid == IID_IDataObject) {
    *object = static_cast<IDataObject*>(this);
    AddRef();
    return S_OK;
  }
  *object = nullptr;
  return E_NOINTERFACE;
}

ULONG DataObjectWin::AddRef() { return ++ref_count_; }

ULONG DataObjectWin::Release() {
  const ULONG count = --ref_count_;
  if (count == 0) delete this;
  return count;
}

int DataObjectWin::Find(const FORMATETC& format) const {
  for (size_t i = 0; i < formats_.size(); ++i) {
    // tymed is a bit set, so a request for TYMED_HGLOBAL | TYMED_ISTREAM matches an entry stored
    // as TYMED_HGLOBAL; ptd and lindex take no part in the match.
    if ((formats_[i].tymed & format.tymed) && formats_[i].cfFormat == format.cfFormat &&
        formats_[i].dwAspect == format.dwAspect)
      return static_cast<int>(i);
  }
  return -1;
}

HRESULT DataObjectWin::GetData(FORMATETC* format, STGMEDIUM* medium) {
  const int index = Find(*format);
  if (index < 0) return DV_E_FORMATETC;
  medium->tymed = formats_[index].tymed;
  medium->pUnkForRelease = nullptr;
  if (formats_[index].tymed != TYMED_HGLOBAL) return DV_E_FORMATETC;

  HGLOBAL source = media_[index].hGlobal;
  const SIZE_T size = GlobalSize(source);
  const void* bytes = GlobalLock(source);
  // With GMEM_FIXED the handle is the block's address, which is why memcpy can write through copy
  // directly.
  HGLOBAL copy = GlobalAlloc(GMEM_FIXED, size);
  if (copy && bytes) memcpy(copy, bytes, size);
  GlobalUnlock(source);
  if (!copy) return E_OUTOFMEMORY;
  medium->hGlobal = copy;
  return S_OK;
}

HRESULT DataObjectWin::GetDataHere(FORMATETC*, STGMEDIUM*) { return E_NOTIMPL; }

HRESULT DataObjectWin::QueryGetData(FORMATETC* format) {
  return Find(*format) < 0 ? DV_E_FORMATETC : S_OK;
}

HRESULT DataObjectWin::GetCanonicalFormatEtc(FORMATETC*, FORMATETC* out) {
  // ptd is cleared even though the call fails, so a caller that frees out->ptd afterwards frees
  // nothing.
  out->ptd = nullptr;
  return E_NOTIMPL;
}

HRESULT DataObjectWin::SetData(FORMATETC*, STGMEDIUM*, BOOL) { return E_NOTIMPL; }

HRESULT DataObjectWin::EnumFormatEtc(DWORD, IEnumFORMATETC** enumerator) {
  return DragEnumFormatEtc::Create(static_cast<UINT>(formats_.size()), formats_.data(),
                                   enumerator);
}

HRESULT DataObjectWin::DAdvise(FORMATETC*, DWORD, IAdviseSink*, DWORD*) {
  return E_NOTIMPL;
}

HRESULT DataObjectWin::DUnadvise(DWORD) { return E_NOTIMPL; }

HRESULT DataObjectWin::EnumDAdvise(IEnumSTATDATA**) { return E_NOTIMPL; }

}  // namespace client
