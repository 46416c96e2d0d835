/*
 * Exercises TimelineDocument against real files in a fresh scratch folder per test, the fixture
 * creating both working archives before each body. Archives are read back through IndexedArchive
 * and compared by block, file and title to check where the timeline text and attachments land and
 * how the file version is parsed. Saving is checked to replace the document file rather than write
 * into it, also while another handle or the backup worker reads it and when writes fail through
 * FailingFileSystem. Further tests cover moving attachments to the store and back, extraction
 * paths and importing a stored zip.
 */
#include "storage/timeline_document.h"

#include <windows.h>

#include <atomic>
#include <cstdint>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "platform/encoding_utilities.h"
#include "platform/file_system_delegate.h"
#include "platform/win_scoped_handle.h"
#include "storage/backup_manager.h"
#include "storage/failing_file_system_for_tests.h"
#include "storage/indexed_archive.h"
#include "storage/indexed_archive_for_tests.h"
#include "storage/scratch_folder_for_tests.h"
#include "storage/stored_zip_for_tests.h"

namespace {

// The success flag is dropped; callers compare only the text returned.
std::string ReadText(const std::string& path) {
  bool ok = false;
  return g_fileSystem->ReadTextFile(path, &ok);
}

// The three fields the tests compare; offsets and sizes stay out of the equality.
struct Row {
  std::string block;
  std::string file;
  std::string title;
  bool operator==(const Row& other) const {
    return block == other.block && file == other.file && title == other.title;
  }
};

// Rows in the order ListFiles returns them, so comparing with a vector also checks that order.
std::vector<Row> Rows(const std::string& archive) {
  std::vector<Row> rows;
  for (const IndexedArchiveFileInfo& info : IndexedArchive::ListFiles(archive)) {
    rows.push_back({info.blockIdentifier, info.fileIdentifier, info.title});
  }
  return rows;
}

// folder is declared before document, so the folder's path exists when document is built, and
// document is destroyed before the folder and its files are removed.
class TimelineDocumentTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(document.CreateWorkingArchives()); }

  // The write's result is not checked; the path is returned for use as an attachment source.
  std::string AddFile(const std::string& name, const std::string& content) {
    const std::string path = folder / name;
    g_fileSystem->WriteTextFile(path, content);
    return path;
  }

  ScratchFolder folder;
  TimelineDocument document{folder.Path()};
};

TEST_F(TimelineDocumentTest, NewWorkingCopyIsAnEmptyValidDocument) {
  EXPECT_TRUE(IndexedArchive::IsValidDocument(document.ArchivePath()));
  // Two empty blocks: two 40-byte trailers, two block entries, the trailer.
  EXPECT_EQ(g_fileSystem->FileSize(document.ArchivePath()), 211u);
  EXPECT_TRUE(Rows(document.ArchivePath()).empty());
  // The store, holding only its attachments block, is expected not to count as a valid document.
  EXPECT_FALSE(IndexedArchive::IsValidDocument(document.AttachmentStorePath()));
  EXPECT_EQ(document.FileVersion(), 1);
  EXPECT_EQ(document.ReadTimelineJson(), "");
  // The constructor's version 1 lasts only until a read: reading no text sets version 0.
  EXPECT_EQ(document.FileVersion(), 0);
  // The working archive lies directly in the working folder.
  EXPECT_EQ(PathParent(document.ArchivePath()), folder.Path());
  EXPECT_NE(document.ArchivePath(), document.AttachmentStorePath());
}

