/*
 * Tests rewriting and in-place updating of indexed archives built in memory by the
 * archive_for_tests helpers. Each helper parses serialized bytes afresh with IndexedArchiveFile,
 * so assertions check what a new reader sees, not the state of the object that wrote them. The
 * rewrite tests cover byte-for-byte copies, where replaced files land, version upgrades of rebuilt
 * blocks, adds from data, paths and byte ranges, large streamed files, and failures from a full or
 * truncated stream. The in-place tests use a read/write stringstream or a fixed-size streambuf,
 * and check padding, growth, failure reporting, and the refused cases, which must leave the bytes
 * alone.
 */
#include "storage/indexed_archive_file.h"

#include <sstream>
#include <string>
#include <vector>

#include "gtest/gtest.h"
#include "platform/file_system_delegate.h"
#include "storage/indexed_archive_for_tests.h"
#include "storage/scratch_folder_for_tests.h"

namespace {

using archive_for_tests::Archive;
using archive_for_tests::Block;
using archive_for_tests::Data;
using archive_for_tests::GetLE;
using archive_for_tests::Stream;
using archive_for_tests::Text;

// Expects success. Tests of failure call RewriteWithOperations directly.
std::string Rewrite(const std::string& bytes, const std::vector<IndexedArchiveOperation>& ops) {
  auto in = Stream(bytes);
  IndexedArchiveFile archive(in);
  std::ostringstream out(std::ios::binary);
  EXPECT_TRUE(archive.RewriteWithOperations(in, out, ops));
  return out.str();
}

// Names come back in directory order, which shows where rewritten files were placed.
std::vector<std::string> FileNames(const std::string& bytes, const std::string& block) {
  auto in = Stream(bytes);
  IndexedArchiveFile archive(in);
  std::vector<std::string> names;
  for (const auto& info : archive.ListBlockFiles(in, block)) names.push_back(info.fileIdentifier);
  return names;
}

std::string ReadText(const std::string& bytes, const IndexedArchiveFileKey& key) {
  auto in = Stream(bytes);
  IndexedArchiveFile archive(in);
  return Text(archive.ReadFile(in, key));
}

// The block named `name` of a serialized archive, cut out by its entry.
std::string BlockBytes(const std::string& bytes, const std::string& name) {
  auto in = Stream(bytes);
  IndexedArchiveFile archive(in);
  for (const auto& block : archive.Blocks()) {
    // Block offsets and sizes cover the whole block, its inner directory and trailer included. No
    // match gives "".
    if (block.name == name) return bytes.substr(block.offset, block.size);
  }
  return "";
}

// The version is the first field of the 40-byte trailer that ends the given bytes. This works on a
// whole archive or on a block cut out by BlockBytes, since each block ends in its own trailer.
uint32_t Version(const std::string& archiveBytes) {
  return static_cast<uint32_t>(GetLE(archiveBytes, archiveBytes.size() - 40, 4));
}

// Only the attachments block's version varies. The outer archive and the timeline block are built
// as version 2.
std::string ThreeFileArchive(uint32_t attachmentsVersion) {
  return Archive(2, {{"attachments", Block(attachmentsVersion, {{"a", "a.png", "AAAA"},
                                                                {"b", "b.png", "BB"},
                                                                {"c", "c.png", "CCCCCC"}})},
                     {"timeline", Block(2, {{"timeline3.json", "", "{}"}})}});
}

TEST(IndexedArchiveRewrite, WithoutOperationsCopiesEveryBlockByteForByte) {
  const std::string v2 = ThreeFileArchive(2);
  // A version-2 source already laid back to back rewrites to identical bytes.
  EXPECT_EQ(Rewrite(v2, {}), v2);
  // No block is named "notes", so the operation matches nothing and every block is copied.
  EXPECT_EQ(Rewrite(v2, {IndexedArchiveOperation::Remove({"notes", "a"})}), v2);

  const std::string v1Outer = Archive(1, {{"attachments", Block(1, {{"a", "", "xyz"}})}});
  const std::string rewritten = Rewrite(v1Outer, {});
  // A version-1 outer archive keeps every byte except its trailer, which WriteTrailer replaces
  // with the current version.
  EXPECT_EQ(rewritten.substr(0, rewritten.size() - 40), v1Outer.substr(0, v1Outer.size() - 40));
  EXPECT_EQ(Version(rewritten), 2u);
  // The magic is written last, so it forms the final 8 bytes.
  EXPECT_EQ(rewritten.substr(rewritten.size() - 8), "HDJDJZWQ");
}

TEST(IndexedArchiveRewrite, AnAddReplacesAndMovesTheFileToTheEnd) {
  const std::string out = Rewrite(
      ThreeFileArchive(2),
      {IndexedArchiveOperation::AddFromData({"attachments", "a"}, "new.png", Data("NEWBYTES"))});
  // a was dropped from its place and appended after b and c.
  EXPECT_EQ(FileNames(out, "attachments"), (std::vector<std::string>{"b", "c", "a"}));
  EXPECT_EQ(ReadText(out, {"attachments", "a"}), "NEWBYTES");
  EXPECT_EQ(ReadText(out, {"attachments", "c"}), "CCCCCC");
  EXPECT_EQ(ReadText(out, {"timeline", "timeline3.json"}), "{}");
  auto in = Stream(out);
  IndexedArchiveFile archive(in);
  EXPECT_EQ(archive.ReadFile(in, {"attachments", "a"}).name, "new.png");
  // Blocks stay back to back and the directory describes them.
  EXPECT_EQ(archive.Blocks()[1].offset, archive.Blocks()[0].size);
}

TEST(IndexedArchiveRewrite, ARebuiltBlockBecomesVersion2WhileUntouchedBlocksKeepTheirBytes) {
  const std::string source = ThreeFileArchive(1);
  // Removing an absent file still sends the block through RebuildBlock. Its files survive, but its
  // own trailer is rewritten as version 2.
  const std::string removedNothing =
      Rewrite(source, {IndexedArchiveOperation::Remove({"attachments", "zzz"})});
  EXPECT_EQ(FileNames(removedNothing, "attachments"), (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_EQ(Version(BlockBytes(removedNothing, "attachments")), 2u);
  EXPECT_EQ(ReadText(removedNothing, {"attachments", "b"}), "BB");

  const std::string timelineOnly = Rewrite(
      source,
      {IndexedArchiveOperation::AddFromData({"timeline", "timeline3.json"}, "", Data("[1]"))});
  // The attachments block is untouched, so it is copied byte for byte and stays version 1.
  EXPECT_EQ(BlockBytes(timelineOnly, "attachments"), BlockBytes(source, "attachments"));
  EXPECT_EQ(Version(BlockBytes(timelineOnly, "attachments")), 1u);
  EXPECT_EQ(ReadText(timelineOnly, {"timeline", "timeline3.json"}), "[1]");

  const std::string removed =
      Rewrite(source, {IndexedArchiveOperation::Remove({"attachments", "b"})});
  EXPECT_EQ(FileNames(removed, "attachments"), (std::vector<std::string>{"a", "c"}));
}

TEST(IndexedArchiveRewrite, AddsFromFilesRangesAndMissingSources) {
  ScratchFolder folder;
  ASSERT_TRUE(g_fileSystem->WriteTextFile(folder / "photo.png", "PHOTO"));
  ASSERT_TRUE(g_fileSystem->WriteTextFile(folder / "empty.bin", ""));
  const std::string other = ThreeFileArchive(2);
  ASSERT_TRUE(g_fileSystem->WriteTextFile(folder / "other.vexa", other));
  IndexedArchiveFileInfo c;
  {
    auto in = Stream(other);
    IndexedArchiveFile archive(in);
    // Index 2 is c, the third file listed.
    c = archive.ListBlockFiles(in, "attachments")[2];
  }
  IndexedArchiveOperation range;
  range.key = {"attachments", "fromRange"};
  range.title = c.title;
  range.sourcePath = folder / "other.vexa";
  // The range points at c's stored bytes inside other.vexa, so it reads back as CCCCCC.
  range.sourceOffset = c.offset;
  range.sourceLength = c.storedSize;

  // gone.png does not exist, so that add is dropped. empty.bin is written with 0 stored bytes and
  // still listed.
  const std::string out = Rewrite(Archive(2, {{"attachments", Block(2, {})}}),
                                  {IndexedArchiveOperation::AddFromPath(
                                       {"attachments", "photo"}, "photo.png", folder / "photo.png"),
                                   IndexedArchiveOperation::AddFromPath(
                                       {"attachments", "gone"}, "gone.png", folder / "gone.png"),
                                   IndexedArchiveOperation::AddFromPath(
                                       {"attachments", "empty"}, "empty.bin", folder / "empty.bin"),
                                   range});
  EXPECT_EQ(FileNames(out, "attachments"),
            (std::vector<std::string>{"photo", "empty", "fromRange"}));
  EXPECT_EQ(ReadText(out, {"attachments", "photo"}), "PHOTO");
  EXPECT_EQ(ReadText(out, {"attachments", "fromRange"}), "CCCCCC");
  auto in = Stream(out);
  IndexedArchiveFile archive(in);
  EXPECT_EQ(archive.FindFile(in, {"attachments", "empty"}).storedSize, 0u);
  const IndexedArchiveFileLocation photo = archive.FindFile(in, {"attachments", "photo"});
  EXPECT_EQ(photo.uncompressedSize, 5u);
  EXPECT_EQ(photo.method, 0u);
}

TEST(IndexedArchiveRewrite, FilesAboveTheInMemoryLimitAreStreamedAsStored) {
  ScratchFolder folder;
  // The loop below writes 60 chunks of 1 MiB each.
  const uint64_t length = 62914560;
  {
    std::ofstream big = g_fileSystem->OpenOutputStream(folder / "big.bin");
    std::string chunk(1024 * 1024, 'x');
    for (uint64_t written = 0; written < length; written += chunk.size()) {
      // Each chunk's first byte encodes its index mod 26, so a check at a chunk start detects
      // misplaced chunks.
      chunk[0] = static_cast<char>('a' + written / chunk.size() % 26);
      big.write(chunk.data(), static_cast<std::streamsize>(chunk.size()));
    }
  }
  const std::string out = Rewrite(Archive(2, {{"attachments", Block(2, {})}}),
                                  {IndexedArchiveOperation::AddFromPath(
                                      {"attachments", "big"}, "big.bin", folder / "big.bin")});
  auto in = Stream(out);
  IndexedArchiveFile archive(in);
  const IndexedArchiveFileLocation big = archive.FindFile(in, {"attachments", "big"});
  EXPECT_EQ(big.storedSize, length);
  EXPECT_EQ(big.uncompressedSize, length);
  EXPECT_EQ(big.method, 0u);
  // Chunk 59 starts with 'a' + 7, that is 'h'.
  EXPECT_EQ(out[big.offset + 59 * 1024 * 1024], 'a' + 59 % 26);
}

// Accepts `room` bytes, then fails every write, as a full disk does.
class FullDiskBuffer : public std::streambuf {
 public:
  explicit FullDiskBuffer(std::streamsize room) : room_(room) {}

 protected:
  // Taking fewer than n bytes makes ostream::write set badbit.
  std::streamsize xsputn(const char*, std::streamsize n) override {
    const std::streamsize taken = std::min(n, room_);
    room_ -= taken;
    return taken;
  }
  int overflow(int c) override {
    // Single-character puts also fail once the room is used up.
    if (room_ == 0) return traits_type::eof();
    --room_;
    return c;
  }

 private:
  std::streamsize room_;
};

TEST(IndexedArchiveRewrite, AFailedWriteIsReported) {
  const std::string source = ThreeFileArchive(2);
  // The rooms are 0, 10, and one byte short of the source. An unchanged rewrite produces exactly
  // source.size() bytes, so even its last byte fails. An add only makes the output longer.
  for (std::streamsize room :
       {std::streamsize(0), std::streamsize(10), std::streamsize(source.size() - 1)}) {
    for (const auto& ops : std::vector<std::vector<IndexedArchiveOperation>>{
             {}, {IndexedArchiveOperation::AddFromData({"timeline", "t"}, "", Data("T"))}}) {
      auto in = Stream(source);
      IndexedArchiveFile archive(in);
      FullDiskBuffer buffer(room);
      std::ostream out(&buffer);
      EXPECT_FALSE(archive.RewriteWithOperations(in, out, ops)) << room;
    }
  }
}

TEST(IndexedArchiveRewrite, ATruncatedSourceIsReported) {
  // Block entries that still lie within the stream but a block whose bytes
  // cannot all be read: the directory was read, the data is gone.
  const std::string source = ThreeFileArchive(2);
  auto in = Stream(source);
  IndexedArchiveFile archive(in);
  // The archive was parsed from the full source, but the rewrite reads from a 20-byte prefix, so
  // CopyRange's short read fails out.
  auto shorter = Stream(source.substr(0, 20));
  std::ostringstream out;
  EXPECT_FALSE(archive.RewriteWithOperations(shorter, out, {}));
}

// The in-place update works on a read/write stream over the archive's bytes.
struct InPlace {
  explicit InPlace(const std::string& bytes)
      : stream(bytes, std::ios::in | std::ios::out | std::ios::binary) {}
  bool Apply(const IndexedArchiveOperation& op) {
    // Each Apply parses a fresh IndexedArchiveFile from the stream's current bytes.
    IndexedArchiveFile archive(stream);
    return archive.UpdateLastBlockInPlace(stream, {op});
  }
  std::string Bytes() const { return stream.str(); }
  std::stringstream stream;
};

TEST(IndexedArchiveInPlace, AShorterFileLeavesZeroBytesSoTheBlockNeverShrinks) {
  const std::string before = Archive(
      2, {{"attachments", Block(2, {{"a", "a.png", "AAAA"}})},
          {"timeline", Block(2, {{"timeline3.json", "timeline.json", std::string(1000, 't')}})}});
  InPlace file(before);
  // The old timeline data is 1000 bytes and the new is 400 with the same title, so the directory
  // keeps its size and 600 zeros pad the gap.
  ASSERT_TRUE(file.Apply(IndexedArchiveOperation::AddFromData(
      {"timeline", "timeline3.json"}, "timeline.json", Data(std::string(400, 'n')))));
  const std::string after = file.Bytes();
  EXPECT_EQ(after.size(), before.size());
  EXPECT_EQ(BlockBytes(after, "attachments"), BlockBytes(before, "attachments"));
  const std::string block = BlockBytes(after, "timeline");
  EXPECT_EQ(block.size(), BlockBytes(before, "timeline").size());
  EXPECT_EQ(block.substr(0, 400), std::string(400, 'n'));
  EXPECT_EQ(block.substr(400, 600), std::string(600, '\0'));
  EXPECT_EQ(GetLE(block, 1000, 8), 0u);        // the entry's offset, right after the zeros
  EXPECT_EQ(GetLE(block, 1000 + 8, 8), 400u);  // and its stored size
  EXPECT_EQ(ReadText(after, {"timeline", "timeline3.json"}), std::string(400, 'n'));
  EXPECT_EQ(ReadText(after, {"attachments", "a"}), "AAAA");
}

TEST(IndexedArchiveInPlace, ALongerFileGrowsTheArchive) {
  // An empty block is smaller than 3000 bytes of data, so no padding applies and the archive grows
  // past its old end.
  const std::string before = Archive(2, {{"timeline", Block(2, {})}});
  InPlace file(before);
  const std::string text(3000, 'g');
  ASSERT_TRUE(file.Apply(
      IndexedArchiveOperation::AddFromData({"timeline", "timeline3.json"}, "", Data(text))));
  EXPECT_GT(file.Bytes().size(), before.size());
  EXPECT_EQ(ReadText(file.Bytes(), {"timeline", "timeline3.json"}), text);
  EXPECT_EQ(Version(file.Bytes()), 2u);
}

// A file on a full disk: its bytes can be read and overwritten, but it
// cannot grow.
class FullDiskFile : public std::streambuf {
 public:
  // The put area is fixed to the string. The default overflow returns eof, so writes past the end
  // fail as on a full disk.
  explicit FullDiskFile(const std::string& bytes) : bytes_(bytes) { seekpos(0, kBoth); }
  const std::string& Bytes() const { return bytes_; }

 protected:
  pos_type seekoff(off_type off, std::ios::seekdir dir, std::ios::openmode which) override {
    off_type base = static_cast<off_type>(bytes_.size());
    if (dir == std::ios::beg) base = 0;
    // For cur, the base is the current put or get position, chosen by which.
    if (dir == std::ios::cur) base = (which & std::ios::out) ? pptr() - pbase() : gptr() - eback();
    return seekpos(base + off, which);
  }
  pos_type seekpos(pos_type pos, std::ios::openmode which) override {
    const off_type at = pos;
    if (at < 0 || at > static_cast<off_type>(bytes_.size())) return pos_type(off_type(-1));
    char* const begin = &bytes_[0];
    char* const end = begin + bytes_.size();
    if (which & std::ios::in) setg(begin, begin + at, end);
    if (which & std::ios::out) {
      setp(begin, end);
      // pbump takes an int, which is enough for these small archives.
      pbump(static_cast<int>(at));
    }
    return pos;
  }

 private:
  static constexpr std::ios::openmode kBoth = std::ios::in | std::ios::out;
  std::string bytes_;
};

TEST(IndexedArchiveInPlace, AWriteThatFailsIsReported) {
  const std::string before = Archive(2, {{"timeline", Block(2, {{"timeline3.json", "", "{}"}})}});
  const IndexedArchiveFileKey key{"timeline", "timeline3.json"};
  struct Case {
    std::string text;
    bool fits;
  } cases[] = {{"[]", true}, {std::string(3000, 'g'), false}};
  for (const Case& c : cases) {
    FullDiskFile file(before);
    std::iostream stream(&file);
    IndexedArchiveFile archive(stream);
    EXPECT_EQ(archive.UpdateLastBlockInPlace(
                  stream, {IndexedArchiveOperation::AddFromData(key, "", Data(c.text))}),
              c.fits)
        << c.text.size();
    if (c.fits) {
      EXPECT_EQ(ReadText(file.Bytes(), key), c.text);
    }
  }
}

TEST(IndexedArchiveInPlace, ARemoveLeavesAnEmptyBlockOfTheOldLength) {
  // Removing the only file from a version-1 archive leaves the block's length as zeros plus an
  // empty directory, and the outer trailer becomes version 2.
  const std::string before =
      Archive(1, {{"timeline", Block(1, {{"timeline3.json", "", std::string(100, 'x')}})}});
  InPlace file(before);
  ASSERT_TRUE(file.Apply(IndexedArchiveOperation::Remove({"timeline", "timeline3.json"})));
  const std::string after = file.Bytes();
  EXPECT_EQ(after.size(), before.size());
  EXPECT_EQ(BlockBytes(after, "timeline").size(), BlockBytes(before, "timeline").size());
  EXPECT_TRUE(FileNames(after, "timeline").empty());
  EXPECT_EQ(Version(after), 2u);
}

TEST(IndexedArchiveInPlace, RefusedCasesLeaveTheBytesAlone) {
  // The block holds a second file, which the in-place path would lose.
  const std::string twoFiles =
      Archive(2, {{"timeline", Block(2, {{"timeline3.json", "", "{}"}, {"other", "", "o"}})}});
  // The block's only file is not the one being replaced.
  const std::string otherFile = Archive(2, {{"timeline", Block(2, {{"other", "", "o"}})}});
  // The operation targets attachments, which is not the last directory entry.
  const std::string notLast = ThreeFileArchive(2);
  // The last directory entry names the first block in the file: rewriting it
  // where it stands would overwrite the block after it.
  std::string first = Block(2, {{"timeline3.json", "", "{}"}});
  std::string second = Block(2, {{"a", "", "AAAA"}});
  std::string directory;
  // Hand-built directory: attachments at offset first.size(), then timeline at 0. The last entry
  // therefore names the block at the start of the file. The 16 zero bytes fill both reserved
  // fields.
  archive_for_tests::PutLE(&directory, first.size(), 8);
  archive_for_tests::PutLE(&directory, second.size(), 8);
  archive_for_tests::PutLE(&directory, 0, 16);
  archive_for_tests::PutLE(&directory, 11, 4);
  directory += "attachments";
  archive_for_tests::PutLE(&directory, 0, 8);
  archive_for_tests::PutLE(&directory, first.size(), 8);
  archive_for_tests::PutLE(&directory, 0, 16);
  archive_for_tests::PutLE(&directory, 8, 4);
  directory += "timeline";
  const std::string outOfOrder =
      first + second + directory + archive_for_tests::Trailer(2, directory.size(), 2);
  // Readers accept this layout, so any refusal comes from the in-place checks.
  ASSERT_EQ(ReadText(outOfOrder, {"attachments", "a"}), "AAAA");

  const auto replace =
      IndexedArchiveOperation::AddFromData({"timeline", "timeline3.json"}, "", Data("new"));
  for (const std::string& before : {twoFiles, otherFile, notLast, outOfOrder}) {
    InPlace file(before);
    EXPECT_FALSE(file.Apply(before == notLast ? IndexedArchiveOperation::AddFromData(
                                                    {"attachments", "a"}, "", Data("new"))
                                              : replace));
    // Refusal happens before any write, so the bytes stay as they were.
    EXPECT_EQ(file.Bytes(), before);
  }
  InPlace twoOperations(otherFile);
  IndexedArchiveFile archive(twoOperations.stream);
  // Two operations are refused, whatever they contain.
  EXPECT_FALSE(archive.CanUpdateInPlace(twoOperations.stream, {replace, replace}));
}

}  // namespace
