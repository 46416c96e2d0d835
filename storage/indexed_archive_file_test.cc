/*
 * Tests the reading side of indexed archives: listings with absolute offsets, stored and
 * compressed entries, chunked copying of large files, tolerance of damaged or ambiguous archives,
 * and the sharing rules of IndexedArchiveData. Archives are built in memory with the test helpers,
 * sometimes mixing block versions. Damaged variants patch single little-endian fields at offsets
 * worked out from the good bytes, so each case breaks exactly one field.
 */
#include "storage/indexed_archive_file.h"

#include <zlib.h>

#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "fastlz.h"
#include "gtest/gtest.h"
#include "storage/indexed_archive.h"
#include "storage/indexed_archive_for_tests.h"

namespace {

using archive_for_tests::Archive;
using archive_for_tests::Block;
using archive_for_tests::File;
using archive_for_tests::PutLE;
using archive_for_tests::Stream;
using archive_for_tests::Text;

// Compresses at FastLZ level 2 and shrinks the output to the length the compressor returns.
std::string FastLZBlock(const std::string& text) {
  std::string out(text.size() + text.size() / 32 + 66, '\0');
  out.resize(fastlz_compress_level(2, text.data(), static_cast<int>(text.size()), &out[0]));
  return out;
}

// Compresses with zlib's compress into a compressBound-sized buffer, then shrinks it to the length
// compress reports.
std::string ZlibStream(const std::string& text) {
  uLongf length = compressBound(static_cast<uLong>(text.size()));
  std::string out(length, '\0');
  compress(reinterpret_cast<Bytef*>(&out[0]), &length, reinterpret_cast<const Bytef*>(text.data()),
           static_cast<uLong>(text.size()));
  out.resize(length);
  return out;
}

// A listing entry reduced to comparable fields, so whole listings compare in one EXPECT_EQ.
struct Row {
  std::string block, file, title;
  uint64_t offset, size;
  bool operator==(const Row& o) const {
    return block == o.block && file == o.file && title == o.title && offset == o.offset &&
           size == o.size;
  }
};

std::vector<Row> Rows(const std::vector<IndexedArchiveFileInfo>& listing) {
  std::vector<Row> rows;
  for (const auto& i : listing) {
    rows.push_back({i.blockIdentifier, i.fileIdentifier, i.title, i.offset, i.storedSize});
  }
  return rows;
}

// Lets gtest print rows when listings differ.
std::ostream& operator<<(std::ostream& os, const Row& r) {
  return os << r.block << "/" << r.file << " '" << r.title << "' @" << r.offset << " +" << r.size;
}

// A version-2 archive whose "attachments" block is version 1 (as a rewrite
// that left it untouched would keep it), with zero bytes after its data.
std::string MixedArchive() {
  // The attachments block comes first, at offset 0, so its files' absolute offsets 0 and 7 equal
  // their block-relative ones.
  const std::string attachments =
      Block(1, {{"A1", "photo.png", "PNGDATA"}, {"B2", "notes.txt", "hello"}}, 5);
  const std::string timeline = Block(2, {{"timeline3.json", "", "{\"fileVersion\":3}"}});
  return Archive(2, {{"attachments", attachments}, {"timeline", timeline}});
}

TEST(IndexedArchiveDataRecord, CopiesShareTheBufferAndMovesLeaveNothingBehind) {
  IndexedArchiveData original = archive_for_tests::Data("bytes", "title.txt", 3);
  unsigned char* const bytes = original.Bytes();
  IndexedArchiveData copy;
  copy = original;
  // Copying shares one buffer rather than duplicating the bytes, so both point at the same memory
  // and the count is 2.
  EXPECT_EQ(copy.Bytes(), bytes);
  EXPECT_EQ(original.Bytes(), bytes);
  EXPECT_EQ(original.buffer.use_count(), 2);

  IndexedArchiveData moved;
  moved = std::move(original);
  EXPECT_EQ(moved.Bytes(), bytes);
  EXPECT_EQ(moved.size, 5u);
  EXPECT_EQ(moved.name, "title.txt");
  EXPECT_EQ(moved.method, 3);
  // A moved-from record is fully reset: no buffer, size 0, empty name, method 0.
  EXPECT_FALSE(original.buffer);
  EXPECT_EQ(original.size, 0u);
  EXPECT_EQ(original.name, "");
  EXPECT_EQ(original.method, 0);

  // Destroying one record drops only its share; the copy keeps the bytes alive with count 1.
  DestroyArchiveData(moved);
  EXPECT_FALSE(moved.buffer);
  EXPECT_EQ(moved.name, "");
  EXPECT_EQ(Text(copy), "bytes");  // the copy still holds the buffer
  EXPECT_EQ(copy.buffer.use_count(), 1);
}

TEST(IndexedArchiveFileRead, ListsEveryBlockInOrderWithAbsoluteOffsets) {
  const std::string bytes = MixedArchive();
  auto in = Stream(bytes);
  IndexedArchiveFile archive(in);
  ASSERT_EQ(archive.Blocks().size(), 2u);
  // The timeline block's offset depends on the length of the attachments block, so it is read from
  // the directory.
  const uint64_t timelineOffset = archive.Blocks()[1].offset;
  EXPECT_EQ(Rows(archive.ListFiles(in)),
            (std::vector<Row>{{"attachments", "A1", "photo.png", 0, 7},
                              {"attachments", "B2", "notes.txt", 7, 5},
                              {"timeline", "timeline3.json", "", timelineOffset, 17}}));
  EXPECT_EQ(Rows(archive.ListBlockFiles(in, "timeline")).size(), 1u);
  EXPECT_TRUE(archive.ListBlockFiles(in, "notes").empty());
  EXPECT_EQ(bytes.substr(timelineOffset, 17), "{\"fileVersion\":3}");
}

TEST(IndexedArchiveFileRead, ReadsStoredEntriesOfBothVersions) {
  const std::string bytes = MixedArchive();
  auto in = Stream(bytes);
  IndexedArchiveFile archive(in);
  const IndexedArchiveData photo = archive.ReadFile(in, {"attachments", "A1"});
  EXPECT_EQ(Text(photo), "PNGDATA");
  EXPECT_EQ(photo.name, "photo.png");
  EXPECT_EQ(photo.method, 0);
  EXPECT_EQ(Text(archive.ReadFile(in, {"attachments", "B2"})), "hello");
  EXPECT_EQ(Text(archive.ReadFile(in, {"timeline", "timeline3.json"})), "{\"fileVersion\":3}");

  const IndexedArchiveFileLocation location = archive.FindFile(in, {"attachments", "B2"});
  EXPECT_EQ(location.offset, 7u);
  EXPECT_EQ(location.storedSize, 5u);
  // Version-1 file entries carry no uncompressed size, so it reads as 0.
  EXPECT_EQ(location.uncompressedSize, 0u);  // version 1
  EXPECT_EQ(location.title, "notes.txt");
}

TEST(IndexedArchiveFileRead, MissingAndEmptyEntriesReadAsNothing) {
  const std::string bytes = Archive(
      2,
      {{"attachments", Block(2, {{"Z", "zero.bin", ""}, {"A", "a", "x"}, {"A", "second", "y"}})}});
  auto in = Stream(bytes);
  IndexedArchiveFile archive(in);
  // A zero-length entry, a missing file, a missing block and a block name differing only in case
  // all read and extract as nothing.
  for (const IndexedArchiveFileKey& key :
       std::vector<IndexedArchiveFileKey>{{"attachments", "Z"},
                                          {"attachments", "missing"},
                                          {"timeline", "A"},
                                          {"Attachments", "A"}}) {
    const IndexedArchiveData data = archive.ReadFile(in, key);
    EXPECT_FALSE(data.buffer) << key.blockIdentifier << "/" << key.fileIdentifier;
    EXPECT_EQ(data.size, 0u);
    std::ostringstream out;
    EXPECT_FALSE(archive.ExtractFile(in, out, key));
    EXPECT_TRUE(out.str().empty());
  }
  const IndexedArchiveFileLocation missing = archive.FindFile(in, {"timeline", "A"});
  // A missing file gives an all-zero location.
  EXPECT_EQ(missing.offset + missing.storedSize + missing.uncompressedSize, 0u);
  // Duplicate identifiers: the first in directory order wins.
  EXPECT_EQ(archive.ReadFile(in, {"attachments", "A"}).name, "a");
}

TEST(IndexedArchiveFileRead, ABlockWithDirectoryLengthZeroHasNoFiles) {
  // A block that is only a trailer with directory length 0 and entry count 3; the count alone
  // yields no files.
  std::string block = archive_for_tests::Trailer(2, 0, 3);
  const std::string bytes = Archive(2, {{"attachments", block}});
  auto in = Stream(bytes);
  IndexedArchiveFile archive(in);
  EXPECT_EQ(archive.Blocks().size(), 1u);
  EXPECT_TRUE(archive.ListFiles(in).empty());
}

TEST(IndexedArchiveFileRead, CompressedEntriesAreDecompressed) {
  std::string text;
  // 300 short repetitive elements give text that both compressors shrink.
  for (int i = 0; i < 300; ++i) text += "<event id=\"" + std::to_string(i % 7) + "\"/>";
  // Method 2 is FastLZ and method 3 zlib; the uncompressed size is the text length.
  File fastlz{"f", "f.txt", FastLZBlock(text), 2, text.size()};
  File zlib{"z", "z.txt", ZlibStream(text), 3, text.size()};
  // The unknown method 9 must be read back unchanged.
  File oddMethod{"o", "o.bin", "as stored", 9, 9};
  const std::string bytes = Archive(2, {{"webapp", Block(2, {fastlz, zlib, oddMethod})}});
  auto in = Stream(bytes);
  IndexedArchiveFile archive(in);
  for (const char* name : {"f", "z"}) {
    const IndexedArchiveData data = archive.ReadFile(in, {"webapp", name});
    EXPECT_EQ(Text(data), text) << name;
    // Decompressed data carries no title and method 0.
    EXPECT_EQ(data.name, "");
    EXPECT_EQ(data.method, 0);
    std::ostringstream out;
    EXPECT_TRUE(archive.ExtractFile(in, out, {"webapp", name}));
    EXPECT_EQ(out.str(), text);
  }
  EXPECT_EQ(Text(archive.ReadFile(in, {"webapp", "o"})), "as stored");
  // Listings report the stored, compressed size.
  EXPECT_EQ(Rows(archive.ListFiles(in))[0].size, fastlz.stored.size());
}

TEST(IndexedArchiveFileRead, CompressedEntriesOfVersion1DecompressToNothing) {
  const std::string text(500, 'v');
  File zlib{"z", "", ZlibStream(text), 3, 0};
  const std::string bytes = Archive(1, {{"webapp", Block(1, {zlib})}});
  auto in = Stream(bytes);
  IndexedArchiveFile archive(in);
  // With an uncompressed size of 0, the version-1 zlib entry decompresses to nothing.
  EXPECT_EQ(archive.ReadFile(in, {"webapp", "z"}).size, 0u);
  std::ostringstream out;
  EXPECT_FALSE(archive.ExtractFile(in, out, {"webapp", "z"}));
  EXPECT_TRUE(out.str().empty());
}

// Records the size of every write reaching it.
class RecordingBuffer : public std::streambuf {
 public:
  std::vector<std::streamsize> writes;
  // Samples one byte in every 4096, enough to tell chunks and their order apart without hashing 25
  // MiB.
  uint64_t checksum = 0;