TEST_F(TimelineDocumentTest, TimelineTextSetsFileVersionAndIsStoredLastWithoutTitle) {
  ASSERT_TRUE(document.AddAttachmentFromPath("A1", "photo.png", AddFile("photo.png", "PNG")));
  // A version that is there but no whole number within 32 bits is not
  // readable; a missing one is simply 0.
  const struct {
    std::string text;
    int version;
    bool readable;
  } cases[] = {{"{\"fileVersion\": 6, \"events\": []}", 6, true},
               {"{\"fileVersion\": 14.0}", 14, true},
               {"{\"fileVersion\": -3}", -3, true},
               {"not json at all", 0, true},
               {"{\"events\": []}", 0, true},
               {"{\"fileVersion\": \"7\"}", 0, false},
               {"{\"fileVersion\": 1.5}", 0, false},
               {"{\"fileVersion\": 4294967310}", 0, false},
               {"{\"fileVersion\": null}", 0, false},
               // Nested past what the JSON reader takes.
               {"{\"fileVersion\": 8, \"x\": " + std::string(1001, '[') + std::string(1001, ']') + "}", 0, true},
               {"", 0, true}};
  // Each case is checked after the write and again after reading back, since both calls set the
  // version from the text.
  for (const auto& c : cases) {
    ASSERT_TRUE(document.WriteTimelineJson(c.text)) << c.text.substr(0, 30);
    EXPECT_EQ(document.FileVersion(), c.version) << c.text.substr(0, 30);
    EXPECT_EQ(document.ReadTimelineJson(), c.text);
    EXPECT_EQ(document.FileVersion(), c.version) << c.text.substr(0, 30);
    EXPECT_EQ(document.FileVersionReadable(), c.readable) << c.text.substr(0, 30);
  }
  // The listing shows the attachment before the timeline, and the timeline file carries an empty
  // title.
  ASSERT_TRUE(document.WriteTimelineJson("{\"fileVersion\": 3}"));
  EXPECT_EQ(Rows(document.ArchivePath()),
            (std::vector<Row>{{"attachments", "A1", "photo.png"}, {"timeline", "timeline3.json", ""}}));
  std::vector<std::string> blocks;
  std::unique_ptr<std::istream> in = g_fileSystem->OpenInputStream(document.ArchivePath());
  IndexedArchiveFile archive(*in);
  for (const IndexedArchiveBlockEntry& block : archive.Blocks()) blocks.push_back(block.name);
  // The archive's block entries come in the order attachments, timeline.
  EXPECT_EQ(blocks, (std::vector<std::string>{"attachments", "timeline"}));
}

TEST_F(TimelineDocumentTest, SaveReplacesTheDocumentWithTheWorkingArchive) {
  const std::string saved = folder / "Story.vexa";
  g_fileSystem->WriteTextFile(saved, "older contents");
  ASSERT_TRUE(document.AddAttachmentFromPath("A1", "a.txt", AddFile("a.txt", "attachment")));
  ASSERT_TRUE(document.SaveToDocument("{\"fileVersion\": 6}", saved));
  // The document file is byte for byte the working archive.
  EXPECT_TRUE(g_fileSystem->FilesEqual(saved, document.ArchivePath()));
  EXPECT_TRUE(IndexedArchive::IsValidDocument(saved));
  const IndexedArchiveData text = IndexedArchive::ReadFile(saved, {"timeline", "timeline3.json"});
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(text.Bytes()), text.size), "{\"fileVersion\": 6}");
  // Nothing but the document is left beside it.
  EXPECT_EQ(g_fileSystem->ListDirectory(folder.Path(), {"tmp"}, false).size(), 0u);
}

TEST_F(TimelineDocumentTest, SaveNeverWritesIntoTheOldDocumentFile) {
  // A reader of the old file (the backup worker, say) keeps reading the old
  // document whole: the new one takes the old file's place instead of being
  // written over it.
  const std::string saved = folder / "Story.vexa";
  ASSERT_TRUE(document.SaveToDocument("{\"fileVersion\": 1, \"title\": \"first\"}", saved));
  const std::string before = ReadText(saved);
  // The handle shares write and delete access, so it does not stand in the way of replacing the
  // file; the test then reads what this reader of the old file sees.
  VXWINScopedHandle reader(
      CreateFileW(Utf8ToWide(saved).c_str(), GENERIC_READ,
                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING, 0, nullptr));
  ASSERT_NE(reader.Get(), INVALID_HANDLE_VALUE);
  const bool replaced = document.SaveToDocument("{\"fileVersion\": 1, \"title\": \"second\"}", saved);
  // 100 bytes beyond the old size, so a longer new document read through this handle would show as
  // extra bytes.
  std::string seen(before.size() + 100, '\0');
  DWORD read = 0;
  ReadFile(reader.Get(), &seen[0], static_cast<DWORD>(seen.size()), &read, nullptr);
  reader.Reset();
  seen.resize(read);
  // replaced is asserted only after the read is done and the handle closed.
  ASSERT_TRUE(replaced);
  EXPECT_EQ(seen, before);
  EXPECT_TRUE(g_fileSystem->FilesEqual(saved, document.ArchivePath()));
}

