/*
 * Keeps written bytes in one malloc'd buffer behind a mutex. Write grows the buffer by at least
 * grow_ whenever a write reaches its end. Seek moves offset_ only within the buffer size, and
 * GetWrittenSize reports offset_.
 */
#include "CEF_Container/browser/bytes_write_handler.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "include/base/cef_logging.h"

namespace client {

BytesWriteHandler::BytesWriteHandler(size_t grow)
    : grow_(grow), data_(malloc(grow)), data_size_(data_ ? static_cast<int64_t>(grow) : 0) {
  DCHECK_GT(grow, 0u);
}

BytesWriteHandler::~BytesWriteHandler() { free(data_); }

size_t BytesWriteHandler::Write(const void* ptr, size_t size, size_t count) {
  std::lock_guard<std::mutex> lock(lock_);
  // Rejects a size * count that would wrap, for example size max/2 + 1 with count 2.
  if (count != 0 && size > std::numeric_limits<size_t>::max() / count) return 0;
  const size_t bytes = size * count;
  const int64_t max = std::numeric_limits<int64_t>::max();
  if (bytes > static_cast<uint64_t>(max - offset_)) return 0;
  // Reaching the end exactly also grows the buffer: with grow 4, writing 4 bytes at 0 gives 0 + 4
  // >= 4, so the buffer becomes 8.
  if (offset_ + static_cast<int64_t>(bytes) >= data_size_) {
    // A write larger than grow_ grows the buffer by its own size: 10 bytes at 4 in an 8-byte
    // buffer make it 8 + 10 = 18.
    const size_t step = std::max(grow_, bytes);
    if (step > static_cast<uint64_t>(max - data_size_) ||
        static_cast<uint64_t>(data_size_) + step > std::numeric_limits<size_t>::max())
      return 0;
    void* grown = realloc(data_, static_cast<size_t>(data_size_) + step);
    if (!grown) return 0;
    data_ = grown;
    data_size_ += static_cast<int64_t>(step);
  }
  if (bytes != 0) memcpy(static_cast<char*>(data_) + offset_, ptr, bytes);
  offset_ += static_cast<int64_t>(bytes);
  // Returns count, so a count of 0 returns 0 just like a failure.
  return count;
}

int BytesWriteHandler::Seek(int64_t offset, int whence) {
  std::lock_guard<std::mutex> lock(lock_);
  int64_t position;
  switch (whence) {
    case SEEK_SET:
      position = offset;
      break;
    case SEEK_CUR:
      // Compared before adding, so offset_ + offset cannot overflow, even for int64 extremes.
      if (offset > data_size_ - offset_ || offset < -offset_) return -1;
      position = offset_ + offset;
      break;
    case SEEK_END: {
      // The sign is ignored: both directions step back from the end.
      if (offset < -data_size_ || offset > data_size_) return -1;
      position = data_size_ - (offset < 0 ? -offset : offset);
      break;
    }
    default:
      return -1;
  }
  if (position < 0 || position > data_size_) return -1;
  offset_ = position;
  return 0;
}

int64_t BytesWriteHandler::Tell() {
  std::lock_guard<std::mutex> lock(lock_);
  return offset_;
}

int BytesWriteHandler::Flush() { return 0; }

bool BytesWriteHandler::MayBlock() { return false; }

const void* BytesWriteHandler::GetBytes() {
  std::lock_guard<std::mutex> lock(lock_);
  return data_;
}

int64_t BytesWriteHandler::GetWrittenSize() {
  std::lock_guard<std::mutex> lock(lock_);
  return offset_;
}

}  // namespace client
