// Byte layout of the indexed archive and the records read from it.
//
// An archive, outer or inner, is a data region from offset 0, then its
// directory (entries back to back, no count in front), then a 40-byte
// trailer; readers work from the end. In the outer archive the data region
// holds the blocks, each a complete inner archive; in a block it holds the
// stored bytes of its files. All integers are little-endian and unsigned.
#ifndef STORAGE_INDEXED_ARCHIVE_FORMAT_H_
#define STORAGE_INDEXED_ARCHIVE_FORMAT_H_

#include <cstdint>
#include <string>
#include <vector>

inline constexpr uint32_t kIndexedArchiveVersion = 2;
inline constexpr uint32_t kIndexedArchiveTrailerLength = 40;
inline constexpr uint32_t kIndexedArchiveConstantA = 0x33333333u;
inline constexpr uint64_t kIndexedArchiveConstantB = 0x1111111111111111ull;
// The bytes "HDJDJZWQ" read as a little-endian number; version 1 archives
// carry the older magic instead.
inline constexpr uint64_t kIndexedArchiveMagic = 0x51575A4A444A4448ull;
inline constexpr uint64_t kIndexedArchiveVersion1Magic = 0x2222222222222222ull;
// Fixed parts of a block entry and a file entry, before their texts.
inline constexpr uint64_t kIndexedArchiveBlockEntryLength = 36;
inline constexpr uint64_t kIndexedArchiveFileEntryLength = 52;

// Stored bytes are moved in chunks of at most this many bytes.
inline constexpr uint64_t kIndexedArchiveCopyChunk = 10485760;
// Files up to this length are handled whole in memory (and may be
// compressed); longer ones are streamed.
inline constexpr uint64_t kIndexedArchiveInMemoryLimit = 52428800;

// Entry methods; any other value reads as stored.
enum IndexedArchiveMethod : uint32_t {
  kIndexedArchiveStored = 0,
  kIndexedArchiveFastLZ = 2,
  kIndexedArchiveZlib = 3,
};

struct IndexedArchiveTrailer {
  uint32_t version = kIndexedArchiveVersion;
  uint32_t trailerLength = kIndexedArchiveTrailerLength;
  uint64_t directoryLength = 0;
  uint32_t entryCount = 0;
  uint32_t constantA = kIndexedArchiveConstantA;
  uint64_t constantB = kIndexedArchiveConstantB;
  uint64_t magic = kIndexedArchiveMagic;
};

// One block of the outer directory: where its inner archive lies.
struct IndexedArchiveBlockEntry {
  uint64_t offset = 0;  // from the start of the outer archive
  uint64_t size = 0;    // the block's own trailer included
  uint64_t reserved1 = 0;
  uint64_t reserved2 = 0;
  std::string name;
};

// One file of a block's directory.
struct IndexedArchiveFileEntry {
  uint64_t offset = 0;  // from the start of the block
  uint64_t storedSize = 0;
  uint64_t reserved1 = 0;
  uint32_t method = kIndexedArchiveStored;
  uint64_t uncompressedSize = 0;  // 0 in version 1 archives
  uint64_t reserved2 = 0;
  std::string name;
  std::string title;
};

// Names one file. Both identifiers compare byte for byte.
struct IndexedArchiveFileKey {
  std::string blockIdentifier;
  std::string fileIdentifier;
};

// One row of a listing.
struct IndexedArchiveFileInfo {
  std::string blockIdentifier;
  std::string fileIdentifier;
  std::string title;
  uint64_t offset = 0;  // absolute, from the start of the outer archive
  uint64_t storedSize = 0;
};

// Where a file lies; all zero and "" when it is missing.
struct IndexedArchiveFileLocation {
  uint64_t offset = 0;  // absolute
  uint64_t storedSize = 0;
  uint64_t uncompressedSize = 0;
  std::string title;
  uint32_t method = kIndexedArchiveStored;
};

// One block as loaded: its trailer, its file entries in directory order and
// the block entry it was loaded from.
struct IndexedArchiveBlock {
  IndexedArchiveTrailer trailer;
  std::vector<IndexedArchiveFileEntry> files;
  IndexedArchiveBlockEntry entry;
};

// Bytes a directory entry takes.
uint64_t EntryLength(const IndexedArchiveBlockEntry& entry);
uint64_t EntryLength(const IndexedArchiveFileEntry& entry);

// True when an identifier from an archive can name a file or folder on disk:
// a single path component that stays inside the folder it is joined to.
bool IsSafeArchiveIdentifier(const std::string& identifier);

// The blocks every document holds, in this order: "attachments", "timeline".
const std::vector<std::string>& DocumentBlockNames();

#endif  // STORAGE_INDEXED_ARCHIVE_FORMAT_H_
