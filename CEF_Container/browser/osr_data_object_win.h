// The data object of a drag out of an off-screen browser: a fixed list of
// formats, each with a global memory block. COM object with a plain (not
// atomic) reference count; used on the thread that made it.

#ifndef CEF_CONTAINER_BROWSER_OSR_DATA_OBJECT_WIN_H_
#define CEF_CONTAINER_BROWSER_OSR_DATA_OBJECT_WIN_H_

#include <objidl.h>

#include <vector>

namespace client {

class DataObjectWin : public IDataObject {
 public:
  // A data object with one reference, holding copies of the `count` formats
  // and taking over the media (released with the object).
  static DataObjectWin* Create(const FORMATETC* formats, const STGMEDIUM* media, int count);

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override;
  ULONG STDMETHODCALLTYPE AddRef() override;
  ULONG STDMETHODCALLTYPE Release() override;

  // A copy of the first matching entry's block (format, aspect and a shared
  // medium type; target device and index are not compared), which the
  // caller owns. DV_E_FORMATETC when none matches or the entry's medium is
  // not global memory.
  HRESULT STDMETHODCALLTYPE GetData(FORMATETC* format, STGMEDIUM* medium) override;
  HRESULT STDMETHODCALLTYPE GetDataHere(FORMATETC* format, STGMEDIUM* medium) override;
  HRESULT STDMETHODCALLTYPE QueryGetData(FORMATETC* format) override;
  HRESULT STDMETHODCALLTYPE GetCanonicalFormatEtc(FORMATETC* in, FORMATETC* out) override;
  HRESULT STDMETHODCALLTYPE SetData(FORMATETC* format, STGMEDIUM* medium, BOOL release) override;
  // The formats, for either direction.
  HRESULT STDMETHODCALLTYPE EnumFormatEtc(DWORD direction, IEnumFORMATETC** enumerator) override;
  HRESULT STDMETHODCALLTYPE DAdvise(FORMATETC* format, DWORD flags, IAdviseSink* sink,
                                    DWORD* connection) override;
  HRESULT STDMETHODCALLTYPE DUnadvise(DWORD connection) override;
  HRESULT STDMETHODCALLTYPE EnumDAdvise(IEnumSTATDATA** enumerator) override;

 private:
  DataObjectWin(const FORMATETC* formats, const STGMEDIUM* media, int count);
  virtual ~DataObjectWin();

  // The index of the first entry that matches, or -1.
  int Find(const FORMATETC& format) const;

  ULONG ref_count_ = 0;
  std::vector<FORMATETC> formats_;
  std::vector<STGMEDIUM> media_;
};

}  // namespace client

#endif  // CEF_CONTAINER_BROWSER_OSR_DATA_OBJECT_WIN_H_
