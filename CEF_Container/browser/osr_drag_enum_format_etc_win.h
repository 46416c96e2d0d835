// The format enumerator of an off-screen drag's data object: a copy of the
// object's formats with a position. COM object with a plain (not atomic)
// reference count; used on the thread that made it.

#ifndef CEF_CONTAINER_BROWSER_OSR_DRAG_ENUM_FORMAT_ETC_WIN_H_
#define CEF_CONTAINER_BROWSER_OSR_DRAG_ENUM_FORMAT_ETC_WIN_H_

#include <objidl.h>

#include <vector>

namespace client {

class DragEnumFormatEtc : public IEnumFORMATETC {
 public:
  // S_OK with *enumerator holding one reference to a new enumerator at the
  // first of `count` formats (a deep copy of them); E_INVALIDARG when the
  // count is 0 or a pointer is null.
  static HRESULT Create(UINT count, const FORMATETC* formats, IEnumFORMATETC** enumerator);

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override;
  ULONG STDMETHODCALLTYPE AddRef() override;
  ULONG STDMETHODCALLTYPE Release() override;

  // Copies up to `count` formats from the position on, each with its own
  // target device (the receiver frees it with CoTaskMemFree). S_OK when
  // `count` were copied, else S_FALSE.
  HRESULT STDMETHODCALLTYPE Next(ULONG count, FORMATETC* formats, ULONG* fetched) override;
  // S_FALSE when the position is then past the last format.
  HRESULT STDMETHODCALLTYPE Skip(ULONG count) override;
  HRESULT STDMETHODCALLTYPE Reset() override;
  // A new enumerator over the same formats at the same position.
  HRESULT STDMETHODCALLTYPE Clone(IEnumFORMATETC** enumerator) override;

 private:
  DragEnumFormatEtc(UINT count, const FORMATETC* formats);
  virtual ~DragEnumFormatEtc();

  ULONG ref_count_ = 0;
  ULONG index_ = 0;
  std::vector<FORMATETC> formats_;
};

// `source` with a copy of its target device (CoTaskMemAlloc'd) when it has
// one. The copy is null when memory runs out.
FORMATETC CopyFormatEtc(const FORMATETC& source);

}  // namespace client

#endif  // CEF_CONTAINER_BROWSER_OSR_DRAG_ENUM_FORMAT_ETC_WIN_H_
