/*
 * Rewrites an indexed archive by streaming its blocks from an input to an output while applying
 * add and remove operations addressed by block and file identifier. In one narrow case it instead
 * overwrites the last block of a read/write stream where it stands. RewriteWithOperations copies
 * untouched blocks verbatim and hands touched ones to RebuildBlock. RebuildBlock copies the
 * surviving files, appends added ones through WriteFileFromOperation, and writes a fresh inner
 * directory. Both paths finish in WriteOuterDirectory, which refreshes _blocks and _trailer to
 * describe what was written. Failures are recorded in the output stream's state and checked once
 * at the end.
 */
#include "storage/indexed_archive_file.h"

#include <algorithm>
#include <new>

#include "platform/file_system_delegate.h"
#include "storage/indexed_archive_compression.h"
#include "storage/indexed_archive_records.h"

namespace {

void WriteData(std::ostream& out, const IndexedArchiveData& data) {
  // Empty data writes nothing.
  if (data.size > 0) {
    out.write(reinterpret_cast<const char*>(data.Bytes()), static_cast<std::streamsize>(data.size));
  }
}

}  // namespace

// Copies length bytes from offset in chunks of kIndexedArchiveCopyChunk through the buffer from
// CopyBuffer. Each failure is recorded on out (badbit for allocation, failbit for a failed seek or
// a short read), so callers only need to test out. A zero length returns before allocating or
// seeking.
void IndexedArchiveFile::CopyRange(std::istream& in, std::ostream& out, uint64_t offset,
                                   uint64_t length) {
  if (length == 0) return;
  char* buffer = nullptr;
  try {
    buffer = CopyBuffer();
  } catch (const std::bad_alloc&) {
    out.setstate(std::ios::badbit);
    return;
  }
  // Clears a previous eof so the seek can succeed.
  in.clear();
  if (!in.seekg(static_cast<std::streamoff>(offset))) {
    out.setstate(std::ios::failbit);
    return;
  }
  // Stops as soon as out fails, rather than reading the rest of the range for nothing.
  while (length > 0 && out) {
    const uint64_t n = std::min(length, kIndexedArchiveCopyChunk);
    in.read(buffer, static_cast<std::streamsize>(n));
    // A short read means the source is truncated. It is reported on out, the stream callers check.
    if (static_cast<uint64_t>(in.gcount()) != n) {
      out.setstate(std::ios::failbit);
      return;
    }
    out.write(buffer, static_cast<std::streamsize>(n));
    length -= n;
  }
}

// WriteDirectory's count includes the 40-byte trailer, which is subtracted to get the directory
// length. The trailer is reset first, so its other fields take IndexedArchiveTrailer's defaults.
void IndexedArchiveFile::WriteOuterDirectory(std::ostream& out) {
  const uint64_t written = WriteDirectory(out, _blocks);
  _trailer = IndexedArchiveTrailer();
  _trailer.directoryLength = written - kIndexedArchiveTrailerLength;
  _trailer.entryCount = static_cast<uint32_t>(_blocks.size());
}

// Operations are grouped by block name, and operations for a block that does not exist are
// ignored. position lays the blocks back to back from 0, whatever the old layout: blocks of 120
// and 80 bytes get offsets 0 and 120.
bool IndexedArchiveFile::RewriteWithOperations(
    std::istream& in, std::ostream& out, const std::vector<IndexedArchiveOperation>& operations) {
  std::vector<IndexedArchiveBlockEntry> written;
  uint64_t position = 0;
  for (const IndexedArchiveBlockEntry& block : _blocks) {
    std::vector<IndexedArchiveOperation> blockOperations;
    for (const IndexedArchiveOperation& operation : operations) {
      if (operation.key.blockIdentifier == block.name) blockOperations.push_back(operation);
    }
    IndexedArchiveBlockEntry entry = block;
    entry.offset = position;
    if (blockOperations.empty()) {
      // An untouched block keeps its bytes and its size.
      CopyRange(in, out, block.offset, block.size);
    } else {
      entry.size = RebuildBlock(in, out, block, blockOperations);
    }
    position += entry.size;
    written.push_back(entry);
  }
  // _blocks must hold the new layout before WriteOuterDirectory, which serializes _blocks.
  _blocks = written;
  WriteOuterDirectory(out);
  return out.good();
}

