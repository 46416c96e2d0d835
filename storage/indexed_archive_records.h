// Reading and writing the trailer and directory entries of indexed archives.
//
// Readers trust nothing they read: every position and length is checked
// against the region it must lie in, so a damaged or hostile archive never
// makes them read past the stream's end or allocate more than it holds.
#ifndef STORAGE_INDEXED_ARCHIVE_RECORDS_H_
#define STORAGE_INDEXED_ARCHIVE_RECORDS_H_

#include <cstdint>
#include <istream>
#include <ostream>
#include <vector>

#include "storage/indexed_archive_format.h"

// The stream's length (the position of its end); 0 when it cannot seek.
uint64_t StreamLength(std::istream& in);

// Reads n bytes at position into out; false unless all n arrived.
bool ReadBytesAt(std::istream& in, uint64_t position, char* out, uint64_t n);

// The trailer of the archive that ends at `end`; false when the stream holds
// no 40 bytes there.
bool ReadTrailerEndingAt(std::istream& in, uint64_t end, IndexedArchiveTrailer* trailer);

// The directory entries of the archive ending at `end` (its trailer already
// read), relative to an archive that starts at `begin`. Entries that do not
// lie whole in the directory end the list; entries whose range does not lie
// within the archive are left out. A block name given twice makes the whole
// directory unusable: no block entries.
std::vector<IndexedArchiveBlockEntry> ReadBlockEntries(std::istream& in, uint64_t begin,
                                                       uint64_t end,
                                                       const IndexedArchiveTrailer& trailer);
std::vector<IndexedArchiveFileEntry> ReadFileEntries(std::istream& in, uint64_t begin, uint64_t end,
                                                     const IndexedArchiveTrailer& trailer);

// Write the entries back to back, then a version-2 trailer describing them.
// Return the bytes written; failures show in the stream's state.
uint64_t WriteDirectory(std::ostream& out, const std::vector<IndexedArchiveBlockEntry>& entries);
uint64_t WriteDirectory(std::ostream& out, const std::vector<IndexedArchiveFileEntry>& entries);

// Writes count zero bytes.
void WriteZeros(std::ostream& out, uint64_t count);

#endif  // STORAGE_INDEXED_ARCHIVE_RECORDS_H_