TEST_F(TimelineDocumentTest, FailedTimelineWriteFailsTheSaveAndLeavesTheDocument) {
  const std::string saved = folder / "Story.vexa";
  ASSERT_TRUE(document.SaveToDocument("{\"fileVersion\": 1, \"title\": \"first\"}", saved));
  const std::string before = ReadText(saved);

  // Neither the in-place update (the archive is shared for reading only) nor
  // the rewrite (no stream for the alternate file) can write.
  VXWINScopedHandle reader(CreateFileW(Utf8ToWide(document.ArchivePath()).c_str(), GENERIC_READ,
                                       FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
  ASSERT_NE(reader.Get(), INVALID_HANDLE_VALUE);
  {
    FailingFileSystem failing;
    failing.failOutputStream = FailingFileSystem::Always();
    EXPECT_FALSE(document.SaveToDocument("{\"fileVersion\": 1, \"title\": \"second\"}", saved));
  }
  reader.Reset();
  // The document file and the working archive's timeline both keep the first text.
  EXPECT_EQ(ReadText(saved), before);
  EXPECT_EQ(document.ReadTimelineJson(), "{\"fileVersion\": 1, \"title\": \"first\"}");
  // Once the handle and the failing file system are gone, saving works again.
  EXPECT_TRUE(document.SaveToDocument("{\"fileVersion\": 2}", saved));
  EXPECT_TRUE(g_fileSystem->FilesEqual(saved, document.ArchivePath()));
}

TEST_F(TimelineDocumentTest, ReadOnlyDocumentGivesAWritableWorkingCopyAndIsNotSavedOver) {
  const std::string original = folder / "Locked.vexa";
  ASSERT_TRUE(document.SaveToDocument("{\"fileVersion\": 14}", original));
  const std::wstring wide = Utf8ToWide(original);
  ASSERT_TRUE(SetFileAttributesW(wide.c_str(), FILE_ATTRIBUTE_READONLY));
  const std::string before = ReadText(original);

  // A second document in its own subfolder opens the read-only file as a user would.
  TimelineDocument opened{folder / "Opened"};
  ASSERT_TRUE(g_fileSystem->CreateDirectories(folder / "Opened"));
  ASSERT_TRUE(opened.CreateWorkingArchives());
  ASSERT_TRUE(opened.CopyFromDocument(original));
  // CopyFromDocument cleared the read-only attribute on the copy.
  EXPECT_FALSE(GetFileAttributesW(Utf8ToWide(opened.ArchivePath()).c_str()) & FILE_ATTRIBUTE_READONLY);
  EXPECT_EQ(opened.ReadTimelineJson(), "{\"fileVersion\": 14}");
  // The working copy takes edits; the read-only file is left as it was.
  EXPECT_FALSE(opened.SaveToDocument("{\"fileVersion\": 14, \"title\": \"x\"}", original));
  EXPECT_EQ(ReadText(original), before);
  EXPECT_TRUE(GetFileAttributesW(wide.c_str()) & FILE_ATTRIBUTE_READONLY);
  // The edit reached the working copy even though replacing the document failed.
  EXPECT_EQ(opened.ReadTimelineJson(), "{\"fileVersion\": 14, \"title\": \"x\"}");
  // Removing the subfolder succeeds because the working copy is writable.
  EXPECT_TRUE(g_fileSystem->RemoveDirectoryRecursively(folder / "Opened"));
  SetFileAttributesW(wide.c_str(), FILE_ATTRIBUTE_NORMAL);
  // Copying from a file that does not exist reports false.
  EXPECT_FALSE(opened.CopyFromDocument(folder / "missing.vexa"));
}

TEST_F(TimelineDocumentTest, SavesSucceedWhileTheBackupWorkerReadsTheDocument) {
  const std::string saved = folder / "Story.vexa";
  ASSERT_TRUE(document.AddAttachmentFromPath("A1", "a.txt", AddFile("a.txt", std::string(100000, 'a'))));
  ASSERT_TRUE(document.SaveToDocument("{\"fileVersion\": 14, \"n\": 0}", saved));
  ASSERT_TRUE(g_fileSystem->CreateDirectories(folder / "Backup"));
  ASSERT_TRUE(g_fileSystem->CreateDirectories(folder / "Special"));
  BackupManager backups(folder / "Backup", folder / "Special", true);

  // The worker's own reads (comparison, validity, copies) in a loop, as
  // fast as it can, for as long as the saves go on.
  std::atomic<bool> saving{true};
  std::atomic<int> reads{0};
  // The worker repeats whole backups of the document until the saves end; reads counts them so the
  // test can check that at least one ran.
  std::thread worker([&] {
    while (saving) {
      backups.BackupDocument(saved);
      ++reads;
    }
  });
  std::vector<int> failed;
  for (int n = 1; n <= 50; ++n) {
    if (!document.SaveToDocument("{\"fileVersion\": 14, \"n\": " + std::to_string(n) + "}", saved)) {
      failed.push_back(n);
    }
  }
  saving = false;
  worker.join();

  // The message, and with it failed.front(), is evaluated only when the expectation fails, that is
  // when failed is not empty.
  EXPECT_TRUE(failed.empty()) << failed.size() << " saves failed, the first: " << failed.front();
  EXPECT_GT(reads.load(), 0);
  // After the race the document is whole: the last text and the 100,000-byte attachment.
  EXPECT_TRUE(IndexedArchive::IsValidDocument(saved));
  const IndexedArchiveData text = IndexedArchive::ReadFile(saved, {"timeline", "timeline3.json"});
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(text.Bytes()), text.size),
            "{\"fileVersion\": 14, \"n\": 50}");
  EXPECT_EQ(IndexedArchive::ReadFile(saved, {"attachments", "A1"}).size, 100000u);
  EXPECT_EQ(g_fileSystem->ListDirectory(folder.Path(), {"tmp"}, false).size(), 0u);
}

