/*
 * Factories for the edits a rewrite applies: a removal, and adds that take their bytes either from
 * a file path or from an in-memory payload.
 */
#include "storage/indexed_archive_operation.h"

IndexedArchiveOperation IndexedArchiveOperation::Remove(const IndexedArchiveFileKey& key) {
  IndexedArchiveOperation op;
  op.key = key;
  op.type = kIndexedArchiveRemove;
  return op;
}

// The type keeps its default of add, and sourceOffset and sourceLength stay 0, so the whole file
// at sourcePath is the source.
IndexedArchiveOperation IndexedArchiveOperation::AddFromPath(const IndexedArchiveFileKey& key,
                                                             const std::string& title,
                                                             const std::string& sourcePath) {
  IndexedArchiveOperation op;
  op.key = key;
  op.title = title;
  op.sourcePath = sourcePath;
  return op;
}

// sourcePath stays empty, so the payload is the source.
IndexedArchiveOperation IndexedArchiveOperation::AddFromData(const IndexedArchiveFileKey& key,
                                                             const std::string& title,
                                                             const IndexedArchiveData& data) {
  IndexedArchiveOperation op;
  op.key = key;
  op.title = title;
  op.payload = data;
  return op;
}
