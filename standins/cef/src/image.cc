#include "include/cef_image.h"

namespace {

// The stand-in decodes no image data, so an image never holds a bitmap.
class EmptyImage : public CefImage {
 public:
  bool IsEmpty() override { return true; }
  bool IsSame(CefRefPtr<CefImage> that) override { return that.get() == this; }
  size_t GetWidth() override { return 0; }
  size_t GetHeight() override { return 0; }

 private:
  IMPLEMENT_REFCOUNTING(EmptyImage);
};

}  // namespace

CefRefPtr<CefImage> CefImage::CreateImage() { return new EmptyImage(); }