TEST_F(TimelineDocumentTest, FailedRewriteKeepsTheWorkingArchive) {
  ASSERT_TRUE(document.AddAttachmentFromPath("A1", "a.txt", AddFile("a.txt", "one")));
  const std::string archiveBefore = document.ArchivePath();
  {
    FailingFileSystem failing;
    failing.failOutputStream = FailingFileSystem::Always();
    // With every output stream failing, the add of A2 reports false.
    EXPECT_FALSE(document.AddAttachmentFromPath("A2", "b.txt", folder / "a.txt"));
  }
  {
    // Only the store's rewrite fails: the attachment must then stay in the
    // working archive, which alone still holds it.
    FailingFileSystem failing;
    int opened = 0;
    // Only the first output stream opened fails; the store is rewritten first, so that is the
    // store's rewrite, and the working archive must then stay as it was.
    failing.failOutputStream = [&opened](const std::string&) { return opened++ == 0; };
    document.KeepOnlyAttachments({});
  }
  // No swap happened, and A1 is still in the working archive.
  EXPECT_EQ(document.ArchivePath(), archiveBefore);
  EXPECT_EQ(Rows(document.ArchivePath()), (std::vector<Row>{{"attachments", "A1", "a.txt"}}));
}

TEST_F(TimelineDocumentTest, AnAttachmentFileThatDoesNotOpenIsNotAddedAndReplacesNothing) {
  ASSERT_TRUE(document.AddAttachmentFromPath("A1", "a.txt", AddFile("a.txt", "one")));
  // Neither call replaces A1 nor adds A2, because the file is checked before any write.
  EXPECT_FALSE(document.AddAttachmentFromPath("A1", "gone.txt", folder / "gone.txt"));
  EXPECT_FALSE(document.AddAttachmentFromPath("A2", "gone.txt", folder / "gone.txt"));
  EXPECT_EQ(Rows(document.ArchivePath()), (std::vector<Row>{{"attachments", "A1", "a.txt"}}));
  const IndexedArchiveData kept =
      IndexedArchive::ReadFile(document.ArchivePath(), {"attachments", "A1"});
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(kept.Bytes()), kept.size), "one");
}

