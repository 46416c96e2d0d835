/*
 * Implements CefImage as a size record. Each added PNG or JPEG is read only far enough to get its
 * pixel width and height from the header, and that size is stored under its scale factor; no
 * pixels are decoded or kept. A mutex guards the map and first_scale_ across calls. GetWidth and
 * GetHeight derive the DIP size from the representation added first, and fall back to the lowest
 * remaining scale once that one is removed.
 */
#include "include/cef_image.h"

#include <cstdint>
#include <cstring>
#include <map>
#include <mutex>

namespace {

// Pixel size of one added picture; its scale is the map key.
struct Representation {
  int pixel_width = 0;
  int pixel_height = 0;
};

// Reads four bytes with the most significant byte first, the order both header formats use for
// sizes.
uint32_t BigEndian32(const unsigned char* p) {
  return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
}

unsigned BigEndian16(const unsigned char* p) { return (unsigned(p[0]) << 8) | p[1]; }

// The signature, then IHDR as the first chunk with the width and height.
bool ReadPngSize(const unsigned char* data, size_t size, int* width, int* height) {
  // Needs 24 bytes: the 8-byte signature, the first chunk's 4-byte length and 4-byte type, then 4
  // bytes each of width and height at offsets 16 and 20.
  static const unsigned char kSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  if (size < 24 || std::memcmp(data, kSignature, sizeof(kSignature)) != 0 ||
      std::memcmp(data + 12, "IHDR", 4) != 0) {
    return false;
  }
  const uint32_t w = BigEndian32(data + 16);
  const uint32_t h = BigEndian32(data + 20);
  // Zero sizes are refused, and so are values beyond int range, so the casts below keep the value.
  if (w == 0 || h == 0 || w > 0x7FFFFFFF || h > 0x7FFFFFFF) return false;
  *width = static_cast<int>(w);
  *height = static_cast<int>(h);
  return true;
}

// SOI, then the segments up to the first start-of-frame, which holds the
// height and width.
bool ReadJpegSize(const unsigned char* data, size_t size, int* width, int* height) {
  if (size < 4 || data[0] != 0xFF || data[1] != 0xD8 || data[2] != 0xFF) return false;
  // Starts at the first marker after the two-byte SOI; the at + 4 <= size check keeps the marker
  // and a two-byte length readable.
  size_t at = 2;
  while (at + 4 <= size) {
    if (data[at] != 0xFF) return false;
    const unsigned char marker = data[at + 1];
    if (marker == 0xFF) {  // Fill byte.
      ++at;
      continue;
    }
    // These markers carry no length field, so only the two marker bytes are skipped.
    if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {
      at += 2;
      continue;
    }
    if (marker == 0xD9 || marker == 0xDA) return false;  // No frame before the data.
    const unsigned length = BigEndian16(data + at + 2);
    // The length counts its own two bytes but not the marker, so a segment spans 2 + length bytes
    // and must fit inside the data.
    if (length < 2 || at + 2 + length > size) return false;
    const bool start_of_frame =
        marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
    if (start_of_frame) {
      if (length < 7) return false;
      // After the length come one precision byte, then the height, then the width, each two bytes;
      // a length of 7 is the smallest that reaches the width.
      const unsigned h = BigEndian16(data + at + 5);
      const unsigned w = BigEndian16(data + at + 7);
      if (w == 0 || h == 0) return false;
      *width = static_cast<int>(w);
      *height = static_cast<int>(h);
      return true;
    }
    at += 2 + length;
  }
  return false;
}

class ImageImpl : public CefImage {
 public:
  bool IsEmpty() override {
    std::lock_guard<std::mutex> lock(mutex_);
    return representations_.empty();
  }
  // Compares identity only, so two images holding the same representations are still not the same.
  bool IsSame(CefRefPtr<CefImage> that) override { return that.get() == this; }

  bool AddPNG(float scale_factor, const void* png_data, size_t png_data_size) override {
    return Add(scale_factor, png_data, png_data_size, &ReadPngSize);
  }
  bool AddJPEG(float scale_factor, const void* jpeg_data, size_t jpeg_data_size) override {
    return Add(scale_factor, jpeg_data, jpeg_data_size, &ReadJpegSize);
  }

  size_t GetWidth() override { return DipSize(true); }
  size_t GetHeight() override { return DipSize(false); }

  bool HasRepresentation(float scale_factor) override {
    std::lock_guard<std::mutex> lock(mutex_);
    return representations_.count(scale_factor) != 0;
  }
  bool RemoveRepresentation(float scale_factor) override {
    std::lock_guard<std::mutex> lock(mutex_);
    return representations_.erase(scale_factor) != 0;
  }
  bool GetRepresentationInfo(float scale_factor, float& actual_scale_factor, int& pixel_width,
                             int& pixel_height) override {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = representations_.find(scale_factor);
    if (it == representations_.end()) return false;
    actual_scale_factor = it->first;
    pixel_width = it->second.pixel_width;
    pixel_height = it->second.pixel_height;
    return true;
  }

 private:
  typedef bool (*SizeReader)(const unsigned char*, size_t, int*, int*);

  // Refuses null data, scales of zero or below, and unreadable headers without touching the map;
  // adding at a scale already present replaces that entry.
  bool Add(float scale_factor, const void* data, size_t size, SizeReader read_size) {
    Representation representation;
    if (!data || scale_factor <= 0 ||
        !read_size(static_cast<const unsigned char*>(data), size, &representation.pixel_width,
                   &representation.pixel_height)) {
      return false;
    }
    std::lock_guard<std::mutex> lock(mutex_);
    // Records which scale came first; it is set only while the map is empty.
    if (representations_.empty()) first_scale_ = scale_factor;
    representations_[scale_factor] = std::move(representation);
    return true;
  }

  // For example, 40 pixels at scale 2.0 gives 20; the division is done in float and the cast
  // truncates toward zero.
  size_t DipSize(bool width) {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = representations_.find(first_scale_);
    // Once the first scale has been removed, the lowest remaining scale is used, since the map is
    // ordered by key.
    if (it == representations_.end()) it = representations_.begin();
    if (it == representations_.end()) return 0;
    const int pixels = width ? it->second.pixel_width : it->second.pixel_height;
    return static_cast<size_t>(pixels / it->first);
  }

  std::mutex mutex_;
  float first_scale_ = 1.0f;
  std::map<float, Representation> representations_;
  IMPLEMENT_REFCOUNTING(ImageImpl);
};

}  // namespace

CefRefPtr<CefImage> CefImage::CreateImage() { return new ImageImpl(); }
