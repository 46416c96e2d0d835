/*
 * Caches CefImage objects by id, across threads. LoadImages runs on the UI thread and fills each
 * slot from image_map_. When something is missing, it posts the request to the FILE thread. There,
 * LoadMissingImages reads the PNG or JPEG bytes of each scale from resources or disk, then posts
 * them back to StoreLoadedImages. That method builds the images, stores them in the map and runs
 * the callback with one image per requested entry, in order.
 */
#include "CEF_Container/browser/image_cache.h"

#include <cctype>
#include <cstdio>
#include <sstream>
#include <string>

#include "CEF_Container/shared/browser/resource_util.h"
#include "include/base/cef_bind.h"
#include "include/cef_task.h"
#include "include/wrapper/cef_closure_task.h"
#include "platform/diagnostics.h"
#include "platform/encoding_utilities.h"

namespace client {

namespace {

// Marks an entry meant to stay null. Such an entry is never read, built or cached.
const char kEmptyId[] = "__empty";
const size_t kReadBlockSize = 65536;

// The whole file, read in blocks; false when it cannot be opened, a read
// fails or it is empty. Never on the UI or IO thread, which must not block.
bool ReadFileContents(const std::string& path, std::string* contents) {
  // Only other threads may read. On the UI or IO thread, this returns false without opening
  // anything.
  if (CefCurrentlyOn(TID_UI) || CefCurrentlyOn(TID_IO)) return false;
  // UTF-16 for the system: fopen would take the UTF-8 bytes as ANSI.
  FILE* file = _wfopen(Utf8ToWide(path).c_str(), L"rb");
  if (!file) return false;
  std::string buffer(kReadBlockSize, '\0');
  contents->clear();
  size_t read;
  while ((read = std::fread(&buffer[0], 1, buffer.size(), file)) > 0) contents->append(buffer, 0, read);
  const bool failed = std::ferror(file) != 0;
  std::fclose(file);
  // A read error fails, and so does an empty file.
  return !failed && !contents->empty();
}

}  // namespace

ImageCache::ImageInfo ImageCache::ImageInfo::Empty() {
  return ImageInfo(kEmptyId, ScaledPathVector(), true);
}

ImageCache::ImageInfo ImageCache::ImageInfo::Create1x(const std::string& id,
                                                      const std::string& path_1x, bool internal) {
  return ImageInfo(id, {{path_1x, 1.0f}}, internal);
}

// Create2x always marks the image as a resource. Create1x lets the caller choose disk or
// resources.
ImageCache::ImageInfo ImageCache::ImageInfo::Create2x(const std::string& id,
                                                      const std::string& path_1x,
                                                      const std::string& path_2x) {
  return ImageInfo(id, {{path_1x, 1.0f}, {path_2x, 2.0f}}, true);
}

ImageCache::ImageCache() = default;

ImageCache::~ImageCache() = default;

void ImageCache::LoadImages(const ImageInfoSet& image_info, const LoadImagesCallback& callback) {
  if (!CefCurrentlyOn(TID_UI)) {
    // The call moves to the UI thread, so image_map_ is only touched there.
    CefPostTask(TID_UI, CefCreateClosureTask(
                            base::Bind(&ImageCache::LoadImages, this, image_info, callback)));
    return;
  }

  // Holds one slot per entry, in input order, so results line up with image_info by index.
  ImageSet images;
  bool missing = false;
  for (const ImageInfo& info : image_info) {
    auto cached = image_map_.find(info.id);
    if (info.id == kEmptyId) {
      images.push_back(nullptr);
    } else if (cached != image_map_.end()) {
      images.push_back(cached->second);
    } else {
      images.push_back(nullptr);
      missing = true;
    }
  }

  if (!missing) {
    // When everything is cached or empty, the callback runs at once, still on the UI thread.
    callback.Run(images);
    return;
  }
  // File reads must not block the UI thread, so the whole set goes to the FILE thread, with the
  // slots already filled.
  CefPostTask(TID_FILE, CefCreateClosureTask(base::Bind(&ImageCache::LoadMissingImages, this,
                                                        image_info, images, callback)));
}

CefRefPtr<CefImage> ImageCache::GetCachedImage(const std::string& image_id) {
  CEF_REQUIRE_UI_THREAD();
  auto cached = image_map_.find(image_id);
  return cached == image_map_.end() ? nullptr : cached->second;
}

ImageCache::ImageKind ImageCache::ImageKindOfPath(const std::string& path) {
  const size_t dot = path.rfind('.');
  if (dot == std::string::npos) return kNone;
  std::string extension = path.substr(dot + 1);
  // Takes the text after the last dot and lowers its case. "logo.PNG" gives kPng and "a.jpeg"
  // gives kJpeg. "dir.v2/file" yields "v2/file", hence kNone.
  for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (extension == "png") return kPng;
  if (extension == "jpg" || extension == "jpeg") return kJpeg;
  return kNone;
}

bool ImageCache::ReadImageSet(const ImageInfo& info, LoadedSet* loaded) {
  for (const ScaledPath& scaled : info.paths) {
    const ImageKind kind = ImageKindOfPath(scaled.path);
    std::string bytes;
    bool read = false;
    if (kind != kNone) {
      // Resource images come from the embedded binaries, others from disk. An unknown kind is
      // never read and counts as a failure.
      read = info.internal ? LoadBinaryResource(scaled.path, bytes) && !bytes.empty()
                           : ReadFileContents(scaled.path, &bytes);
    }
    if (!read) {
      LogLine("Failed to load image " + info.id + " from path " + scaled.path);
      // Stops at the first path that fails and logs it. Content pushed for earlier scales stays in
      // loaded.
      return false;
    }
    loaded->contents.push_back({kind, scaled.scale_factor, std::move(bytes)});
  }
  return true;
}

void ImageCache::LoadMissingImages(const ImageInfoSet& image_info, const ImageSet& images,
                                   const LoadImagesCallback& callback) {
  CEF_REQUIRE_FILE_THREAD();
  // One LoadedSet per entry. Images found in the cache are carried over, so the UI side need not
  // look them up again.
  LoadedSets loaded(image_info.size());
  for (size_t i = 0; i < image_info.size(); ++i) {
    if (images[i])
      loaded[i].image = images[i];
    else if (image_info[i].id != kEmptyId)
      ReadImageSet(image_info[i], &loaded[i]);
  }
  CefPostTask(TID_UI, CefCreateClosureTask(base::Bind(&ImageCache::StoreLoadedImages, this,
                                                      image_info, loaded, callback)));
}

void ImageCache::StoreLoadedImages(const ImageInfoSet& image_info, const LoadedSets& loaded,
                                   const LoadImagesCallback& callback) {
  CEF_REQUIRE_UI_THREAD();
  ImageSet images;
  for (size_t i = 0; i < image_info.size(); ++i) {
    if (loaded[i].image) {
      images.push_back(loaded[i].image);
    } else if (image_info[i].id == kEmptyId) {
      images.push_back(nullptr);
    } else {
      CefRefPtr<CefImage> image = BuildImage(image_info[i].id, loaded[i]);
      images.push_back(image);
      // Newly built images are recorded by id, so later LoadImages calls find them without
      // reading.
      image_map_.insert(std::make_pair(image_info[i].id, image));
    }
  }
  callback.Run(images);
}

CefRefPtr<CefImage> ImageCache::BuildImage(const std::string& image_id, const LoadedSet& loaded) {
  // No bytes means no image.
  if (loaded.contents.empty()) return nullptr;
  CefRefPtr<CefImage> image = CefImage::CreateImage();
  for (const ScaledContent& content : loaded.contents) {
    const bool png = content.kind == kPng;
    const bool added =
        png ? image->AddPNG(content.scale_factor, content.bytes.data(), content.bytes.size())
            : image->AddJPEG(content.scale_factor, content.bytes.data(), content.bytes.size());
    if (!added) {
      std::ostringstream line;
      // Logs, for example, "Failed to create image logo for PNG@2". One bad scale fails the whole
      // image.
      line << "Failed to create image " << image_id << (png ? " for PNG@" : " for JPG@")
           << content.scale_factor;
      LogLine(line.str());
      return nullptr;
    }
  }
  return image;
}

}  // namespace client