TEST_F(TimelineDocumentTest, AttachmentsMoveToTheStoreAndBack) {
  ASSERT_TRUE(document.AddAttachmentFromPath("X", "x.txt", AddFile("x.txt", "ex")));
  ASSERT_TRUE(document.AddAttachmentFromPath("Y", "y.txt", AddFile("y.txt", "why")));
  ASSERT_TRUE(document.WriteTimelineJson("{}"));

  // With no keys both attachments move; the timeline stays in the working archive.
  EXPECT_TRUE(document.KeepOnlyAttachments({}));
  EXPECT_EQ(Rows(document.ArchivePath()), (std::vector<Row>{{"timeline", "timeline3.json", ""}}));
  EXPECT_EQ(Rows(document.AttachmentStorePath()),
            (std::vector<Row>{{"attachments", "X", "x.txt"}, {"attachments", "Y", "y.txt"}}));

  // X comes back from the store; "unknown" is in neither archive and is skipped.
  EXPECT_TRUE(document.KeepOnlyAttachments({"X", "unknown"}));
  EXPECT_EQ(Rows(document.ArchivePath()),
            (std::vector<Row>{{"attachments", "X", "x.txt"}, {"timeline", "timeline3.json", ""}}));
  // Bringing X back copies it; the store still lists both X and Y.
  EXPECT_EQ(Rows(document.AttachmentStorePath()).size(), 2u);
  const IndexedArchiveData x = IndexedArchive::ReadFile(document.ArchivePath(), {"attachments", "X"});
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(x.Bytes()), x.size), "ex");

  // X is already in the working archive, so nothing moves and the result is false.
  EXPECT_FALSE(document.KeepOnlyAttachments({"X"}));
  EXPECT_EQ(document.ReadTimelineJson(), "{}");
}

TEST_F(TimelineDocumentTest, AWorkingCopyNamingItsAttachmentsBlockOftenMovesNothing) {
  // 73,580 bytes: one block of 600 files, named "attachments" 900 times.
  const std::string hostile =
      AddFile("hostile.vexa", archive_for_tests::OneBlockNamedOften("attachments", 900, 600));
  ASSERT_TRUE(document.CopyFromDocument(hostile));
  // The test expects no moves for this archive, with or without a listed key, and nothing reaches
  // the store.
  EXPECT_FALSE(document.KeepOnlyAttachments({}));
  EXPECT_FALSE(document.KeepOnlyAttachments({"A1"}));
  EXPECT_TRUE(Rows(document.AttachmentStorePath()).empty());
}

TEST_F(TimelineDocumentTest, EmptyAttachmentMovesAsEmpty) {
  ASSERT_TRUE(document.AddAttachmentFromPath("E", "empty.txt", AddFile("empty.txt", "")));
  ASSERT_TRUE(document.AddAttachmentFromPath("F", "full.txt", AddFile("full.txt", "full")));
  // E moves as an empty file and F with its 4 bytes, and both come back the same.
  EXPECT_TRUE(document.KeepOnlyAttachments({}));
  for (const IndexedArchiveFileInfo& row : IndexedArchive::ListFiles(document.AttachmentStorePath())) {
    EXPECT_EQ(row.storedSize, row.fileIdentifier == "E" ? 0u : 4u) << row.fileIdentifier;
  }
  EXPECT_TRUE(document.KeepOnlyAttachments({"E", "F"}));
  for (const IndexedArchiveFileInfo& row : IndexedArchive::ListFiles(document.ArchivePath())) {
    EXPECT_EQ(row.storedSize, row.fileIdentifier == "E" ? 0u : 4u) << row.fileIdentifier;
  }
}

