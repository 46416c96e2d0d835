/*
 * Tests extraction of the attachments block, full unpacking with its manifest, and packing a
 * folder back with IndexedArchive::PackFolder. Each test builds an archive in memory with the test
 * helpers, works in a scratch folder and checks what lands on disk. The pack tests check a
 * byte-for-byte round trip. They also check that a folder whose manifest is bad is refused without
 * output or a leftover cache folder.
 */
#include <string>

#include "gtest/gtest.h"
#include "platform/file_system_delegate.h"
#include "storage/indexed_archive.h"
#include "storage/indexed_archive_for_tests.h"
#include "storage/scratch_folder_for_tests.h"

namespace {

using archive_for_tests::Archive;
using archive_for_tests::Block;
using archive_for_tests::FileContents;
using archive_for_tests::Stream;

TEST(IndexedArchiveExtract, AttachmentsGoToFolderIdentifierTitle) {
  ScratchFolder scratch;
  const std::string bytes = Archive(
      2, {{"timeline", Block(2, {{"timeline3.json", "", "{}"}})},
          {"attachments", Block(2, {{"A1", "photo.png", "PNG"}, {"B2", "notes.txt", "hello"}})}});
  auto in = Stream(bytes);
  IndexedArchiveFile archive(in);
  // Three missing levels check that the whole folder path is created.
  const std::string folder = scratch / "export/with/levels";
  ASSERT_TRUE(archive.ExtractBlockToFolder(in, folder));
  EXPECT_EQ(FileContents(folder + "/A1/photo.png"), "PNG");
  EXPECT_EQ(FileContents(folder + "/B2/notes.txt"), "hello");
  // Only the attachments block is extracted; the timeline file stays in the archive.
  EXPECT_FALSE(g_fileSystem->Exists(folder + "/timeline3.json"));

  const std::string noAttachments = Archive(2, {{"timeline", Block(2, {})}});
  auto other = Stream(noAttachments);
  IndexedArchiveFile withoutBlock(other);
  EXPECT_FALSE(withoutBlock.ExtractBlockToFolder(other, scratch / "none"));
  // The missing block is detected before any folder is made.
  EXPECT_FALSE(g_fileSystem->Exists(scratch / "none"));
}

TEST(IndexedArchiveExtract, ForeignNamesNeverReachOutsideTheFolder) {
  ScratchFolder scratch;
  // The identifiers "..", "../../outside", "C:", "nul" and the device-like one are refused, so
  // only good, good2 and good3 get folders, with their titles rewritten into safe file names; the
  // block named ".." serves the unpack below.
  const std::string bytes = Archive(2, {{"attachments", Block(2, {{"..", "up.txt", "1"},
                                                                  {"../../outside", "x.txt", "2"},
                                                                  {"C:", "drive.txt", "3"},
                                                                  {"good", "..\\..\\evil.txt", "4"},
                                                                  {"good2", "a/b:c*?.txt", "5"},
                                                                  {"nul", "device.txt", "6"},
                                                                  {"COM\xC2\xB9", "device.txt", "8"},
                                                                  {"good3", "LPT\xC2\xB2.txt", "9"}})},
                                        {"..", Block(2, {{"escaped", "", "7"}})}});
  auto in = Stream(bytes);
  IndexedArchiveFile archive(in);
  const std::string folder = scratch / "inside";
  EXPECT_FALSE(archive.ExtractBlockToFolder(in, folder));
  const std::vector<std::string> extracted = g_fileSystem->ListDirectory(folder, {}, true);
  // The listing is recursive, so folders and files both count.
  EXPECT_EQ(extracted.size(), 6u);  // three folders with one file each
  // Backslashes become underscores, not separators, so the title cannot climb out of good.
  EXPECT_EQ(FileContents(folder + "/good/.._.._evil.txt"), "4");
  // '/', ':', '*' and '?' each become an underscore: "a/b:c*?.txt" gives "a_b_c__.txt".
  EXPECT_EQ(FileContents(folder + "/good2/a_b_c__.txt"), "5");
  // A title that reads as a device name gets a leading underscore.
  EXPECT_EQ(FileContents(folder + "/good3/_LPT\xC2\xB2.txt"), "9");
  // No .txt file landed directly in the scratch folder, so no name escaped upward.
  EXPECT_TRUE(g_fileSystem->ListDirectory(scratch.Path(), {"txt"}, false).empty());

  const std::string unpacked = scratch / "unpacked";
  EXPECT_FALSE(archive.UnpackToFolder(in, unpacked));
  // Unpacking names files by identifier, so good's unsafe title plays no part.
  EXPECT_EQ(FileContents(unpacked + "/attachments/good"), "4");
  // The ".." block is skipped, so its file never lands beside the folder.
  EXPECT_FALSE(g_fileSystem->Exists(scratch / "escaped"));
  EXPECT_FALSE(g_fileSystem->Exists(scratch / "outside"));
}

TEST(IndexedArchiveUnpack, WritesEveryFileAndTheManifest) {
  ScratchFolder scratch;
  const std::string bytes =
      Archive(2, {{"attachments", Block(2, {})},
                  {"timeline", Block(2, {{"timeline3.json", "timeline.json", "{\"a\":1}"}})}});
  auto in = Stream(bytes);
  IndexedArchiveFile archive(in);
  ASSERT_TRUE(archive.UnpackToFolder(in, scratch.Path()));
  EXPECT_EQ(FileContents(scratch / "timeline/timeline3.json"), "{\"a\":1}");
  // An empty block gets no folder, though the manifest still lists it.
  EXPECT_FALSE(g_fileSystem->Exists(scratch / "attachments"));
  // Styled JSON with sorted member names and three-space indents; each file keeps its identifier
  // and title.
  EXPECT_EQ(FileContents(scratch / "archive.json"),
            "{\n"
            "   \"blocks\" : [\n"
            "      {\n"
            "         \"files\" : [],\n"
            "         \"identifier\" : \"attachments\"\n"
            "      },\n"
            "      {\n"
            "         \"files\" : [\n"
            "            {\n"
            "               \"identifier\" : \"timeline3.json\",\n"
            "               \"name\" : \"timeline.json\"\n"
            "            }\n"
            "         ],\n"
            "         \"identifier\" : \"timeline\"\n"
            "      }\n"
            "   ]\n"
            "}\n");
}

TEST(IndexedArchivePack, AnUnpackedFolderPacksBackToTheSameFiles) {
  ScratchFolder scratch;
  const std::string bytes =
      Archive(2, {{"attachments", Block(2, {{"A1", "photo.png", "PNG"}, {"B2", "", "hello"}})},
                  {"empty", Block(2, {})},
                  {"timeline", Block(2, {{"timeline3.json", "", "{}"}})}});
  auto in = Stream(bytes);
  IndexedArchiveFile archive(in);
  ASSERT_TRUE(archive.UnpackToFolder(in, scratch.Path()));
  std::ostringstream out(std::ios::binary);
  ASSERT_TRUE(IndexedArchive::PackFolder(scratch.Path(), out));
  // The rebuilt bytes are identical, including the empty block and the file with an empty title.
  EXPECT_EQ(out.str(), bytes);
  // The cache folder PackFolder works in is removed after success and after a failed write.
  EXPECT_FALSE(g_fileSystem->Exists(scratch / "tmpArchiveCache"));
  std::ostream unwritable(nullptr);
  EXPECT_FALSE(IndexedArchive::PackFolder(scratch.Path(), unwritable));
  EXPECT_FALSE(g_fileSystem->Exists(scratch / "tmpArchiveCache"));
}

TEST(IndexedArchivePack, RefusesFoldersThatDoNotMatchTheirManifest) {
  ScratchFolder scratch;
  // A file outside the packed folder, aimed at by the traversal manifests below; packing its
  // contents would mean an identifier left the folder.
  ASSERT_TRUE(g_fileSystem->WriteTextFile(scratch / "secret.txt", "secret"));
  const std::string folder = scratch / "packed";
  g_fileSystem->CreateDirectories(folder + "/attachments");
  ASSERT_TRUE(g_fileSystem->WriteTextFile(folder + "/attachments/A1", "PNG"));
  // In order: no manifest, invalid JSON, a listed file that does not exist, a file identifier and
  // a block identifier that climb out of the folder, and nesting deeper than the JSON reader
  // accepts.
  const std::string manifests[] = {
      "",
      "not json",
      R"({"blocks":[{"identifier":"attachments","files":[{"identifier":"A1","name":"a"},)"
      R"({"identifier":"missing","name":"m"}]}]})",
      R"({"blocks":[{"identifier":"attachments","files":[{"identifier":"../../secret.txt"}]}]})",
      R"({"blocks":[{"identifier":"..","files":[{"identifier":"secret.txt"}]}]})",
      // Nested past what the JSON reader takes.
      R"({"blocks":)" + std::string(1001, '[') + std::string(1001, ']') + "}",
  };
  for (const std::string& manifest : manifests) {
    if (manifest.empty()) {
      g_fileSystem->RemoveItem(folder + "/archive.json");
    } else {
      ASSERT_TRUE(g_fileSystem->WriteTextFile(folder + "/archive.json", manifest));
    }
    std::ostringstream out;
    EXPECT_FALSE(IndexedArchive::PackFolder(folder, out)) << manifest.substr(0, 80);
    // A refused folder writes nothing to the output.
    EXPECT_TRUE(out.str().empty()) << manifest.substr(0, 80);
    EXPECT_FALSE(g_fileSystem->Exists(folder + "/tmpArchiveCache"));
  }
  // A block without a "files" member is accepted as an empty block, and a file's "name" becomes
  // its title.
  ASSERT_TRUE(g_fileSystem->WriteTextFile(
      folder + "/archive.json",
      R"({"blocks":[{"identifier":"attachments","files":[{"identifier":"A1","name":"a.png"}]},)"
      R"({"identifier":"timeline"}]})"));
  std::ostringstream out(std::ios::binary);
  ASSERT_TRUE(IndexedArchive::PackFolder(folder, out));
  const std::string packed = out.str();
  auto in = Stream(packed);
  IndexedArchiveFile archive(in);
  ASSERT_EQ(archive.Blocks().size(), 2u);
  // Blocks are written in manifest order.
  EXPECT_EQ(archive.Blocks()[1].name, "timeline");
  const IndexedArchiveData a1 = archive.ReadFile(in, {"attachments", "A1"});
  EXPECT_EQ(a1.name, "a.png");
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(a1.Bytes()), a1.size), "PNG");
}

}  // namespace
