/*
 * Writes archives of empty blocks and checks that an archive names the blocks a document needs.
 * Both work only on streams the caller supplies.
 */
#include <set>

#include "storage/indexed_archive.h"
#include "storage/indexed_archive_records.h"

namespace IndexedArchive {

bool WriteEmpty(std::ostream& out, const std::vector<std::string>& blockIdentifiers) {
  std::vector<IndexedArchiveBlockEntry> blocks;
  for (const std::string& identifier : blockIdentifiers) {
    IndexedArchiveBlockEntry block;
    // The offset assumes each empty directory takes kIndexedArchiveTrailerLength bytes, so block 2
    // starts at 2 × that length.
    block.offset = blocks.size() * kIndexedArchiveTrailerLength;
    block.size = WriteDirectory(out, std::vector<IndexedArchiveFileEntry>());
    block.name = identifier;
    blocks.push_back(block);
  }
  // The outer directory of block entries is written last, after every block.
  WriteDirectory(out, blocks);
  return out.good();
}

bool HasRequiredBlocks(std::istream& in) {
  const uint64_t length = StreamLength(in);
  IndexedArchiveTrailer trailer;
  if (!ReadTrailerEndingAt(in, length, &trailer)) return false;
  const uint64_t expected =
      trailer.version < 2 ? kIndexedArchiveVersion1Magic : kIndexedArchiveMagic;
  if (trailer.magic != expected) return false;
  std::set<std::string> missing(DocumentBlockNames().begin(), DocumentBlockNames().end());
  for (const IndexedArchiveBlockEntry& block : ReadBlockEntries(in, 0, length, trailer)) {
    // Erasing a name that is not in the set does nothing, so extra blocks do not affect the
    // result.
    missing.erase(block.name);
  }
  return missing.empty();
}

}  // namespace IndexedArchive