 protected:
  std::streamsize xsputn(const char* s, std::streamsize n) override {
    writes.push_back(n);
    for (std::streamsize i = 0; i < n; i += 4096)
      checksum = checksum * 31 + static_cast<unsigned char>(s[i]);
    return n;
  }
  // Single characters count as writes of 1, so unbuffered output would show up in writes.
  int overflow(int c) override {
    writes.push_back(1);
    return c;
  }
};

TEST(IndexedArchiveFileRead, StoredFilesAreCopiedInChunksOfTenMebibytes) {
  const uint64_t mib = 1024 * 1024;
  std::string big(25 * mib, '\0');
  // Every sampled byte gets a different value (its index / 4096, truncated to a char), so the
  // checksum notices a misplaced chunk.
  for (size_t i = 0; i < big.size(); i += 4096) big[i] = static_cast<char>(i / 4096);
  const std::string bytes = Archive(2, {{"attachments", Block(2, {{"big", "big.bin", big}})}});
  auto in = Stream(bytes);
  IndexedArchiveFile archive(in);
  RecordingBuffer buffer;
  std::ostream out(&buffer);
  ASSERT_TRUE(archive.ExtractFile(in, out, {"attachments", "big"}));
  // 25 MiB arrives as two full 10 MiB chunks and a final 5 MiB one, each as a single write.
  EXPECT_EQ(buffer.writes, (std::vector<std::streamsize>{10 * mib, 10 * mib, 5 * mib}));
  RecordingBuffer expected;
  std::ostream reference(&expected);
  // Writes the same chunks directly, so equal checksums mean the bytes arrived in order.
  for (uint64_t at = 0; at < big.size(); at += 10 * mib) {
    reference.write(big.data() + at, std::min<uint64_t>(10 * mib, big.size() - at));
  }
  EXPECT_EQ(buffer.checksum, expected.checksum);
}

// Overwrites a little-endian field of the serialized archive.
void Patch(std::string* bytes, size_t at, uint64_t value, int width) {
  std::string field;
  PutLE(&field, value, width);
  bytes->replace(at, width, field);
}

TEST(IndexedArchiveFileRead, DamagedArchivesGiveWhatCouldBeReadWhole) {
  const std::string good = MixedArchive();
  // The outer trailer is the last 40 bytes, and its directory length at +8 locates the directory's
  // start.
  const size_t trailer = good.size() - 40;
  const uint64_t directoryLength = archive_for_tests::GetLE(good, trailer + 8, 8);
  const size_t directory = trailer - directoryLength;
  // The attachments entry is 36 fixed bytes plus its 11-byte name, so the timeline entry starts 47
  // bytes into the directory; its offset is at +0, size at +8 and name length at +32.
  const size_t timelineEntry = directory + 36 + 11;
  const uint64_t timelineOffset = archive_for_tests::GetLE(good, timelineEntry, 8);
  const uint64_t timelineSize = archive_for_tests::GetLE(good, timelineEntry + 8, 8);
  // The timeline block's trailer is its last 40 bytes; its only file entry starts where that
  // block's directory starts.
  const size_t timelineTrailer = timelineOffset + timelineSize - 40;
  const size_t timelineFileEntry =
      timelineTrailer - archive_for_tests::GetLE(good, timelineTrailer + 8, 8);

  struct Case {
    const char* what;
    std::string bytes;
    size_t blocks;
    size_t files;
  };
  auto patched = [&](size_t at, uint64_t value, int width) {
    std::string bytes = good;
    Patch(&bytes, at, value, width);
    return bytes;
  };
  // Damage to the outer trailer loses everything, and damage to one directory entry loses that
  // block. Damage inside the timeline block keeps the block but loses its file. An entry count
  // that is far too high still yields the entries actually present.
  const Case cases[] = {
      {"39 bytes", good.substr(good.size() - 39), 0, 0},
      {"empty stream", "", 0, 0},
      {"cut in the middle", good.substr(0, good.size() / 2), 0, 0},
      {"directory longer than the archive", patched(trailer + 8, good.size(), 8), 0, 0},
      {"directory length near 2^64", patched(trailer + 8, ~0ull - 10, 8), 0, 0},
      {"entry count far too high", patched(trailer + 16, 0xFFFFFFFFu, 4), 2, 3},
      {"name length past the directory", patched(timelineEntry + 32, 0x7FFFFFFF, 4), 1, 2},
      {"block size past the stream", patched(timelineEntry + 8, good.size(), 8), 1, 2},
      {"block offset near 2^64", patched(timelineEntry, ~0ull - 4, 8), 1, 2},
      {"file stored size past its block", patched(timelineFileEntry + 8, 1ull << 40, 8), 2, 2},
      {"file offset past its block", patched(timelineFileEntry, 1ull << 62, 8), 2, 2},
      {"file title length past the directory", patched(timelineFileEntry + 48, 1000, 4), 2, 2},
      {"block directory longer than its block", patched(timelineTrailer + 8, 1ull << 33, 8), 2, 2},
  };
  for (const Case& c : cases) {
    auto in = Stream(c.bytes);
    IndexedArchiveFile archive(in);
    EXPECT_EQ(archive.Blocks().size(), c.blocks) << c.what;
    const std::vector<IndexedArchiveFileInfo> files = archive.ListFiles(in);
    EXPECT_EQ(files.size(), c.files) << c.what;
    for (const IndexedArchiveFileInfo& file : files) {
      // Whatever survives must lie inside the stream and read back at its full stored size.
      EXPECT_LE(file.offset + file.storedSize, c.bytes.size()) << c.what;
      EXPECT_EQ(archive.ReadFile(in, {file.blockIdentifier, file.fileIdentifier}).size,
                file.storedSize)
          << c.what;
    }
    // The timeline file reads whole exactly when all three files are listed.
    EXPECT_EQ(archive.ReadFile(in, {"timeline", "timeline3.json"}).size == 17, c.files == 3)
        << c.what;
  }
}

TEST(IndexedArchiveFileRead, ABlockNamedTwiceMakesTheArchiveInvalid) {
  const std::string attachments = Block(2, {{"A1", "a.png", "PNG"}});
  const std::string timeline = Block(2, {{"timeline3.json", "", "{}"}});
  struct Case {
    const char* what;
    std::string bytes;
  };
  const Case cases[] = {
      {"a document's block twice",
       Archive(2, {{"attachments", attachments}, {"timeline", timeline}, {"attachments", timeline}})},
      {"63,680 bytes: an unnamed block named 900 times, 600 files", archive_for_tests::OneBlockNamedOften("", 900, 600)},
      {"73,580 bytes: attachments 900 times, 600 files",
       archive_for_tests::OneBlockNamedOften("attachments", 900, 600)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto in = Stream(c.bytes);
    EXPECT_FALSE(IndexedArchive::HasRequiredBlocks(in));
    IndexedArchiveFile archive(in);
    EXPECT_TRUE(archive.Blocks().empty());
    EXPECT_TRUE(archive.ListFiles(in).empty());
    EXPECT_EQ(archive.ReadFile(in, {"attachments", "A1"}).size, 0u);
    std::ostringstream out;
    ASSERT_TRUE(archive.RewriteWithOperations(
        in, out, {IndexedArchiveOperation::Remove({"attachments", ""})}));
    // With no blocks, the rewrite is only a 40-byte outer trailer.
    EXPECT_EQ(out.str().size(), 40u);
  }
  // The sizes differ by 9,900 = 900 × 11, the "attachments" name repeated in each directory entry;
  // with empty names, 63,680 = 40 for the outer trailer + 900 × 36 entry bytes + 31,240 for the
  // single block.
  EXPECT_EQ(archive_for_tests::OneBlockNamedOften("", 900, 600).size(), 63680u);
  EXPECT_EQ(archive_for_tests::OneBlockNamedOften("attachments", 900, 600).size(), 73580u);
}

}  // namespace
