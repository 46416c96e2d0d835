// Named image sets, each one picture per scale factor (1x, optionally 2x),
// read from the program's embedded resources or from files, turned into one
// CefImage per set and kept by id for the life of the cache. Pictures are
// read on CEF's FILE thread only; every answer comes on the UI thread. An id
// is read at most once: a set that fails is remembered as having no image.
//
// The root-window manager makes one cache and lends it to its Views windows.

#ifndef CEF_CONTAINER_BROWSER_IMAGE_CACHE_H_
#define CEF_CONTAINER_BROWSER_IMAGE_CACHE_H_

#include <map>
#include <string>
#include <vector>

#include "include/base/cef_callback.h"
#include "include/base/cef_macros.h"
#include "include/base/cef_ref_counted.h"
#include "include/cef_image.h"
#include "include/wrapper/cef_helpers.h"

namespace client {

class ImageCache : public base::RefCountedThreadSafe<ImageCache, CefDeleteOnUIThread> {
 public:
  ImageCache();

  // One picture of a set: a resource name for a built-in set, else a file
  // path (UTF-8), at scale factor 1.0 or 2.0.
  struct ScaledPath {
    std::string path;
    float scale_factor;
  };
  typedef std::vector<ScaledPath> ScaledPathVector;

  // One requested set. The id "__empty" is a placeholder that always
  // answers null.
  struct ImageInfo {
    ImageInfo(const std::string& id, const ScaledPathVector& paths, bool internal)
        : id(id), paths(paths), internal(internal) {}

    static ImageInfo Empty();
    static ImageInfo Create1x(const std::string& id, const std::string& path_1x, bool internal);
    // Built-in pictures at 1x and 2x.
    static ImageInfo Create2x(const std::string& id, const std::string& path_1x,
                              const std::string& path_2x);

    std::string id;
    ScaledPathVector paths;
    bool internal;
  };
  typedef std::vector<ImageInfo> ImageInfoSet;

  // One image per requested set, in request order; null for a placeholder
  // and for a set without an image.
  typedef std::vector<CefRefPtr<CefImage>> ImageSet;
  typedef base::Callback<void(const ImageSet&)> LoadImagesCallback;

  // Any thread. `callback` runs once, on the UI thread: before this returns
  // when called there with every set already known, else later.
  void LoadImages(const ImageInfoSet& image_info, const LoadImagesCallback& callback);

  // UI thread. The set's image; null when it has none or was never loaded.
  CefRefPtr<CefImage> GetCachedImage(const std::string& image_id);

 private:
  friend struct CefDeleteOnThread<TID_UI>;
  friend class base::RefCountedThreadSafe<ImageCache, CefDeleteOnUIThread>;
  ~ImageCache();

  enum ImageKind { kNone, kPng, kJpeg };

  struct ScaledContent {
    ImageKind kind;
    float scale_factor;
    std::string bytes;
  };

  // What the FILE thread read for one set; `image` when it was known before.
  struct LoadedSet {
    std::vector<ScaledContent> contents;
    CefRefPtr<CefImage> image;
  };
  typedef std::vector<LoadedSet> LoadedSets;

  static ImageKind ImageKindOfPath(const std::string& path);
  static bool ReadImageSet(const ImageInfo& info, LoadedSet* loaded);
  static CefRefPtr<CefImage> BuildImage(const std::string& image_id, const LoadedSet& loaded);

  void LoadMissingImages(const ImageInfoSet& image_info, const ImageSet& images,
                         const LoadImagesCallback& callback);
  void StoreLoadedImages(const ImageInfoSet& image_info, const LoadedSets& loaded,
                         const LoadImagesCallback& callback);

  // UI thread only.
  std::map<std::string, CefRefPtr<CefImage>> image_map_;

  DISALLOW_COPY_AND_ASSIGN(ImageCache);
};

}  // namespace client

#endif  // CEF_CONTAINER_BROWSER_IMAGE_CACHE_H_
