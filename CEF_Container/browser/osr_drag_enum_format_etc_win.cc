/*
 * Hands out the formats of a drag's data object one at a time, as IEnumFORMATETC requires. The
 * enumerator keeps its own deep copy of the formats and a position. CopyFormatEtc makes that copy
 * at construction and again for each format Next returns, so each stored or returned FORMATETC has
 * its own target device. Release deletes the object at a count of zero, and the destructor frees
 * the stored devices. Clone rebuilds through Create and then copies the position.
 */
#include "CEF_Container/browser/osr_drag_enum_format_etc_win.h"

#include <climits>
#include <cstring>

namespace client {

FORMATETC CopyFormatEtc(const FORMATETC& source) {
  FORMATETC copy = source;
  if (source.ptd) {
    // A target device is a variable-size block whose first member is its size.
    const DWORD size = source.ptd->tdSize;
    copy.ptd = static_cast<DVTARGETDEVICE*>(CoTaskMemAlloc(size));
    if (copy.ptd) memcpy(copy.ptd, source.ptd, size);
  }
  return copy;
}

HRESULT DragEnumFormatEtc::Create(UINT count, const FORMATETC* formats,
                                  IEnumFORMATETC** enumerator) {
  if (count == 0 || !formats || !enumerator) return E_INVALIDARG;
  *enumerator = new DragEnumFormatEtc(count, formats);
  (*enumerator)->AddRef();
  return S_OK;
}

DragEnumFormatEtc::DragEnumFormatEtc(UINT count, const FORMATETC* formats) {
  formats_.reserve(count);
  for (UINT i = 0; i < count; ++i) formats_.push_back(CopyFormatEtc(formats[i]));
}

DragEnumFormatEtc::~DragEnumFormatEtc() {
  for (const FORMATETC& format : formats_) CoTaskMemFree(format.ptd);
}

HRESULT DragEnumFormatEtc::QueryInterface(REFIID iid, void** object) {
  if (iid == IID_IUnknown || iid == IID_IEnumFORMATETC) {
    *object = static_cast<IEnumFORMATETC*>(this);
    AddRef();
    return S_OK;
  }
  *object = nullptr;
  return E_NOINTERFACE;
}

ULONG DragEnumFormatEtc::AddRef() { return ++ref_count_; }

ULONG DragEnumFormatEtc::Release() {
  const ULONG count = --ref_count_;
  if (count == 0) delete this;
  return count;
}

HRESULT DragEnumFormatEtc::Next(ULONG count, FORMATETC* formats, ULONG* fetched) {
  ULONG copied = 0;
  while (index_ < formats_.size() && copied < count) {
    formats[copied++] = CopyFormatEtc(formats_[index_++]);
  }
  if (fetched) *fetched = copied;
  // E.g. three formats at position 1 and a count of 5: two are copied, *fetched is 2 and the
  // result is S_FALSE.
  return copied == count ? S_OK : S_FALSE;
}

HRESULT DragEnumFormatEtc::Skip(ULONG count) {
  // Clamped rather than wrapped, so a huge count cannot bring the position back into range; three
  // formats at position 2 with Skip(2) give 4 and S_FALSE.
  index_ = count > ULONG_MAX - index_ ? ULONG_MAX : index_ + count;
  return index_ <= formats_.size() ? S_OK : S_FALSE;
}

HRESULT DragEnumFormatEtc::Reset() {
  index_ = 0;
  return S_OK;
}

HRESULT DragEnumFormatEtc::Clone(IEnumFORMATETC** enumerator) {
  if (!enumerator) return E_INVALIDARG;
  const HRESULT result = Create(static_cast<UINT>(formats_.size()), formats_.data(), enumerator);
  if (SUCCEEDED(result)) static_cast<DragEnumFormatEtc*>(*enumerator)->index_ = index_;
  return result;
}

}  // namespace client
