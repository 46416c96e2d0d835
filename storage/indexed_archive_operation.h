// One edit applied while an indexed archive is rewritten.
#ifndef STORAGE_INDEXED_ARCHIVE_OPERATION_H_
#define STORAGE_INDEXED_ARCHIVE_OPERATION_H_

#include <cstdint>
#include <string>

#include "storage/indexed_archive_data.h"
#include "storage/indexed_archive_format.h"

enum IndexedArchiveOperationType {
  kIndexedArchiveAdd = 1,  // also replaces a file of the same identifier
  kIndexedArchiveRemove = 2,
};

// An add takes its bytes from exactly one source, tested in this order: the
// raw range [sourceOffset, sourceOffset + sourceLength) of the file at
// sourcePath when both are set; the whole file at sourcePath when it is set;
// otherwise the payload. Copies share the payload's buffer.
struct IndexedArchiveOperation {
  static IndexedArchiveOperation Remove(const IndexedArchiveFileKey& key);
  static IndexedArchiveOperation AddFromPath(const IndexedArchiveFileKey& key,
                                             const std::string& title,
                                             const std::string& sourcePath);
  static IndexedArchiveOperation AddFromData(const IndexedArchiveFileKey& key,
                                             const std::string& title,
                                             const IndexedArchiveData& data);

  IndexedArchiveFileKey key;
  int type = kIndexedArchiveAdd;
  std::string title;
  std::string sourcePath;
  IndexedArchiveData payload;
  uint64_t sourceOffset = 0;
  uint64_t sourceLength = 0;
};

#endif  // STORAGE_INDEXED_ARCHIVE_OPERATION_H_
