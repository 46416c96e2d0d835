/*
 * Tests the path-level IndexedArchive functions on real files in a scratch folder: creation and
 * validity, in-place replacement, copies with edits, extraction, JSON listings and reading from a
 * caller's stream. The fixture tests each start from a freshly created document. The failure cases
 * also check that files on disk stay unchanged or are never created.
 */
#include <string>
#include <vector>

#include "gtest/gtest.h"
#include "platform/file_system_delegate.h"
#include "storage/indexed_archive.h"
#include "storage/indexed_archive_for_tests.h"
#include "storage/scratch_folder_for_tests.h"

namespace {

using archive_for_tests::Archive;
using archive_for_tests::Block;
using archive_for_tests::Data;
using archive_for_tests::FileContents;
using archive_for_tests::Text;

class IndexedArchivePaths : public ::testing::Test {
 protected:
  // Every fixture test starts from a new document holding the empty attachments and timeline
  // blocks.
  void SetUp() override {
    document_ = scratch_ / "Story.vexa";
    ASSERT_TRUE(IndexedArchive::Create(document_, DocumentBlockNames()));
  }
  ScratchFolder scratch_;
  std::string document_;
};

TEST_F(IndexedArchivePaths, CreatedDocumentsAreValidAndMissingFilesAreNot) {
  // Two empty blocks of one 40-byte trailer each take 80 bytes. The outer entries take 36+11 plus
  // 36+8, that is 91. The outer trailer adds 40, so 80 + 91 + 40 = 211.
  EXPECT_EQ(g_fileSystem->FileSize(document_), 211u);
  EXPECT_TRUE(IndexedArchive::IsValidDocument(document_));
  EXPECT_FALSE(IndexedArchive::IsValidDocument(scratch_ / "missing.vexa"));
  // Create fails when the parent folder does not exist.
  EXPECT_FALSE(IndexedArchive::Create(scratch_ / "no/such/folder.vexa", DocumentBlockNames()));
  EXPECT_TRUE(IndexedArchive::ListFiles(scratch_ / "missing.vexa").empty());
  EXPECT_EQ(
      IndexedArchive::ReadFile(scratch_ / "missing.vexa", {"timeline", "timeline3.json"}).size, 0u);
}

TEST_F(IndexedArchivePaths, TheTimelineIsReplacedInPlaceButAttachmentsAreNot) {
  const IndexedArchiveFileKey timeline{"timeline", "timeline3.json"};
  ASSERT_TRUE(IndexedArchive::ReplaceFileInPlace(document_, timeline, Data("{\"v\":1}", "")));
  // The second replacement of the same key leaves only its bytes readable.
  ASSERT_TRUE(IndexedArchive::ReplaceFileInPlace(document_, timeline, Data("{}", "")));
  EXPECT_EQ(Text(IndexedArchive::ReadFile(document_, timeline)), "{}");
  EXPECT_TRUE(IndexedArchive::IsValidDocument(document_));

  // A snapshot that proves the refused attachment edits below write nothing.
  const std::string before = FileContents(document_);
  EXPECT_FALSE(
      IndexedArchive::ReplaceFileInPlace(document_, {"attachments", "A1"}, Data("x", "a")));
  EXPECT_FALSE(
      IndexedArchive::AddFileFromPathInPlace(document_, {"attachments", "A1"}, "a", document_));
  EXPECT_EQ(FileContents(document_), before);

  // ApplyInPlace opens without creating, so a missing file is reported and not made.
  EXPECT_FALSE(IndexedArchive::ApplyInPlace(scratch_ / "missing.vexa",
                                            {IndexedArchiveOperation::Remove(timeline)}));
  EXPECT_FALSE(g_fileSystem->Exists(scratch_ / "missing.vexa"));
}

TEST_F(IndexedArchivePaths, AnInPlaceAddWhoseSourceIsGoneKeepsTheFileItWouldReplace) {
  const std::string store = scratch_ / "store";
  ASSERT_TRUE(IndexedArchive::Create(store, {"attachments"}));
  ASSERT_TRUE(g_fileSystem->WriteTextFile(scratch_ / "photo.png", "PNG"));
  ASSERT_TRUE(IndexedArchive::AddFileFromPathInPlace(store, {"attachments", "A1"}, "photo.png",
                                                     scratch_ / "photo.png"));
  const std::string before = FileContents(store);
  // The add from a vanished source fails, and the earlier "PNG" entry survives byte for byte.
  EXPECT_FALSE(IndexedArchive::AddFileFromPathInPlace(store, {"attachments", "A1"}, "photo.png",
                                                      scratch_ / "gone.png"));
  EXPECT_EQ(FileContents(store), before);
  EXPECT_EQ(Text(IndexedArchive::ReadFile(store, {"attachments", "A1"})), "PNG");
}

TEST_F(IndexedArchivePaths, CopiesCarryAttachmentsAndEmptyOnesCountAsAbsent) {
  ASSERT_TRUE(g_fileSystem->WriteTextFile(scratch_ / "photo.png", "PNG"));
  ASSERT_TRUE(g_fileSystem->WriteTextFile(scratch_ / "zero.bin", ""));
  const std::string copy1 = scratch_ / "copy1";
  const std::string copy2 = scratch_ / "copy2";
  const std::string copy3 = scratch_ / "copy3";
  // Each copy is made from the previous one, so copy3 carries A1, Z and T.
  ASSERT_TRUE(IndexedArchive::CopyWithFileFromPath(document_, copy1, {"attachments", "A1"},
                                                   "photo.png", scratch_ / "photo.png"));
  ASSERT_TRUE(IndexedArchive::CopyWithFileFromPath(copy1, copy2, {"attachments", "Z"}, "zero.bin",
                                                   scratch_ / "zero.bin"));
  ASSERT_TRUE(
      IndexedArchive::CopyWithFile(copy2, copy3, {"attachments", "T"}, Data("txt", "t.txt")));

  EXPECT_TRUE(IndexedArchive::HasFile(copy3, {"attachments", "A1"}));
  // Z is listed with stored size 0, yet it counts as absent because HasFile needs a nonzero stored
  // size.
  EXPECT_FALSE(IndexedArchive::HasFile(copy3, {"attachments", "Z"}));
  // Keys compare both identifiers, so A1 under timeline is not found.
  EXPECT_FALSE(IndexedArchive::HasFile(copy3, {"timeline", "A1"}));
  const std::vector<IndexedArchiveFileInfo> attachments = IndexedArchive::ListAttachments(copy3);
  ASSERT_EQ(attachments.size(), 3u);
  // Rows come in the order the files were added: A1, Z, T.
  EXPECT_EQ(attachments[1].fileIdentifier, "Z");
  EXPECT_EQ(attachments[1].storedSize, 0u);
  const IndexedArchiveData t = IndexedArchive::ReadFile(copy3, {"attachments", "T"});
  EXPECT_EQ(Text(t), "txt");
  // The payload's name was stored as the title, and ReadFile returns it as the data's name.
  EXPECT_EQ(t.name, "t.txt");
  // The timeline block is still empty, so the full listing holds only the three attachments.
  EXPECT_EQ(IndexedArchive::ListFiles(copy3).size(), 3u);
}

TEST_F(IndexedArchivePaths, CopiesFailWhenEitherFileDoesNotOpen) {
  const std::vector<IndexedArchiveOperation> none;
  EXPECT_FALSE(IndexedArchive::CopyWithOperations(scratch_ / "missing", scratch_ / "out", none));
  // A source that does not open leaves no output file behind.
  EXPECT_FALSE(g_fileSystem->Exists(scratch_ / "out"));
  EXPECT_FALSE(IndexedArchive::CopyWithOperations(document_, scratch_ / "no/folder/out", none));
  EXPECT_TRUE(IndexedArchive::CopyWithOperations(document_, scratch_ / "out", none));
  // With no operations, the rewrite reproduces the document byte for byte.
  EXPECT_EQ(FileContents(scratch_ / "out"), FileContents(document_));
}

TEST_F(IndexedArchivePaths, ExtractingLooksTheEntryUpBeforeTouchingTheDestination) {
  ASSERT_TRUE(IndexedArchive::ReplaceFileInPlace(document_, {"timeline", "timeline3.json"},
                                                 Data("{\"fileVersion\":3}", "")));
  const std::string destination = scratch_ / "out.json";
  ASSERT_TRUE(g_fileSystem->WriteTextFile(destination, "keep me"));
  // A missing entry fails before the destination is opened, so "keep me" survives.
  EXPECT_FALSE(IndexedArchive::ExtractFile(document_, {"timeline", "missing"}, destination));
  EXPECT_EQ(FileContents(destination), "keep me");
  EXPECT_FALSE(IndexedArchive::ExtractFile(scratch_ / "missing", {"timeline", "timeline3.json"},
                                           destination));
  EXPECT_EQ(FileContents(destination), "keep me");
  EXPECT_TRUE(IndexedArchive::ExtractFile(document_, {"timeline", "timeline3.json"}, destination));
  EXPECT_EQ(FileContents(destination), "{\"fileVersion\":3}");
}

TEST(IndexedArchiveListingToJson, CompactRowsInListingOrder) {
  // Even an empty listing ends with a newline.
  EXPECT_EQ(IndexedArchive::ListingToJson({}), "[]\n");
  // The offset 4096 is not emitted, and "size" carries the stored size 481.
  EXPECT_EQ(IndexedArchive::ListingToJson({{"webapp", "index.html", "index.html", 4096, 481},
                                           {"webapp", "app.js", "", 0, 0}}),
            "[{\"blockIdentifier\":\"webapp\",\"fileIdentifier\":\"index.html\",\"name\":"
            "\"index.html\",\"size\":481},{\"blockIdentifier\":\"webapp\",\"fileIdentifier\":"
            "\"app.js\",\"name\":\"\",\"size\":0}]\n");
}

TEST(IndexedArchiveReadFileFromStream, ReadsStreamsTheCallerOpened) {
  // A hand-built archive with one block "webapp" whose index.html stores "<html>".
  const std::string bytes =
      Archive(2, {{"webapp", Block(2, {{"index.html", "index.html", "<html>"}})}});
  auto in = archive_for_tests::Stream(bytes);
  EXPECT_EQ(Text(IndexedArchive::ReadFileFromStream(in, {"webapp", "index.html"})), "<html>");
  // Once the stream is marked failed, the read returns empty data.
  in.setstate(std::ios::failbit);
  EXPECT_EQ(IndexedArchive::ReadFileFromStream(in, {"webapp", "index.html"}).size, 0u);
}

}  // namespace
