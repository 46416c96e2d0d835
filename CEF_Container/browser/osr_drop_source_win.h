// The drop source of a drag out of an off-screen browser: the drag drops
// when the left button is released and is cancelled by Escape. COM object
// with a plain (not atomic) reference count; used on the thread that made it.

#ifndef CEF_CONTAINER_BROWSER_OSR_DROP_SOURCE_WIN_H_
#define CEF_CONTAINER_BROWSER_OSR_DROP_SOURCE_WIN_H_

#include <ole2.h>

namespace client {

class DropSourceWin : public IDropSource {
 public:
  // A drop source with one reference.
  static DropSourceWin* Create();

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override;
  ULONG STDMETHODCALLTYPE AddRef() override;
  ULONG STDMETHODCALLTYPE Release() override;

  HRESULT STDMETHODCALLTYPE QueryContinueDrag(BOOL escape_pressed, DWORD key_state) override;
  HRESULT STDMETHODCALLTYPE GiveFeedback(DWORD effect) override;

 private:
  DropSourceWin() = default;
  virtual ~DropSourceWin() = default;

  ULONG ref_count_ = 0;
};

}  // namespace client

#endif  // CEF_CONTAINER_BROWSER_OSR_DROP_SOURCE_WIN_H_
