/*
 * Tests VXWINRecentFilesList with ScratchUserDataFileSystem installed as g_fileSystem, so each
 * test's list file sits in a fresh scratch folder. Each test creates real documents and drives the
 * list through AddRecentFile, Clear, GetRecentFiles and its m_observers map. It then checks both
 * the returned order and the saved text, which ListXml builds and ListText reads back. Two tests
 * hold the list file open with chosen sharing modes, to check that a save that cannot replace the
 * file, or a read that is barred, leaves the saved bytes as they were.
 */
#include "platform/recent_files_list.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/encoding_utilities.h"
#include "platform/file_system_delegate.h"
#include "platform/scratch_user_data_for_tests.h"
#include "platform/win_scoped_handle.h"

namespace {

const std::string kDeclaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
// The file must hold this byte for byte after Clear or after a damaged file is replaced, final
// line feed included.
const std::string kEmptyList = kDeclaration + "<RecentFileList></RecentFileList>\n";

class RecentFilesListTest : public ::testing::Test {
 protected:
  std::string ListFile() const { return folder_ / "recentFiles.xml"; }

  // Creates the document and gives its path.
  std::string Document(const std::string& name) {
    const std::string path = folder_ / name;
    // The document must exist, because the list drops entries whose files are missing.
    EXPECT_TRUE(g_fileSystem->WriteTextFile(path, "doc"));
    return path;
  }
  std::string ListText() {
    bool ok = false;
    return g_fileSystem->ReadTextFile(ListFile(), &ok);
  }
  static std::string ListXml(const std::vector<std::string>& paths) {
    std::string text = kDeclaration + "<RecentFileList>\n";
    // Each path goes in as given, one tab-indented element per line, so callers must pass text
    // already escaped for XML.
    for (const std::string& path : paths) text += "\t<RecentFile>" + path + "</RecentFile>\n";
    return text + "</RecentFileList>\n";
  }

