// Images with one representation per scale factor. The stand-in decodes no
// pixels: AddPNG and AddJPEG check the data's signature, read the pixel size
// from its header and keep only that; the image's size is that of its first
// representation in device-independent pixels.

#ifndef CEF_INCLUDE_CEF_IMAGE_H_
#define CEF_INCLUDE_CEF_IMAGE_H_

#include <cstddef>

#include "include/cef_base.h"

class CefImage : public virtual CefBaseRefCounted {
 public:
  static CefRefPtr<CefImage> CreateImage();

  virtual bool IsEmpty() = 0;
  virtual bool IsSame(CefRefPtr<CefImage> that) = 0;
  // False when the data is not a PNG (or JPEG) whose header gives a size;
  // a representation at the same scale factor is replaced.
  virtual bool AddPNG(float scale_factor, const void* png_data, size_t png_data_size) = 0;
  virtual bool AddJPEG(float scale_factor, const void* jpeg_data, size_t jpeg_data_size) = 0;
  virtual size_t GetWidth() = 0;
  virtual size_t GetHeight() = 0;
  virtual bool HasRepresentation(float scale_factor) = 0;
  virtual bool RemoveRepresentation(float scale_factor) = 0;
  virtual bool GetRepresentationInfo(float scale_factor, float& actual_scale_factor,
                                     int& pixel_width, int& pixel_height) = 0;
};

#endif  // CEF_INCLUDE_CEF_IMAGE_H_
