// An indexed archive opened on a seekable stream.
//
// The archive does not own its stream: every operation is given the stream it
// was opened on, positioned absolutely from the stream's start (the archive's
// start). Block directories are read anew for every operation. Block names
// are unique: an outer directory that names a block twice reads as no blocks
// at all. File names are expected to be unique within a block; lookups take
// the first match.
//
// Reading trusts nothing in the stream: block and file entries that do not
// lie whole within it are left out, so a damaged archive reads as the blocks
// and files that could be read completely. No operation throws.
//
// Writers write at the output's current position and count offsets from it:
// the output must be a new, empty stream, or for the in-place update the
// archive's own stream. Their results are false when a read or write failed;
// the output then holds no usable archive.
#ifndef STORAGE_INDEXED_ARCHIVE_FILE_H_
#define STORAGE_INDEXED_ARCHIVE_FILE_H_

#include <cstdint>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "storage/indexed_archive_copy_buffer.h"
#include "storage/indexed_archive_data.h"
#include "storage/indexed_archive_format.h"
#include "storage/indexed_archive_operation.h"

class IndexedArchiveFile {
 public:
  // Reads the outer trailer and the block directory.
  explicit IndexedArchiveFile(std::istream& in);

  IndexedArchiveFile(const IndexedArchiveFile&) = delete;
  IndexedArchiveFile& operator=(const IndexedArchiveFile&) = delete;

  const IndexedArchiveTrailer& Trailer() const { return _trailer; }
  // The block entries in directory order.
  const std::vector<IndexedArchiveBlockEntry>& Blocks() const { return _blocks; }

  // Every file of every block, blocks and files in directory order.
  std::vector<IndexedArchiveFileInfo> ListFiles(std::istream& in);
  // Every file of the first block named blockIdentifier; empty without one.
  std::vector<IndexedArchiveFileInfo> ListBlockFiles(std::istream& in,
                                                     const std::string& blockIdentifier);
  IndexedArchiveFileLocation FindFile(std::istream& in, const IndexedArchiveFileKey& key);
  // The file decompressed. A stored entry keeps its title as name; empty data
  // for a missing file or one of 0 stored bytes.
  IndexedArchiveData ReadFile(std::istream& in, const IndexedArchiveFileKey& key);
  // Writes the file's bytes to out; true when at least one byte was written
  // and every write succeeded. Stored files are copied in chunks of at most
  // 10 MiB.
  bool ExtractFile(std::istream& in, std::ostream& out, const IndexedArchiveFileKey& key);
  // Extracts every file of block "attachments" to folder/identifier/title;
  // true when the block exists and every file was extracted. Identifiers that
  // are not a single safe path component are not extracted (a failure);
  // titles are made safe for a file name.
  bool ExtractBlockToFolder(std::istream& in, const std::string& folder);
  // Extracts every file to folder/block/identifier and writes the manifest
  // "archive.json"; true when every file was extracted. Files whose block or
  // identifier is not a single safe path component are not extracted.
  bool UnpackToFolder(std::istream& in, const std::string& folder);

  // Writes the archive with the operations applied to out. Blocks no
  // operation names are copied byte for byte; the others are rebuilt.
  // Afterwards Blocks() describes the output.
  bool RewriteWithOperations(std::istream& in, std::ostream& out,
                             const std::vector<IndexedArchiveOperation>& operations);
  // True when there is exactly one operation, for the last block, and that
  // block holds no file or only the operation's file.
  bool CanUpdateInPlace(std::istream& in, const std::vector<IndexedArchiveOperation>& operations);
  // Rewrites the last block where it stands, never shorter than before
  // (zero bytes fill the gap), then the outer directory and trailer. False,
  // writing nothing, when CanUpdateInPlace does not hold or the add's source
  // file does not open.
  bool UpdateLastBlockInPlace(std::iostream& stream,
                              const std::vector<IndexedArchiveOperation>& operations);

 private:
  // The block with the operations applied: kept files first, in order, then
  // the adds in the order given. Returns the block's length.
  uint64_t RebuildBlock(std::istream& in, std::ostream& out, const IndexedArchiveBlockEntry& block,
                        const std::vector<IndexedArchiveOperation>& operations);
  // The last block holding the operation's file alone (or nothing for a
  // remove), padded to at least block.size bytes. Returns its length.
  uint64_t WriteBlockFromOperation(std::ostream& out, const IndexedArchiveBlockEntry& block,
                                   const IndexedArchiveOperation& operation);
  // Writes an add's bytes and returns their entry at offset within the block;
  // *written stays false when the add's source file does not open. A source
  // file is read whole only when the writer compresses it; otherwise it is
  // streamed through the copy buffer.
  IndexedArchiveFileEntry WriteFileFromOperation(std::ostream& out, uint64_t offset,
                                                 const IndexedArchiveOperation& operation,
                                                 bool* written);
  // Copies length bytes from offset of in to out's current position in chunks
  // of at most 10 MiB through the copy buffer the archive borrows on first
  // use. A short read marks out as failed.
  void CopyRange(std::istream& in, std::ostream& out, uint64_t offset, uint64_t length);

  IndexedArchiveBlock LoadBlock(std::istream& in, const IndexedArchiveBlockEntry& entry);
  const IndexedArchiveBlockEntry* FindBlock(const std::string& name) const;
  // Extracts the file into a new file at path; true when it all arrived.
  bool ExtractToPath(std::istream& in, const IndexedArchiveFileKey& key, const std::string& path);
  // Writes the block entries and the outer trailer.
  void WriteOuterDirectory(std::ostream& out);
  char* CopyBuffer();

  IndexedArchiveTrailer _trailer;
  std::vector<IndexedArchiveBlockEntry> _blocks;
  // Borrowed on first use (most opened archives only list or read) and given
  // back with the archive.
  std::unique_ptr<IndexedArchiveCopyBuffer> _copyBuffer;
};

#endif  // STORAGE_INDEXED_ARCHIVE_FILE_H_
