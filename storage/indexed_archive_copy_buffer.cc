#include "storage/indexed_archive_copy_buffer.h"

#include <utility>

#include "platform/process_spare.h"
#include "storage/indexed_archive_format.h"

IndexedArchiveCopyBuffer::IndexedArchiveCopyBuffer() : _chunk(VXProcessSpare<char[]>::Take()) {
  // Default-initialised: the pages are first touched by the copy itself.
  if (!_chunk) _chunk.reset(new char[kIndexedArchiveCopyChunk]);
}

IndexedArchiveCopyBuffer::~IndexedArchiveCopyBuffer() { VXProcessSpare<char[]>::GiveBack(std::move(_chunk)); }