// Every file named by any operation, add or remove, is dropped from its place. Adds are then
// appended in operation order, so a replaced file moves to the end. For example, with kept files b
// (2 bytes) and c (6 bytes) at offsets 0 and 2, a replacement a of 8 stored bytes lands at 8. The
// result is 16 plus the inner directory and trailer.
uint64_t IndexedArchiveFile::RebuildBlock(std::istream& in, std::ostream& out,
                                          const IndexedArchiveBlockEntry& block,
                                          const std::vector<IndexedArchiveOperation>& operations) {
  std::vector<IndexedArchiveFileEntry> entries;
  uint64_t position = 0;
  for (const IndexedArchiveFileEntry& file : LoadBlock(in, block).files) {
    const bool touched = std::any_of(operations.begin(), operations.end(),
                                     [&](const IndexedArchiveOperation& operation) {
                                       return operation.key.fileIdentifier == file.name;
                                     });
    if (touched) continue;
    CopyRange(in, out, block.offset + file.offset, file.storedSize);
    IndexedArchiveFileEntry kept = file;
    kept.offset = position;
    // Kept entries have reserved2 cleared.
    kept.reserved2 = 0;
    entries.push_back(kept);
    position += file.storedSize;
  }
  for (const IndexedArchiveOperation& operation : operations) {
    if (operation.type != kIndexedArchiveAdd) continue;
    bool written = false;
    IndexedArchiveFileEntry added = WriteFileFromOperation(out, position, operation, &written);
    // An add whose source could not be read is skipped, and the file it would have replaced has
    // already been dropped above.
    if (!written) continue;
    entries.push_back(added);
    position += added.storedSize;
  }
  return position + WriteDirectory(out, entries);
}

// Takes the file's bytes from one of three sources. An in-memory payload always goes through
// CompressForArchive. A nonzero sourceLength copies that byte range raw, recording it as both
// stored and uncompressed size. Otherwise the whole file is compressed in memory only if it is
// within kIndexedArchiveInMemoryLimit and ArchiveWriterCompresses(); if not, it is streamed as is.
// *written stays false only when the source cannot be read or allocation fails.
IndexedArchiveFileEntry IndexedArchiveFile::WriteFileFromOperation(
    std::ostream& out, uint64_t offset, const IndexedArchiveOperation& operation, bool* written) {
  *written = false;
  IndexedArchiveFileEntry entry;
  entry.offset = offset;
  entry.name = operation.key.fileIdentifier;
  entry.title = operation.title;
  if (operation.sourcePath.empty()) {
    const IndexedArchiveData stored = CompressForArchive(operation.payload);
    WriteData(out, stored);
    entry.storedSize = stored.size;
    entry.method = static_cast<uint32_t>(stored.method);
    entry.uncompressedSize = operation.payload.size;
    *written = true;
    return entry;
  }
  std::unique_ptr<std::istream> sourceStream = g_fileSystem->OpenInputStream(operation.sourcePath);
  std::istream& source = *sourceStream;
  // A source that is not good leaves *written false, so callers skip this entry.
  if (!source.good()) return entry;
  if (operation.sourceLength != 0) {
    // Raw range copy: method is not set here.
    CopyRange(source, out, operation.sourceOffset, operation.sourceLength);
    entry.storedSize = entry.uncompressedSize = operation.sourceLength;
  } else {
    const uint64_t length = StreamLength(source);
    entry.storedSize = entry.uncompressedSize = length;
    // Large files, and all files when the writer does not compress, are streamed without being
    // held in memory.
    if (length > kIndexedArchiveInMemoryLimit || !ArchiveWriterCompresses()) {
      CopyRange(source, out, 0, length);
    } else {
      IndexedArchiveData data;
      try {
        AllocateArchiveData(data, length);
      } catch (const std::bad_alloc&) {
        out.setstate(std::ios::badbit);
        return entry;
      }
      if (!ReadBytesAt(source, 0, reinterpret_cast<char*>(data.Bytes()), length)) {
        out.setstate(std::ios::failbit);
      }
      const IndexedArchiveData stored = CompressForArchive(data);
      WriteData(out, stored);
      entry.storedSize = stored.size;
      entry.method = static_cast<uint32_t>(stored.method);
    }
  }
  *written = true;
  return entry;
}