TEST_F(TimelineDocumentTest, ExtractedAttachmentStaysInsideTheFolder) {
  ASSERT_TRUE(document.AddAttachmentFromPath("A1", "Plan.pdf", AddFile("in.pdf", "PDF")));
  const std::string extracted = folder / "extract";
  // Extraction goes to folder/identifier/title.
  const std::string path = document.ExtractAttachmentToFile("A1", extracted);
  EXPECT_EQ(path, extracted + "/A1/Plan.pdf");
  EXPECT_EQ(ReadText(path), "PDF");
  g_fileSystem->WriteTextFile(path, "changed by the user");
  // A second call returns the existing path and leaves the user's changes in the file.
  EXPECT_EQ(document.ExtractAttachmentToFile("A1", extracted), path);
  EXPECT_EQ(ReadText(path), "changed by the user");

  ASSERT_TRUE(document.AddAttachmentFromPath("A2", "..\\..\\..\\Windows\\notepad.exe", folder / "in.pdf"));
  ASSERT_TRUE(document.AddAttachmentFromPath("A3", "CON", folder / "in.pdf"));
  ASSERT_TRUE(document.AddAttachmentFromPath("A4", "com\xC2\xB3.txt", folder / "in.pdf"));
  ASSERT_TRUE(document.AddAttachmentFromPath("..", "x.txt", folder / "in.pdf"));
  // Backslashes in the title become "_", so the file stays in the A2 folder; "CON" gets a leading
  // "_".
  EXPECT_EQ(document.ExtractAttachmentToFile("A2", extracted), extracted + "/A2/.._.._.._Windows_notepad.exe");
  EXPECT_EQ(document.ExtractAttachmentToFile("A3", extracted), extracted + "/A3/_CON");
  // This title, too, gets the leading "_", which SafeFileName adds only to empty or device names.
  EXPECT_EQ(document.ExtractAttachmentToFile("A4", extracted), extracted + "/A4/_com\xC2\xB3.txt");
  // The identifier ".." is refused, and an identifier with no attachment gives "" as well.
  EXPECT_EQ(document.ExtractAttachmentToFile("..", extracted), "");
  EXPECT_EQ(document.ExtractAttachmentToFile("missing", extracted), "");

  // An attachment that only the store holds is not extracted.
  ASSERT_TRUE(document.KeepOnlyAttachments({"A2"}));
  // A3 now lives only in the store, so no title is found and no folder or file is made.
  EXPECT_EQ(document.ExtractAttachmentToFile("A3", folder / "again"), "");
  EXPECT_FALSE(g_fileSystem->Exists(folder / "again/A3/_CON"));
}

TEST_F(TimelineDocumentTest, ImportsOlderZippedDocument) {
  const std::string timeline =
      "{\"fileVersion\": 2, \"events\": ["
      "{\"image\": {\"guid\": \"G1\", \"title\": \"Plan.pdf\"}},"
      "{\"attachments\": [{\"guid\": \"G2\", \"filename\": \"map.png\"}, {\"guid\": \"G3\"},"
      " {\"title\": \"no guid\"}]}]}";
  const std::string zip = folder / "Old.vexazip";
  // Two files are referenced with titles, G3 only by guid, notes.txt not at all, and one reference
  // has no guid.
  WriteStoredZip(zip, {{"timeline.json", timeline},
                       {"G1.pdf", "pdf"},
                       {"G2.png", "png"},
                       {"G3.bin", "bin"},
                       {"notes.txt", "notes"}});
  ASSERT_TRUE(document.ImportZippedDocument(zip));
  EXPECT_EQ(document.ReadTimelineJson(), timeline);
  EXPECT_EQ(document.FileVersion(), 2);

  std::vector<Row> rows = Rows(document.ArchivePath());
  std::map<std::string, Row> byFile;
  for (const Row& row : rows) byFile[row.file] = row;
  EXPECT_EQ(rows.size(), 5u);
  // Keys drop the extension; titles come from "title", then "filename", then the guid.
  EXPECT_EQ(byFile["G1"], (Row{"attachments", "G1", "Plan.pdf"}));
  EXPECT_EQ(byFile["G2"], (Row{"attachments", "G2", "map.png"}));
  EXPECT_EQ(byFile["G3"], (Row{"attachments", "G3", "G3"}));
  // An unreferenced file is titled with its full file name.
  EXPECT_EQ(byFile["notes"], (Row{"attachments", "notes", "notes.txt"}));
  // The timeline gets the timeline key and its unpacked file name as title.
  EXPECT_EQ(byFile["timeline3.json"], (Row{"timeline", "timeline3.json", "timeline.json"}));
  // Only the working files stay in the working folder.
  for (const std::string& entry : g_fileSystem->ListDirectory(folder.Path(), {}, false)) {
    // No directory is left, so the unpacked folder was removed.
    EXPECT_FALSE(g_fileSystem->IsDirectory(entry)) << entry;
  }
}

TEST_F(TimelineDocumentTest, ImportOfAFileThatDoesNotUnzipGivesAnEmptyDocument) {
  // The result is not checked; the working archive must still be a valid, empty document.
  document.ImportZippedDocument(AddFile("broken.vexazip", "no zip here"));
  EXPECT_TRUE(IndexedArchive::IsValidDocument(document.ArchivePath()));
  EXPECT_EQ(document.ReadTimelineJson(), "");
}

TEST(EmbeddedAttachmentUrlTest, NamesTheAttachmentsBlock) {
  EXPECT_EQ(MakeEmbeddedAttachmentUrl("A1B2"), "vexaEmbedded://attachments/A1B2");
}

}  // namespace