  ScratchUserDataFileSystem folder_;
};

TEST_F(RecentFilesListTest, KeepsTheTenNewestAndMovesARepeatToTheFront) {
  VXWINRecentFilesList list;
  std::vector<std::string> paths;
  for (char c = 'A'; c <= 'K'; ++c) {
    paths.push_back(Document(std::string(1, c) + ".vexa"));
    list.AddRecentFile(paths.back());
  }
  // Newest first and only ten: K down to B, so A has fallen off.
  const std::vector<std::string> newestFirst(paths.rbegin(), paths.rbegin() + 10);
  EXPECT_EQ(list.GetRecentFiles(), newestFirst);

  // Adding C again moves it to the front instead of adding a second entry, and B stays last.
  list.AddRecentFile(paths[2]);
  const auto& p = paths;
  const std::vector<std::string> expected{p[2], p[10], p[9], p[8], p[7], p[6], p[5], p[4], p[3], p[1]};
  EXPECT_EQ(list.GetRecentFiles(), expected);
  EXPECT_EQ(ListText(), ListXml(expected));
}

TEST_F(RecentFilesListTest, BackslashSpellingIsTheSameEntry) {
  VXWINRecentFilesList list;
  const std::string a = Document("A.vexa");
  const std::string b = Document("B.vexa");
  list.AddRecentFile(a);
  list.AddRecentFile(b);
  std::string backslashed = a;
  for (char& c : backslashed) {
    if (c == '/') c = '\\';
  }
  list.AddRecentFile(backslashed);
  // The backslash spelling matches a's entry and brings it to the front, and the result shows a as
  // first spelled.
  EXPECT_EQ(list.GetRecentFiles(), (std::vector<std::string>{a, b}));
}

TEST_F(RecentFilesListTest, MissingFilesLeaveTheListButTheFileIsStillSaved) {
  VXWINRecentFilesList list;
  const std::string a = Document("A.vexa");
  const std::string gone = Document("gone.vexa");
  list.AddRecentFile(gone);
  list.AddRecentFile(a);
  ASSERT_TRUE(g_fileSystem->RemoveItem(gone));

  std::vector<std::string> told;
  // These are registered out of key order, and the expectation below shows them told in key order.
  list.m_observers["window-2"] = [&told] { told.push_back("window-2"); };
  list.m_observers["window-1"] = [&told] { told.push_back("window-1"); };
  // This path never existed, so it is not added. The refresh also drops gone, leaving only a in
  // the saved file, and both observers are still told.
  list.AddRecentFile(folder_ / "never-there.vexa");

  EXPECT_EQ(told, (std::vector<std::string>{"window-1", "window-2"}));
  EXPECT_EQ(ListText(), ListXml({a}));
}

TEST_F(RecentFilesListTest, WritesSpecialCharactersEscaped) {
  VXWINRecentFilesList list;
  const std::string path = Document("Tom & Jerry's.vexa");
  list.AddRecentFile(path);
  // Only the ampersand is escaped in the file; the apostrophe is written as is.
  EXPECT_EQ(ListText(), ListXml({folder_ / "Tom &amp; Jerry's.vexa"}));

  VXWINRecentFilesList reloaded;
  EXPECT_EQ(reloaded.GetRecentFiles(), std::vector<std::string>{path});
}

TEST_F(RecentFilesListTest, DamagedFileIsReplacedOnFirstUse) {
  ASSERT_TRUE(g_fileSystem->WriteTextFile(ListFile(), "not xml at all"));
  VXWINRecentFilesList list;
  // Text that is not XML reads as an empty list and is overwritten.
  EXPECT_TRUE(list.GetRecentFiles().empty());
  EXPECT_EQ(ListText(), kEmptyList);
}

TEST_F(RecentFilesListTest, LoadingCutsToTenAndKeepsOtherRootsAndDuplicates) {
  std::vector<std::string> paths;
  // The root element is Other, with a Note beside the entries, and doc0 is listed twice, the first
  // time with its last separator as a backslash.
  std::string text = kDeclaration + "<Other>\n\t<Note>x</Note>\n";
  for (int i = 0; i < 12; ++i) {
    paths.push_back(Document("doc" + std::to_string(i) + ".vexa"));
    std::string spelled = paths.back();
    if (i == 0) spelled[spelled.rfind('/')] = '\\';
    text += "\t<RecentFile>" + spelled + "</RecentFile>\n";
    if (i == 0) text += "\t<RecentFile>" + paths.back() + "</RecentFile>\n";
  }
  ASSERT_TRUE(g_fileSystem->WriteTextFile(ListFile(), text + "</Other>\n"));

  VXWINRecentFilesList list;
  std::vector<std::string> expected{paths[0]};
  // Both doc0 entries come back in forward-slash form and are kept as duplicates, followed by doc1
  // to doc8. That makes ten, so doc9 to doc11 are cut, and the rewrite uses the RecentFileList
  // root.
  expected.insert(expected.end(), paths.begin(), paths.begin() + 9);
  EXPECT_EQ(list.GetRecentFiles(), expected);
  EXPECT_EQ(ListText(), ListXml(expected));
}

TEST_F(RecentFilesListTest, ClearBeforeLoadingWritesAnEmptyList) {
  VXWINRecentFilesList list;
  list.AddRecentFile(Document("A.vexa"));
  // other has not loaded yet, and its Clear tells its one observer once and overwrites what list
  // saved.
  VXWINRecentFilesList other;
  int told = 0;
  other.m_observers["w"] = [&told] { ++told; };
  other.Clear();
  EXPECT_EQ(told, 1);
  EXPECT_EQ(ListText(), kEmptyList);
  EXPECT_TRUE(other.GetRecentFiles().empty());
}

TEST_F(RecentFilesListTest, SaveThatCannotReplaceTheFileLeavesItWhole) {
  const std::string a = Document("A.vexa");
  VXWINRecentFilesList list;
  list.AddRecentFile(a);
  const std::string saved = ListXml({a});
  ASSERT_EQ(ListText(), saved);
  // Others may read and write the file but not replace it: a save that
  // truncated and rewrote it in place would get through.
  VXWINScopedHandle holder(CreateFileW(Utf8ToWide(ListFile()).c_str(), GENERIC_READ,
                                       FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                       FILE_ATTRIBUTE_NORMAL, nullptr));
  ASSERT_NE(holder.Get(), INVALID_HANDLE_VALUE);
  list.Clear();
  holder.Reset();
  EXPECT_EQ(ListText(), saved);
}

TEST_F(RecentFilesListTest, LockedFileIsNeitherReadNorOverwritten) {
  const std::string a = Document("A.vexa");
  const std::string b = Document("B.vexa");
  const std::string saved = ListXml({a});
  ASSERT_TRUE(g_fileSystem->WriteTextFile(ListFile(), saved));

  VXWINRecentFilesList list;
  int told = 0;
  list.m_observers["w"] = [&told] { ++told; };
  // Like a scanner that bars reading but would let the file be replaced.
  VXWINScopedHandle lock(CreateFileW(Utf8ToWide(ListFile()).c_str(), GENERIC_READ, FILE_SHARE_DELETE,
                                     nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  ASSERT_NE(lock.Get(), INVALID_HANDLE_VALUE);
  // Sharing only delete, the lock bars reading, so the list reads as empty, and the add that
  // follows neither saves nor notifies.
  EXPECT_TRUE(list.GetRecentFiles().empty());
  list.AddRecentFile(b);
  lock.Reset();
  EXPECT_EQ(ListText(), saved);
  EXPECT_EQ(told, 0);

  // Once the lock is gone the file is read again and gives a, so the failed read was not kept as
  // an empty list.
  EXPECT_EQ(list.GetRecentFiles(), std::vector<std::string>{a});
  list.AddRecentFile(b);
  EXPECT_EQ(list.GetRecentFiles(), (std::vector<std::string>{b, a}));
}

}  // namespace
