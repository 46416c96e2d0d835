#ifndef STORAGE_INDEXED_ARCHIVE_DATA_H_
#define STORAGE_INDEXED_ARCHIVE_DATA_H_

#include <cstdint>
#include <memory>
#include <string>
#include <utility>

// The bytes of one archive entry in memory.
//
// Copies share the buffer, which is freed with its last holder. Moving takes
// over the other's buffer, size, name and method and leaves it empty. Empty
// data has no buffer, size 0, name "" and method 0.
//
// `name` carries an entry's title when the data was read from an archive and
// becomes the entry's title when the data is added to one. `method` is the
// entry method: 0 stored, 2 FastLZ, 3 zlib stream.
struct IndexedArchiveData {
  IndexedArchiveData() = default;
  IndexedArchiveData(const IndexedArchiveData&) = default;
  IndexedArchiveData& operator=(const IndexedArchiveData&) = default;
  IndexedArchiveData(IndexedArchiveData&& other) noexcept { *this = std::move(other); }
  IndexedArchiveData& operator=(IndexedArchiveData&& other) noexcept {
    if (this != &other) {
      buffer = std::move(other.buffer);
      size = std::exchange(other.size, 0);
      name = std::move(other.name);
      other.name.clear();
      method = std::exchange(other.method, 0);
    }
    return *this;
  }

  unsigned char* Bytes() const { return buffer.get(); }
  bool Empty() const { return size == 0; }

  std::shared_ptr<unsigned char[]> buffer;
  uint64_t size = 0;
  std::string name;
  int method = 0;
};

// Gives `data` a new buffer of `n` bytes (content undefined) and size `n`.
// Throws std::bad_alloc when the memory cannot be had.
inline void AllocateArchiveData(IndexedArchiveData& data, uint64_t n) {
  data.buffer.reset(new unsigned char[n]);
  data.size = n;
}

// Releases the name and this holder's reference to the buffer.
inline void DestroyArchiveData(IndexedArchiveData& data) {
  data.buffer.reset();
  data.size = 0;
  data.name.clear();
  data.method = 0;
}

#endif  // STORAGE_INDEXED_ARCHIVE_DATA_H_
