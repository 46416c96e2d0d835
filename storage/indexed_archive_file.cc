/*
 * Reads an indexed archive's outer directory once, at construction, and answers every lookup by
 * reading block directories from the stream again. FindBlock picks a block entry by name, and
 * LoadBlock reads that block's own trailer and file entries. ListBlockFiles, FindFile and ReadFile
 * build on those two and turn block-relative file offsets into offsets from the archive's start.
 */
#include "storage/indexed_archive_file.h"

#include <new>

#include "storage/indexed_archive_compression.h"
#include "storage/indexed_archive_records.h"

IndexedArchiveFile::IndexedArchiveFile(std::istream& in) {
  const uint64_t length = StreamLength(in);
  // When the outer trailer cannot be read, _blocks stays empty and every later lookup finds
  // nothing.
  if (ReadTrailerEndingAt(in, length, &_trailer)) {
    _blocks = ReadBlockEntries(in, 0, length, _trailer);
  }
}

char* IndexedArchiveFile::CopyBuffer() {
  // Created on the first copy and reused until the archive is destroyed.
  if (!_copyBuffer) _copyBuffer = std::make_unique<IndexedArchiveCopyBuffer>();
  return _copyBuffer->Data();
}

const IndexedArchiveBlockEntry* IndexedArchiveFile::FindBlock(const std::string& name) const {
  for (const IndexedArchiveBlockEntry& block : _blocks) {
    // Linear search; the first block with the name wins.
    if (block.name == name) return &block;
  }
  return nullptr;
}

IndexedArchiveBlock IndexedArchiveFile::LoadBlock(std::istream& in,
                                                  const IndexedArchiveBlockEntry& entry) {
  IndexedArchiveBlock block;
  block.entry = entry;
  // A block's trailer occupies its last bytes, so it is read ending at offset + size.
  const uint64_t end = entry.offset + entry.size;
  // A directory length of 0 means no files, whatever entry count the trailer gives.
  if (ReadTrailerEndingAt(in, end, &block.trailer) && block.trailer.directoryLength != 0) {
    block.files = ReadFileEntries(in, entry.offset, end, block.trailer);
  }
  return block;
}

std::vector<IndexedArchiveFileInfo> IndexedArchiveFile::ListBlockFiles(
    std::istream& in, const std::string& blockIdentifier) {
  std::vector<IndexedArchiveFileInfo> list;
  const IndexedArchiveBlockEntry* entry = FindBlock(blockIdentifier);
  if (!entry) return list;
  for (const IndexedArchiveFileEntry& file : LoadBlock(in, *entry).files) {
    list.push_back(
        {blockIdentifier, file.name, file.title, entry->offset + file.offset, file.storedSize});
  }
  return list;
}

std::vector<IndexedArchiveFileInfo> IndexedArchiveFile::ListFiles(std::istream& in) {
  std::vector<IndexedArchiveFileInfo> list;
  for (const IndexedArchiveBlockEntry& block : _blocks) {
    std::vector<IndexedArchiveFileInfo> files = ListBlockFiles(in, block.name);
    list.insert(list.end(), files.begin(), files.end());
  }
  return list;
}

IndexedArchiveFileLocation IndexedArchiveFile::FindFile(std::istream& in,
                                                        const IndexedArchiveFileKey& key) {
  const IndexedArchiveBlockEntry* entry = FindBlock(key.blockIdentifier);
  // The default location has storedSize 0, which callers treat as not found.
  if (!entry) return {};
  for (const IndexedArchiveFileEntry& file : LoadBlock(in, *entry).files) {
    if (file.name == key.fileIdentifier) {
      return {entry->offset + file.offset, file.storedSize, file.uncompressedSize, file.title,
              file.method};
    }
  }
  return {};
}

IndexedArchiveData IndexedArchiveFile::ReadFile(std::istream& in,
                                                const IndexedArchiveFileKey& key) {
  const IndexedArchiveFileLocation location = FindFile(in, key);
  if (location.storedSize == 0) return {};
  IndexedArchiveData data;
  try {
    // An allocation failure gives empty data instead of throwing.
    AllocateArchiveData(data, location.storedSize);
  } catch (const std::bad_alloc&) {
    return {};
  }
  if (!ReadBytesAt(in, location.offset, reinterpret_cast<char*>(data.Bytes()), data.size)) {
    return {};
  }
  data.name = location.title;
  data.method = static_cast<int>(location.method);
  return DecompressArchiveData(data, location.uncompressedSize);
}
