/*
 * Checks the exact bytes IndexedArchive::WriteEmpty produces and which archives HasRequiredBlocks
 * accepts. An empty document is two blocks that are each only a trailer, then the outer directory
 * naming them, then the outer trailer. The tests rebuild that layout field by field with the test
 * helpers and compare whole strings.
 */
#include <sstream>
#include <string>

#include "gtest/gtest.h"
#include "storage/indexed_archive.h"
#include "storage/indexed_archive_for_tests.h"

namespace {

using archive_for_tests::Archive;
using archive_for_tests::Block;
using archive_for_tests::Stream;
using archive_for_tests::Trailer;

TEST(IndexedArchiveWriteEmpty, AnEmptyDocumentIs211BytesInTheFixedLayout) {
  std::ostringstream out(std::ios::binary);
  ASSERT_TRUE(IndexedArchive::WriteEmpty(out, {"attachments", "timeline"}));
  const std::string bytes = out.str();
  // 211 = two 40-byte block trailers + 47 bytes for the "attachments" entry (36 fixed bytes plus
  // its 11-byte name) + 44 bytes for the "timeline" entry + the 40-byte outer trailer.
  ASSERT_EQ(bytes.size(), 211u);
  std::string expected = Trailer(2, 0, 0) + Trailer(2, 0, 0);
  auto entry = [&](uint64_t offset, const std::string& name) {
    archive_for_tests::PutLE(&expected, offset, 8);
    archive_for_tests::PutLE(&expected, 40, 8);
    archive_for_tests::PutLE(&expected, 0, 16);
    archive_for_tests::PutLE(&expected, name.size(), 4);
    expected += name;
  };
  entry(0, "attachments");
  entry(40, "timeline");
  // The outer trailer records a directory of 47 + 44 = 91 bytes holding 2 entries.
  expected += Trailer(2, 91, 2);
  EXPECT_EQ(bytes, expected);
  // The trailer ends in the 8-byte magic written for version 2.
  EXPECT_EQ(bytes.substr(203), "HDJDJZWQ");
  EXPECT_EQ(bytes.substr(0, 4), std::string("\x02\0\0\0", 4));

  // A stream without a buffer fails every write, so WriteEmpty must report false.
  std::ostream unwritable(nullptr);
  EXPECT_FALSE(IndexedArchive::WriteEmpty(unwritable, {"attachments", "timeline"}));

  auto in = Stream(bytes);
  EXPECT_TRUE(IndexedArchive::HasRequiredBlocks(in));
  IndexedArchiveFile archive(in);
  ASSERT_EQ(archive.Blocks().size(), 2u);
  EXPECT_TRUE(archive.ListFiles(in).empty());
}

TEST(IndexedArchiveValidity, MagicPerVersionAndBothDocumentBlocks) {
  const std::string empty = Block(2, {});
  std::string version3 = Archive(2, {{"timeline", empty}, {"attachments", empty}});
  // The version sits at the start of the outer trailer, 40 bytes from the end; raising it to 3
  // keeps the version-2 magic, which must still be accepted.
  version3[version3.size() - 40] = 3;
  std::string version2WithOldMagic = Archive(1, {{"attachments", empty}, {"timeline", empty}});
  version2WithOldMagic[version2WithOldMagic.size() - 40] = 2;
  // A valid archive has at least 40 bytes and a magic matching its version, and it must have both
  // document blocks, in any order; extra blocks are allowed.
  struct Case {
    const char* what;
    std::string bytes;
    bool valid;
  } cases[] = {
      {"39 bytes", std::string(39, '\0'), false},
      {"empty", "", false},
      {"version 1 with its magic", Archive(1, {{"attachments", empty}, {"timeline", empty}}), true},
      {"version 3 with HDJDJZWQ, blocks reversed", version3, true},
      {"version 2 with the version-1 magic", version2WithOldMagic, false},
      {"a third block", Archive(2, {{"timeline", empty}, {"attachments", empty}, {"notes", empty}}),
       true},
      {"no timeline", Archive(2, {{"attachments", empty}, {"notes", empty}}), false},
      {"an empty block list", Archive(2, {}), false},
  };
  for (const Case& c : cases) {
    auto in = Stream(c.bytes);
    EXPECT_EQ(IndexedArchive::HasRequiredBlocks(in), c.valid) << c.what;
  }
}

}  // namespace
