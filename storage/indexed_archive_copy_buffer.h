// The memory an archive operation copies stored bytes through: one chunk of
// kIndexedArchiveCopyChunk bytes.
//
// Allocating and first touching that much memory costs more than copying a
// small document, so the process keeps one chunk and lends it to one
// operation at a time; an operation that finds it lent out gets a chunk of
// its own for its lifetime. The memory is never cleared: a chunk holds what
// the last copy left in it, and callers write every byte before reading it.
// Safe to use from any thread.
#ifndef STORAGE_INDEXED_ARCHIVE_COPY_BUFFER_H_
#define STORAGE_INDEXED_ARCHIVE_COPY_BUFFER_H_

#include <memory>

class IndexedArchiveCopyBuffer {
 public:
  // Borrows the process's chunk, or allocates one; throws std::bad_alloc.
  IndexedArchiveCopyBuffer();
  // Gives the chunk back for the next operation.
  ~IndexedArchiveCopyBuffer();

  IndexedArchiveCopyBuffer(const IndexedArchiveCopyBuffer&) = delete;
  IndexedArchiveCopyBuffer& operator=(const IndexedArchiveCopyBuffer&) = delete;

  char* Data() const { return _chunk.get(); }

 private:
  std::unique_ptr<char[]> _chunk;
};

#endif  // STORAGE_INDEXED_ARCHIVE_COPY_BUFFER_H_
