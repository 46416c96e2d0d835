#include "storage/indexed_archive_copy_buffer.h"

#include <mutex>
#include <utility>

#include "storage/indexed_archive_format.h"

namespace {

std::mutex& SpareLock() {
  static std::mutex lock;
  return lock;
}

// The chunk no operation holds; empty while one is lent out.
std::unique_ptr<char[]>& Spare() {
  static std::unique_ptr<char[]> spare;
  return spare;
}

}  // namespace

IndexedArchiveCopyBuffer::IndexedArchiveCopyBuffer() {
  {
    std::lock_guard<std::mutex> hold(SpareLock());
    _chunk = std::move(Spare());
  }
  // Default-initialised: the pages are first touched by the copy itself.
  if (!_chunk) _chunk.reset(new char[kIndexedArchiveCopyChunk]);
}

IndexedArchiveCopyBuffer::~IndexedArchiveCopyBuffer() {
  std::lock_guard<std::mutex> hold(SpareLock());
  if (!Spare()) Spare() = std::move(_chunk);
}
