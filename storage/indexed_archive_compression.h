// The compressed entry methods of indexed archives: FastLZ blocks (method 2)
// and zlib streams (method 3).
#ifndef STORAGE_INDEXED_ARCHIVE_COMPRESSION_H_
#define STORAGE_INDEXED_ARCHIVE_COMPRESSION_H_

#include <cstdint>

#include "storage/indexed_archive_data.h"

// The stored bytes of an entry, decompressed to at most uncompressedSize
// bytes. Method 2 and 3 give new data (name "", method 0) holding the bytes
// produced, or empty data when the bytes do not decode; any other method gives
// the data itself, sharing its buffer. Lengths beyond the codecs' 32-bit
// interfaces are refused (empty data), never cut.
IndexedArchiveData DecompressArchiveData(const IndexedArchiveData& data, uint64_t uncompressedSize);

// Method 3 alone: the zlib stream inflated in one finishing call.
IndexedArchiveData InflateArchiveData(const IndexedArchiveData& data, uint64_t uncompressedSize);

// Compressed forms for writing: FastLZ level 2 (method 2) or a zlib stream at
// the default level (method 3). Data that is empty, longer than the in-memory
// limit, or fails to compress is returned unchanged.
IndexedArchiveData CompressArchiveDataFastLZ(const IndexedArchiveData& data);
IndexedArchiveData CompressArchiveDataZlib(const IndexedArchiveData& data);

// The compression step of the archive writer: FastLZ when its switch is on,
// else zlib when that switch is on, else the data unchanged. Both switches are
// off for the life of the process, so every entry written is stored.
IndexedArchiveData CompressForArchive(const IndexedArchiveData& data);
// Whether CompressForArchive can change data: when it cannot, the writer
// copies source files as they stand instead of reading them whole first.
bool ArchiveWriterCompresses();

#endif  // STORAGE_INDEXED_ARCHIVE_COMPRESSION_H_
