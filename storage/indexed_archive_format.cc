/*
 * Computes how many bytes a directory entry takes, gives the blocks every document holds, and
 * decides whether an identifier read from an archive can be used as a name on disk.
 */
#include "storage/indexed_archive_format.h"

#include "storage/document_layout.h"
#include "platform/device_names.h"
#include "storage/safe_file_names.h"

// The fixed 36 bytes plus the name, so a block named "timeline" takes 44 bytes.
uint64_t EntryLength(const IndexedArchiveBlockEntry& entry) {
  return kIndexedArchiveBlockEntryLength + entry.name.size();
}

uint64_t EntryLength(const IndexedArchiveFileEntry& entry) {
  return kIndexedArchiveFileEntryLength + entry.name.size() + entry.title.size();
}

const std::vector<std::string>& DocumentBlockNames() {
  static const std::vector<std::string> names = {kAttachmentsBlock, kTimelineBlock};
  return names;
}

// Both checks must pass: a plain single path component that is also not a device name.
bool IsSafeArchiveIdentifier(const std::string& identifier) {
  return IsPlainFileName(identifier) && !IsDeviceName(identifier);
}