// Allowed only for exactly one operation on the block of the last directory entry, where no other
// block ends after that block's start. The entry lengths must also sum to the trailer's
// directoryLength, and the block, directory and trailer must end the stream exactly. For example,
// a block at 500 of size 200 with a 90-byte directory needs a stream of 830 bytes. Finally, the
// block must hold no files, or only the target file, so rewriting it loses nothing else.
bool IndexedArchiveFile::CanUpdateInPlace(std::istream& in,
                                          const std::vector<IndexedArchiveOperation>& operations) {
  if (operations.size() != 1 || _blocks.empty()) return false;
  const IndexedArchiveOperation& operation = operations.front();
  const IndexedArchiveBlockEntry& last = _blocks.back();
  if (last.name != operation.key.blockIdentifier) return false;
  // The block is rewritten where it stands and the directory after it, so it
  // must be the last thing before a directory that was read whole; anything
  // else (a damaged archive) takes the copying path.
  uint64_t directoryLength = 0;
  for (const IndexedArchiveBlockEntry& block : _blocks) {
    directoryLength += EntryLength(block);
    if (&block != &last && block.offset + block.size > last.offset) return false;
  }
  if (directoryLength != _trailer.directoryLength ||
      last.offset + last.size + directoryLength + kIndexedArchiveTrailerLength !=
          StreamLength(in)) {
    return false;
  }
  const std::vector<IndexedArchiveFileEntry> files = LoadBlock(in, last).files;
  return files.empty() || (files.size() == 1 && files.front().name == operation.key.fileIdentifier);
}

// Every refusal returns before anything is written. Writing puts the new block at the old offset
// and the outer directory right after it. The block never shrinks and its name is unchanged, so
// the result ends at or after the old end, leaving no stale bytes past the trailer.
bool IndexedArchiveFile::UpdateLastBlockInPlace(
    std::iostream& stream, const std::vector<IndexedArchiveOperation>& operations) {
  if (!CanUpdateInPlace(stream, operations)) return false;
  const IndexedArchiveOperation& operation = operations.front();
  // Rewritten without its source, the block would lose the file it holds.
  if (operation.type == kIndexedArchiveAdd && !operation.sourcePath.empty() &&
      !g_fileSystem->OpenInputStream(operation.sourcePath)->good()) {
    return false;
  }
  // Updated through this reference so WriteOuterDirectory records the new size.
  IndexedArchiveBlockEntry& last = _blocks.back();
  stream.clear();
  if (!stream.seekp(static_cast<std::streamoff>(last.offset))) return false;
  last.size = WriteBlockFromOperation(stream, last, operation);
  WriteOuterDirectory(stream);
  // The flush makes a failed write show in the stream's state before it is checked.
  stream.flush();
  return stream.good();
}

// A remove yields an empty block. When the new contents are shorter than the old block, zeros fill
// the gap between the file data and the inner directory. The zeros count as data, so the entry
// keeps offset 0 and the block keeps its size. For example, an old block of 1000 bytes of data,
// directory and trailer, replaced by 400 bytes of data with a same-sized directory, gets 600
// zeros.
uint64_t IndexedArchiveFile::WriteBlockFromOperation(std::ostream& out,
                                                     const IndexedArchiveBlockEntry& block,
                                                     const IndexedArchiveOperation& operation) {
  std::vector<IndexedArchiveFileEntry> entries;
  uint64_t dataLength = 0;
  if (operation.type == kIndexedArchiveAdd) {
    bool written = false;
    IndexedArchiveFileEntry added = WriteFileFromOperation(out, 0, operation, &written);
    if (written) {
      dataLength = added.storedSize;
      entries.push_back(added);
    }
  }
  // There is at most one entry, so the directory is exactly one EntryLength.
  const uint64_t directoryLength = entries.empty() ? 0 : EntryLength(entries.front());
  const uint64_t length = dataLength + directoryLength + kIndexedArchiveTrailerLength;
  if (length < block.size) {
    WriteZeros(out, block.size - length);
    dataLength += block.size - length;
  }
  return dataLength + WriteDirectory(out, entries);
}
