// Image sets by identifier and scale factor, for Views and extension
// windows. The program opens neither, so the cache stays empty.

#ifndef CEF_CONTAINER_BROWSER_IMAGE_CACHE_H_
#define CEF_CONTAINER_BROWSER_IMAGE_CACHE_H_

#include "include/base/cef_macros.h"
#include "include/base/cef_ref_counted.h"

namespace client {

class ImageCache : public base::RefCountedThreadSafe<ImageCache> {
 public:
  ImageCache() = default;

 private:
  friend class base::RefCountedThreadSafe<ImageCache>;
  ~ImageCache() = default;

  DISALLOW_COPY_AND_ASSIGN(ImageCache);
};

}  // namespace client

#endif  // CEF_CONTAINER_BROWSER_IMAGE_CACHE_H_
