// Images at one or more scale factors. The stand-in decodes no image data:
// every image it makes is empty.

#ifndef CEF_INCLUDE_CEF_IMAGE_H_
#define CEF_INCLUDE_CEF_IMAGE_H_

#include <cstddef>

#include "include/cef_base.h"

class CefImage : public virtual CefBaseRefCounted {
 public:
  static CefRefPtr<CefImage> CreateImage();

  virtual bool IsEmpty() = 0;
  virtual bool IsSame(CefRefPtr<CefImage> that) = 0;
  virtual size_t GetWidth() = 0;
  virtual size_t GetHeight() = 0;
};

#endif  // CEF_INCLUDE_CEF_IMAGE_H_
