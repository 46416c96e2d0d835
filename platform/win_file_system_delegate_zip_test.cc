/*
 * Tests ZipItems and UnzipArchive of VXWINFileSystemDelegate against real files in a scratch
 * folder. The fixture builds files and folders under _folder, reads an archive's item names back
 * through ZipReader, and makes archives with ZipWriter directly. That way UnzipArchive can be fed
 * names the delegate would never write, such as parent steps, drive prefixes and device names.
 * Tests check both the archives' contents and the globals g_zipWriterLastError and
 * g_zipReaderLastError that the zip component sets.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <set>

#include "platform/encoding_utilities.h"
#include "platform/win_file_system_delegate.h"
#include "storage/zip_reader.h"
#include "storage/zip_result.h"
#include "platform/raw_files_for_tests.h"
#include "storage/scratch_folder_for_tests.h"
#include "storage/zip_test_support.h"
#include "storage/zip_writer.h"

namespace {

using ::testing::HasSubstr;

class WinFileSystemDelegateZipTest : public ::testing::Test {
 protected:
  // The path of name under the scratch folder in UTF-8, the form the delegate's methods take.
  std::string Utf8(const std::wstring& name) { return WideToUtf8(_folder / name); }

  std::wstring File(const std::wstring& name, const std::string& bytes) {
    const std::wstring path = _folder / name;
    WriteRawFile(path, bytes);
    return path;
  }

  std::wstring Folder(const std::wstring& name) {
    const std::wstring path = _folder / name;
    CreateDirectoryW(path.c_str(), nullptr);
    return path;
  }

  // Every item name in the archive. GetItemInfo with index -1 puts the item count in record.index,
  // which UnzipArchive also relies on. The names go into a set, so order does not matter.
  std::set<std::wstring> ArchiveNames(const std::wstring& archive) {
    std::set<std::wstring> names;
    std::unique_ptr<ZipReader> reader(new ZipReader);
    EXPECT_EQ(reader->Open(archive), kZipOk);
    ZipHandle zip(std::move(reader));
    ZipItemRecord record;
    ZipReader::GetItemInfo(&zip, -1, &record);
    for (int i = 0, count = record.index; i < count; ++i) {
      EXPECT_EQ(ZipReader::GetItemInfo(&zip, i, &record), kZipOk);
      names.insert(record.name);
    }
    return names;
  }

  // An archive with the given (name, content) items, names taken as given.
  std::string Archive(const std::vector<std::pair<std::wstring, std::string>>& items) {
    // Every archive made here is made.zip in the scratch folder, and AddItem reads the item
    // contents from files item0, item1 and so on.
    const std::wstring archive = _folder / L"made.zip";
    ZipHandle* zip = ZipWriter::Create(archive);
    int index = 0;
    for (const auto& item : items) {
      const std::wstring source = File(L"item" + std::to_wstring(index++), item.second);
      EXPECT_EQ(ZipWriter::AddItem(zip, item.first, source), kZipOk);
    }
    EXPECT_EQ(ZipWriter::Close(zip), kZipOk);
    return WideToUtf8(archive);
  }

  ScratchFolder _folder;
  VXWINFileSystemDelegate _delegate;
};

TEST_F(WinFileSystemDelegateZipTest, ZipItemsNamesFolderFilesFromTheFolderOn) {
  Folder(L"x");
  Folder(L"x\\Docs");
  Folder(L"x\\Docs\\e");
  Folder(L"x\\Docs\\sub");
  File(L"x\\Docs\\a.txt", "alpha");
  File(L"x\\Docs\\sub\\c.txt", "gamma");
  Folder(L"y");
  File(L"y\\b.png", "png");

  // x\Docs is a folder: its prefix ends just after the separator before Docs, so entries keep
  // "Docs" and what follows it, and the empty folder e gets no entry. b.png is given with a "/"
  // separator and is named from after it.
  EXPECT_TRUE(_delegate.ZipItems({Utf8(L"x\\Docs"), Utf8(L"y") + "/b.png"}, Utf8(L"out.zip")));
  EXPECT_EQ(ArchiveNames(_folder / L"out.zip"),
            (std::set<std::wstring>{L"Docs/a.txt", L"Docs/sub/c.txt", L"b.png"}));
}

TEST_F(WinFileSystemDelegateZipTest, ZipItemsReportsEachFailedFileAndGoesOn) {
  File(L"a.txt", "alpha");
  ::testing::internal::CaptureStdout();
  // missing.txt fails in AddItem, so its error text is logged, ok turns false and the loop still
  // adds a.txt.
  EXPECT_FALSE(_delegate.ZipItems({Utf8(L"missing.txt"), Utf8(L"a.txt")}, Utf8(L"out.zip")));
  EXPECT_THAT(::testing::internal::GetCapturedStdout(),
              HasSubstr("Error message: Couldn't create/open file\n"));
  EXPECT_EQ(ArchiveNames(_folder / L"out.zip"), std::set<std::wstring>{L"a.txt"});

  // Create fails when the archive's folder does not exist, so ZipItems returns false at once and
  // makes no folder.
  EXPECT_FALSE(_delegate.ZipItems({Utf8(L"a.txt")}, Utf8(L"missing\\out.zip")));
  EXPECT_FALSE(TestPathExists(_folder / L"missing"));
  EXPECT_EQ(g_zipWriterLastError, kZipCannotOpenFile);
}

TEST_F(WinFileSystemDelegateZipTest, UnzipArchiveExtractsEveryItem) {
  const std::string archive = Archive(
      {{L"timeline.json", "{}"}, {L"images/a.png", "png bytes"}, {L"empty.txt", ""}});
  const std::wstring target = Folder(L"target");
  EXPECT_TRUE(_delegate.UnzipArchive(archive, WideToUtf8(target)));
  EXPECT_EQ(ReadRawFile(target + L"\\timeline.json"), "{}");
  EXPECT_EQ(ReadRawFile(target + L"\\images\\a.png"), "png bytes");
  // An item with no bytes leaves no file, yet the call above still returns true, so it counts as
  // extracted.
  EXPECT_FALSE(TestPathExists(target + L"\\empty.txt"));
}

TEST_F(WinFileSystemDelegateZipTest, UnzipArchiveRefusesBadArgumentsAndMissingArchives) {
  const std::string archive = Archive({{L"a.txt", "a"}});
  EXPECT_FALSE(_delegate.UnzipArchive(archive, ""));
  EXPECT_EQ(g_zipReaderLastError, kZipBadArguments);
  // "C:\" plus 256 units is 259, over kMaxUnzipFolderLength (258), so it is refused before the
  // archive is opened, like the empty folder.
  EXPECT_FALSE(_delegate.UnzipArchive(archive, "C:\\" + std::string(256, 'f')));
  EXPECT_EQ(g_zipReaderLastError, kZipBadArguments);
  const std::wstring target = Folder(L"target");
  // A missing archive fails in Open, before any item is extracted into target.
  EXPECT_FALSE(_delegate.UnzipArchive(Utf8(L"missing.zip"), WideToUtf8(target)));
  EXPECT_EQ(g_zipReaderLastError, kZipCannotOpenFile);
  EXPECT_FALSE(TestPathExists(target + L"\\a.txt"));
}

TEST_F(WinFileSystemDelegateZipTest, UnzipArchiveWritesNothingOutsideTheFolder) {
  // Four names point outside target or name a reserved device. UnzipArchive returns false because
  // not every item counts as extracted, yet ok.txt still lands.
  const std::string archive = Archive({{L"../evil.txt", "x"},
                                       {L"sub\\..\\..\\evil2.txt", "x"},
                                       {L"C:evil3.txt", "x"},
                                       {L"CON", "x"},
                                       {L"ok.txt", "fine"}});
  const std::wstring outer = Folder(L"outer");
  const std::wstring target = Folder(L"outer\\target");
  EXPECT_FALSE(_delegate.UnzipArchive(archive, WideToUtf8(target)));
  EXPECT_EQ(ReadRawFile(target + L"\\ok.txt"), "fine");
  // The checks cover the parent folder, the scratch folder two steps up, and the current folder of
  // drive C.
  EXPECT_FALSE(TestPathExists(outer + L"\\evil.txt"));
  EXPECT_FALSE(TestPathExists(_folder / L"evil2.txt"));
  EXPECT_FALSE(TestPathExists(L"C:evil3.txt"));
}

}  // namespace
