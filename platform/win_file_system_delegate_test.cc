/*
 * Tests the Windows file-system delegate against files made in a per-test scratch folder. The
 * fixture's Make and MakeFolder helpers build each tree, and each test then checks what the
 * delegate returns and what is left on disk. The tests cover listing order and filters, copy, move
 * and remove, including junctions and Unix links whose targets must survive, time stamps, and
 * conversion between relative and absolute paths. The last tests check the program's data and
 * executable folders, checked UTF-16 to UTF-8 conversion, and the process-wide delegate. Tests
 * skip when the file system cannot make the junctions, links or odd names they need.
 */
#include "platform/win_file_system_delegate.h"

#include <windows.h>
#include <shlobj.h>
#include <winioctl.h>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "gmock/gmock.h"
#include "gtest/gtest.h"
#include "platform/encoding_utilities.h"
#include "platform/raw_files_for_tests.h"
#include "platform/text_utilities.h"
#include "platform/unix_links_for_tests.h"
#include "platform/win_scoped_handle.h"
#include "storage/scratch_folder_for_tests.h"

namespace {

using testing::ElementsAre;
using testing::UnorderedElementsAre;

// The documented layout of a mount-point reparse buffer.
struct MountPointBuffer {
  DWORD tag;
  // Counts the bytes after the first eight, which hold tag, dataLength and reserved.
  WORD dataLength;
  WORD reserved;
  // Left at zero because the substitute name starts the names buffer.
  WORD substituteOffset;
  WORD substituteLength;
  WORD printOffset;
  WORD printLength;
  // Holds the substitute name, a null, then the print name and its null; the zeroed buffer
  // supplies both nulls.
  wchar_t names[512];
};

// Makes link (a new empty folder) a junction to target, as "mklink /J" does.
bool CreateJunction(const std::string& link, const std::string& target) {
  // Turns the target's slashes into backslashes, since the mount point stores a Windows path.
  std::wstring absolute = Utf8ToWide(target);
  std::replace(absolute.begin(), absolute.end(), L'/', L'\\');
  const std::wstring substitute = L"\\??\\" + absolute;
  if (!CreateDirectoryW(Utf8ToWide(link).c_str(), nullptr)) return false;
  // FILE_FLAG_BACKUP_SEMANTICS lets a folder be opened, and FILE_FLAG_OPEN_REPARSE_POINT makes the
  // handle refer to the new folder itself.
  const VXWINScopedHandle handle(CreateFileW(Utf8ToWide(link).c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                             FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
  if (!handle.IsValid()) return false;
  MountPointBuffer buffer = {};
  buffer.tag = IO_REPARSE_TAG_MOUNT_POINT;
  buffer.substituteLength = static_cast<WORD>(substitute.size() * sizeof(wchar_t));
  buffer.printOffset = static_cast<WORD>(buffer.substituteLength + sizeof(wchar_t));
  buffer.printLength = static_cast<WORD>(absolute.size() * sizeof(wchar_t));
  std::copy(substitute.begin(), substitute.end(), buffer.names);
  std::copy(absolute.begin(), absolute.end(), buffer.names + substitute.size() + 1);
  buffer.dataLength = static_cast<WORD>(8 + buffer.printOffset + buffer.printLength + sizeof(wchar_t));
  DWORD returned = 0;
  return DeviceIoControl(handle.Get(), FSCTL_SET_REPARSE_POINT, &buffer, buffer.dataLength + 8u, nullptr, 0,
                         &returned, nullptr) != 0;
}

class WinFileSystemDelegateTest : public testing::Test {
 protected:
  // Creates the parent folders, writes bytes (by default "x") and returns the path in the scratch
  // folder's form.
  std::string Make(const std::string& name, const std::string& bytes = "x") {
    const std::string path = folder_ / name;
    delegate_.CreateDirectories(PathParent(path));
    WriteRawFile(path, bytes);
    return path;
  }
  // Creates the folder and any missing parents, then returns its path.
  std::string MakeFolder(const std::string& name) {
    const std::string path = folder_ / name;
    delegate_.CreateDirectories(path);
    return path;
  }

  VXWINFileSystemDelegate delegate_;
  ScratchFolder folder_;
};

// Extensions match exactly and case-sensitively; a folder named "b.json" matches like a file, and
// "d.tar.json" matches through its last extension only. An empty filter returns all five entries.
TEST_F(WinFileSystemDelegateTest, ListDirectoryFiltersByExactExtension) {
  const std::string a = Make("a.json");
  const std::string b = MakeFolder("b.json");
  Make("c.JSON");
  const std::string d = Make("d.tar.json");
  Make("e.vexa");
  EXPECT_THAT(delegate_.ListDirectory(folder_.Path(), {"json"}, false), UnorderedElementsAre(a, b, d));
  EXPECT_THAT(delegate_.ListDirectory(folder_.Path(), {"vexa", "JSON"}, false),
              UnorderedElementsAre(folder_ / "c.JSON", folder_ / "e.vexa"));
  EXPECT_EQ(5u, delegate_.ListDirectory(folder_.Path(), {}, false).size());
}

TEST_F(WinFileSystemDelegateTest, ListDirectoryRecursesFolderBeforeContents) {
  const std::string top = Make("top.txt");
  const std::string sub = MakeFolder("sub");
  const std::string inner = Make("sub/inner.txt");
  const std::string deep = MakeFolder("sub/deep");
  const std::string deepest = Make("sub/deep/deepest.txt");
  const std::vector<std::string> all = delegate_.ListDirectory(folder_.Path(), {}, true);
  EXPECT_THAT(all, UnorderedElementsAre(top, sub, inner, deep, deepest));
  // Each listed entry whose parent is also listed must come after that parent.
  for (const std::string& entry : all) {
    const auto parent = std::find(all.begin(), all.end(), PathParent(entry));
    if (parent != all.end()) {
      EXPECT_LT(parent - all.begin(), std::find(all.begin(), all.end(), entry) - all.begin());
    }
  }
  EXPECT_THAT(delegate_.ListDirectory(folder_.Path(), {}, false), UnorderedElementsAre(top, sub));
  // A folder given with backslashes and a trailing separator still yields forward-slash paths.
  EXPECT_THAT(delegate_.ListDirectory(folder_.Path() + "\\sub\\", {}, false),
              UnorderedElementsAre(folder_.Path() + "/sub/inner.txt", folder_.Path() + "/sub/deep"));
}

// A missing folder, a file path and an empty string all list nothing, without error.
TEST_F(WinFileSystemDelegateTest, ListingOfMissingFolderOrFileIsEmpty) {
  EXPECT_TRUE(delegate_.ListDirectory(folder_ / "missing", {}, true).empty());
  EXPECT_TRUE(delegate_.ListDirectory(Make("file.txt"), {}, false).empty());
  EXPECT_TRUE(delegate_.ListDirectory("", {}, false).empty());
}

TEST_F(WinFileSystemDelegateTest, ListingSkipsNamesThatAreNotUnicode) {
  // 0xD800 is an unpaired surrogate, so the name cannot be turned into UTF-8.
  const std::wstring odd = Utf8ToWide(folder_.Path()) + L"/odd" + std::wstring(1, wchar_t(0xD800)) + L".txt";
  VXWINScopedHandle file(
      CreateFileW(odd.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file.IsValid()) GTEST_SKIP() << "this file system takes no unpaired surrogates in names";
  // The handle is closed before listing, so the file can be deleted at the end.
  file.Reset();
  const std::string plain = Make("plain.txt");
  EXPECT_THAT(delegate_.ListDirectory(folder_.Path(), {}, false), ElementsAre(plain));
  EXPECT_THAT(delegate_.ListDirectoryMatching(folder_.Path(), "*.txt", false), ElementsAre("plain.txt"));
  DeleteFileW(odd.c_str());
}

// "Novel.scrivx.bak" fails because the whole name must match, and "novel.Scrivx" fails on case.
// The recursive call returns bare names from the subfolder, "a+b.*" shows that "+" is escaped, and
// an unbalanced "(" throws.
TEST_F(WinFileSystemDelegateTest, ListDirectoryMatchingIsWholeNameAndCaseSensitive) {
  Make("Novel.scrivx");
  Make("Novel.scrivx.bak");
  Make("novel.Scrivx");
  Make("Files/Other.scrivx");
  Make("a+b.txt");
  EXPECT_THAT(delegate_.ListDirectoryMatching(folder_.Path(), "*.scrivx", false), ElementsAre("Novel.scrivx"));
  EXPECT_THAT(delegate_.ListDirectoryMatching(folder_.Path(), "*.scrivx", true),
              UnorderedElementsAre("Novel.scrivx", "Other.scrivx"));
  EXPECT_THAT(delegate_.ListDirectoryMatching(folder_.Path(), "a+b.*", false), ElementsAre("a+b.txt"));
  EXPECT_THROW(delegate_.ListDirectoryMatching(folder_.Path(), "(*.scrivx", false), std::regex_error);
}

TEST_F(WinFileSystemDelegateTest, CopyFileReplacesExistingTarget) {
  const std::string source = Make("source.txt", "new bytes");
  // The old target is longer, so the check also shows that nothing of its old bytes remains.
  const std::string target = Make("target.txt", "old and longer bytes");
  EXPECT_TRUE(delegate_.CopyFile(source, target));
  EXPECT_EQ("new bytes", ReadRawFile(target));
  EXPECT_TRUE(delegate_.CopyFile(source, folder_ / "fresh.txt"));
  EXPECT_EQ("new bytes", ReadRawFile(folder_ / "fresh.txt"));
}

TEST_F(WinFileSystemDelegateTest, CopyFileOntoItselfFailsAndLeavesItAlone) {
  const std::string file = Make("same.txt", "keep me");
  const std::string link = folder_ / "hard-link.txt";
  // A hard link is the same file under another name, so copying onto it must be refused as well.
  ASSERT_TRUE(CreateHardLinkW(Utf8ToWide(link).c_str(), Utf8ToWide(file).c_str(), nullptr));
  EXPECT_FALSE(delegate_.CopyFile(file, file));
  EXPECT_FALSE(delegate_.CopyFile(file, link));
  // The same file written with a backslash is still recognized.
  EXPECT_FALSE(delegate_.CopyFile(folder_.Path() + "\\same.txt", file));
  EXPECT_EQ("keep me", ReadRawFile(file));
}

// Copying must fail for a missing source, a target in a missing folder and a target that is a
// folder, and no stray target file may appear.
TEST_F(WinFileSystemDelegateTest, CopyFileFailures) {
  const std::string source = Make("source.txt");
  EXPECT_FALSE(delegate_.CopyFile(folder_ / "missing.txt", folder_ / "t.txt"));
  EXPECT_FALSE(delegate_.CopyFile(source, folder_ / "missing/t.txt"));
  EXPECT_FALSE(delegate_.CopyFile(source, MakeFolder("folder")));
  EXPECT_FALSE(delegate_.Exists(folder_ / "t.txt"));
}

TEST_F(WinFileSystemDelegateTest, MoveItem) {
  const std::string source = Make("a.txt", "moved");
  const std::string target = Make("b.txt", "replaced");
  EXPECT_TRUE(delegate_.MoveItem(source, target));
  EXPECT_FALSE(delegate_.Exists(source));
  EXPECT_EQ("moved", ReadRawFile(target));

  // A move onto itself succeeds and leaves the content alone.
  EXPECT_TRUE(delegate_.MoveItem(target, target));
  EXPECT_EQ("moved", ReadRawFile(target));

  const std::string full = MakeFolder("full");
  Make("full/inside.txt");
  // The target folder is not empty, so it cannot be removed first; the move fails and the file is
  // kept.
  EXPECT_FALSE(delegate_.MoveItem(target, full));
  EXPECT_EQ("moved", ReadRawFile(target));

  const std::string empty = MakeFolder("empty");
  // An empty folder is removed and the file takes its name.
  EXPECT_TRUE(delegate_.MoveItem(target, empty));
  EXPECT_EQ("moved", ReadRawFile(empty));

  // A whole folder moves by renaming, contents included.
  EXPECT_TRUE(delegate_.MoveItem(full, folder_ / "renamed"));
  EXPECT_EQ("x", ReadRawFile(folder_ / "renamed/inside.txt"));
  EXPECT_FALSE(delegate_.MoveItem(folder_ / "missing", folder_ / "elsewhere"));
}

// When a file-onto-file move fails, both files must keep their bytes, because the replace is done
// in one step.
TEST_F(WinFileSystemDelegateTest, FailedMoveOfFileOntoFileKeepsTheTarget) {
  const std::string source = Make("a.txt", "new");
  const std::string target = Make("b.txt", "old");
  // An open handle that does not share deletion keeps the source in place.
  VXWINScopedHandle holder(CreateFileW(Utf8ToWide(source).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                       OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  // Compared with the raw value, since a failed CreateFileW returns INVALID_HANDLE_VALUE.
  ASSERT_NE(INVALID_HANDLE_VALUE, holder.Get());
  const bool moved = delegate_.MoveItem(source, target);
  // The handle is closed before the checks so that the files can be read and cleaned up.
  holder.Reset();
  EXPECT_FALSE(moved);
  EXPECT_EQ("old", ReadRawFile(target));
  EXPECT_EQ("new", ReadRawFile(source));
}

// CopyDirectory merges into an existing target: a.txt is overwritten, other.txt stays and the
// empty folder is copied too. CopyItemsIntoDirectory is expected to create its target folders and,
// after a missing item, still copy the rest while returning false.
TEST_F(WinFileSystemDelegateTest, CopyDirectoryAndItems) {
  Make("src/a.txt", "a");
  Make("src/sub/b.txt", "b");
  MakeFolder("src/empty");
  Make("dst/a.txt", "old a");
  Make("dst/other.txt", "stays");
  EXPECT_TRUE(delegate_.CopyDirectory(folder_ / "src", folder_ / "dst"));
  EXPECT_EQ("a", ReadRawFile(folder_ / "dst/a.txt"));
  EXPECT_EQ("b", ReadRawFile(folder_ / "dst/sub/b.txt"));
  EXPECT_TRUE(delegate_.IsDirectory(folder_ / "dst/empty"));
  EXPECT_EQ("stays", ReadRawFile(folder_ / "dst/other.txt"));

  EXPECT_TRUE(delegate_.CopyDirectory(folder_ / "src/a.txt", folder_ / "single.txt"));
  EXPECT_EQ("a", ReadRawFile(folder_ / "single.txt"));

  EXPECT_TRUE(delegate_.CopyItemsIntoDirectory({folder_ / "src/a.txt", folder_ / "src/sub"}, folder_ / "new/target"));
  EXPECT_EQ("a", ReadRawFile(folder_ / "new/target/a.txt"));
  EXPECT_EQ("b", ReadRawFile(folder_ / "new/target/sub/b.txt"));
  EXPECT_FALSE(delegate_.CopyItemsIntoDirectory({folder_ / "missing.txt", folder_ / "src/a.txt"}, folder_ / "t2"));
  EXPECT_EQ("a", ReadRawFile(folder_ / "t2/a.txt"));
}

// A non-empty folder cannot be removed until it is empty; removing it again fails.
TEST_F(WinFileSystemDelegateTest, RemoveItem) {
  const std::string full = MakeFolder("full");
  Make("full/a.txt");
  EXPECT_FALSE(delegate_.RemoveItem(full));
  EXPECT_TRUE(delegate_.Exists(folder_ / "full/a.txt"));
  EXPECT_TRUE(delegate_.RemoveItem(folder_ / "full/a.txt"));
  EXPECT_TRUE(delegate_.RemoveItem(full));
  EXPECT_FALSE(delegate_.Exists(full));
  EXPECT_FALSE(delegate_.RemoveItem(full));
}

TEST_F(WinFileSystemDelegateTest, RemoveDirectoryRecursively) {
  Make("tree/a.txt");
  Make("tree/sub/deeper/b.txt");
  MakeFolder("tree/empty");
  // Stdout is captured to check that removal prints nothing, even for a missing tree.
  testing::internal::CaptureStdout();
  EXPECT_TRUE(delegate_.RemoveDirectoryRecursively(folder_ / "tree"));
  EXPECT_FALSE(delegate_.Exists(folder_ / "tree"));
  EXPECT_FALSE(delegate_.RemoveDirectoryRecursively(folder_ / "tree"));
  EXPECT_EQ("", testing::internal::GetCapturedStdout());
  // A file path is simply removed and counts as success.
  EXPECT_TRUE(delegate_.RemoveDirectoryRecursively(Make("file.txt")));
  EXPECT_FALSE(delegate_.Exists(folder_ / "file.txt"));
}

// The junction is listed but never entered. Removing the tree removes only the junction, and a
// junction passed directly is removed itself while the folder it points to keeps its file.
TEST_F(WinFileSystemDelegateTest, RemoveDirectoryRecursivelyLeavesJunctionTargetsAlone) {
  ScratchFolder outside;
  WriteRawFile(outside / "precious.txt", "keep");
  MakeFolder("tree");
  if (!CreateJunction(folder_ / "tree/link", outside.Path())) {
    // GetLastError reports why setting the reparse point failed.
    GTEST_SKIP() << "this system cannot create junctions (error " << GetLastError() << ")";
  }
  ASSERT_EQ("keep", ReadRawFile(folder_ / "tree/link/precious.txt"));
  EXPECT_EQ(std::vector<std::string>{folder_ / "tree/link"}, delegate_.ListDirectory(folder_ / "tree", {}, true));
  EXPECT_TRUE(delegate_.RemoveDirectoryRecursively(folder_ / "tree"));
  EXPECT_FALSE(delegate_.Exists(folder_ / "tree"));
  EXPECT_EQ("keep", ReadRawFile(outside / "precious.txt"));

  ASSERT_TRUE(CreateJunction(folder_ / "link", outside.Path()));
  EXPECT_TRUE(delegate_.RemoveDirectoryRecursively(folder_ / "link"));
  EXPECT_EQ("keep", ReadRawFile(outside / "precious.txt"));
}

TEST_F(WinFileSystemDelegateTest, RemoveDirectoryRecursivelyLeavesLinkedFolderContentsAlone) {
  ScratchFolder outside;
  WriteRawFile(outside / "precious.txt", "keep");
  MakeFolder("tree");
  Make("tree/own.txt");
  if (!CreateUnixLink(folder_ / "tree/link", outside.Path())) GTEST_SKIP() << "no Unix links on this system";
  ASSERT_EQ("keep", ReadRawFile(folder_ / "tree/link/precious.txt"));
  EXPECT_THAT(delegate_.ListDirectory(folder_ / "tree", {}, true),
              UnorderedElementsAre(folder_ / "tree/link", folder_ / "tree/own.txt"));
  // Only the effects are checked here, not the returned value.
  delegate_.RemoveDirectoryRecursively(folder_ / "tree");
  EXPECT_FALSE(delegate_.Exists(folder_ / "tree/own.txt"));
  EXPECT_EQ("keep", ReadRawFile(outside / "precious.txt"));
  // The helper removes the link, so the scratch cleanup never reaches the outside folder.
  RemoveUnixLink(folder_ / "tree/link");
}

TEST_F(WinFileSystemDelegateTest, ExistsAndIsDirectory) {
  const std::string file = Make("file.txt");
  EXPECT_TRUE(delegate_.Exists(file));
  EXPECT_FALSE(delegate_.IsDirectory(file));
  EXPECT_TRUE(delegate_.Exists(folder_.Path()));
  // A trailing slash does not stop the folder being recognized.
  EXPECT_TRUE(delegate_.IsDirectory(folder_.Path() + "/"));
  EXPECT_FALSE(delegate_.Exists(folder_ / "missing"));
  EXPECT_FALSE(delegate_.IsDirectory(folder_ / "missing"));
}

TEST_F(WinFileSystemDelegateTest, CreateDirectories) {
  // Mixed separators and a trailing one are accepted; existing folders and an empty path count as
  // success, while a file in the way throws.
  EXPECT_TRUE(delegate_.CreateDirectories(folder_ / "a/b\\c/"));
  EXPECT_TRUE(delegate_.IsDirectory(folder_ / "a/b/c"));
  EXPECT_TRUE(delegate_.CreateDirectories(folder_ / "a/b"));
  EXPECT_TRUE(delegate_.CreateDirectories(""));
  const std::string file = Make("file.txt");
  EXPECT_THROW(delegate_.CreateDirectories(file), std::filesystem::filesystem_error);
  EXPECT_THROW(delegate_.CreateDirectories(file + "/below"), std::filesystem::filesystem_error);
}

TEST_F(WinFileSystemDelegateTest, LastWriteTimeIsUnixSecondsOfNow) {
  const std::string file = Make("fresh.txt");
  const long long now = static_cast<long long>(std::time(nullptr));
  // The file was just written, so its Unix time must be within five seconds of now; a missing file
  // throws.
  EXPECT_NEAR(now, static_cast<long long>(delegate_.LastWriteTime(file)), 5);
  EXPECT_THROW(delegate_.LastWriteTime(folder_ / "missing.txt"), std::filesystem::filesystem_error);
}

TEST_F(WinFileSystemDelegateTest, PathParts) {
  // Only the last extension counts: "c.tar.json" has the extension "json" and the base name
  // "c.tar".
  EXPECT_EQ("json", delegate_.Extension("C:/a.b/c.tar.json"));
  EXPECT_EQ("c.tar.json", delegate_.FileName("C:\\a.b\\c.tar.json"));
  EXPECT_EQ("C:/a.b", delegate_.ParentDirectory("C:/a.b/c.tar.json"));
  EXPECT_EQ("c.tar", delegate_.BaseName("C:/a.b/c.tar.json"));
}

// One case for both path tests: path is the absolute form of relative as seen from folder.
struct RelativeCase {
  const char* folder;
  const char* path;
  const char* relative;
};

TEST_F(WinFileSystemDelegateTest, RelativePath) {
  const RelativeCase cases[] = {
      {"C:/docs", "C:/docs/img/a.png", "img/a.png"},
      {"C:/docs/", "C:/docs/img/a.png", "img/a.png"},
      {"C:\\docs", "C:\\docs\\a.png", "a.png"},
      {"C:/docs", "C:/other/a.png", "../other/a.png"},
      {"C:/docs/sub", "C:/a.png", "../../a.png"},
      {"C:/", "C:/img/a.png", "img/a.png"},
      {"C:/docs", "D:/a.png", ""},
      {"", "C:/docs/a.png", "C:/docs/a.png"},
  };
  // A different drive gives an empty result, and an empty folder passes the path through.
  for (const RelativeCase& c : cases) {
    EXPECT_EQ(c.relative, delegate_.RelativePath(c.folder, c.path)) << c.folder << " " << c.path;
  }
}

TEST_F(WinFileSystemDelegateTest, AbsolutePath) {
  const RelativeCase cases[] = {
      {"C:/docs", "C:/docs/img/a.png", "./img/a.png"},
      {"C:/docs", "C:/docs/img/a.png", "img\\a.png"},
      {"C:/docs", "C:/x.png", "../x.png"},
      {"C:/docs/", "C:/docs/a.png", "a.png"},
      {"C:/docs", "D:/y.png", "D:/y.png"},
      {"C:/docs", "C:/y.png", "/y.png"},
      {"", "./img/a.png", "./img/a.png"},
  };
  // With an empty folder the relative text must come back unchanged, "./" included.
  for (const RelativeCase& c : cases) {
    EXPECT_EQ(c.folder[0] ? c.path : c.relative, delegate_.AbsolutePath(c.folder, c.relative))
        << c.folder << " " << c.relative;
  }
}

TEST_F(WinFileSystemDelegateTest, AbsolutePathTooLongForTheShellIsEmpty) {
  // "C:\docs\" plus 245 letters plus ".png" makes 257 characters, which fits under MAX_PATH; seven
  // more letters make 264, which gives an empty result.
  const std::string name(MAX_PATH - 15, 'a');
  EXPECT_EQ("C:/docs/" + name + ".png", delegate_.AbsolutePath("C:/docs", name + ".png"));
  EXPECT_EQ("", delegate_.AbsolutePath("C:/docs", name + "aaaaaaa.png"));
  EXPECT_EQ("", delegate_.AbsolutePath("C:/docs", std::string(600, 'a') + "/x.png"));
}

TEST_F(WinFileSystemDelegateTest, RelativeAndAbsolutePathRoundTrip) {
  const std::string document = Make("Docs/Story.vexa");
  const std::string image = Make("Pictures/a.png");
  // Both files sit in the scratch folder, so the relative path climbs one level from Docs.
  const std::string relative = delegate_.RelativePath(PathParent(document), image);
  EXPECT_EQ("../Pictures/a.png", relative);
  EXPECT_EQ(image, delegate_.AbsolutePath(PathParent(document), relative));
}

TEST_F(WinFileSystemDelegateTest, CurrentPathUsesPlatformSeparators) {
  const std::string current = delegate_.CurrentPath();
  // Unlike the other paths, the current path keeps Windows backslashes.
  EXPECT_EQ(std::string::npos, current.find('/'));
  EXPECT_TRUE(delegate_.IsDirectory(current));
}

TEST_F(WinFileSystemDelegateTest, FilesEqual) {
  const std::string empty1 = Make("e1", "");
  const std::string empty2 = Make("e2", "");
  const std::string a = Make("a", "abcdef");
  const std::string b = Make("b", "abcdeg");
  const std::string c = Make("c", "abcdef");
  const std::string shorter = Make("d", "abcde");
  EXPECT_TRUE(delegate_.FilesEqual(empty1, empty2));
  EXPECT_TRUE(delegate_.FilesEqual(a, c));
  EXPECT_FALSE(delegate_.FilesEqual(a, b));
  // Sizes differ here; "a" and "b" have equal sizes and differ only in their last byte.
  EXPECT_FALSE(delegate_.FilesEqual(a, shorter));
  EXPECT_FALSE(delegate_.FilesEqual(a, folder_ / "missing"));
  EXPECT_FALSE(delegate_.FilesEqual(folder_ / "missing", a));
}

TEST_F(WinFileSystemDelegateTest, ProgramFoldersAreCreatedWithForwardSlashes) {
  // Named before the delegate makes the folder; in a fresh profile it is
  // missing then, and naming it must not create it.
  wchar_t localAppData[MAX_PATH] = {};
  ASSERT_TRUE(SUCCEEDED(SHGetFolderPathW(nullptr, CSIDL_LOCAL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, localAppData)));
  // The expected folder is the program's folder under the local application data folder, with
  // forward slashes.
  const std::string expected = NormalizeSlashes(WideToUtf8(localAppData)) + "/Vexa Timeline";
  const bool existed = delegate_.Exists(expected);
  EXPECT_EQ(expected, DefaultUserDataDirectory());
  EXPECT_EQ(existed, delegate_.Exists(expected));
  const std::string user = delegate_.UserDataDirectory();
  EXPECT_EQ(expected, user);
  EXPECT_THAT(user, testing::EndsWith("/AppData/Local/Vexa Timeline"));
  EXPECT_EQ(std::string::npos, user.find('\\'));
  EXPECT_EQ(user + "/Autosave", delegate_.UserDataPath("Autosave"));
  EXPECT_TRUE(delegate_.IsDirectory(user + "/Autosave"));

  // The process id keeps the cache folders of separate test runs apart, and the folder is removed
  // at the end.
  const std::string identifier = "TEST-" + std::to_string(GetCurrentProcessId());
  const std::string printCache = delegate_.CachePath("OpenDocuments/" + identifier + "/PrintCache");
  EXPECT_EQ(user + "/Cache/OpenDocuments/" + identifier + "/PrintCache", printCache);
  EXPECT_TRUE(delegate_.IsDirectory(printCache));
  EXPECT_EQ(user + "/Cache", delegate_.CacheDirectory());
  delegate_.RemoveDirectoryRecursively(user + "/Cache/OpenDocuments/" + identifier);

  // The shared folder ends in the same folder name but must differ from the user folder, and
  // SharedDataPath creates its subfolder.
  const std::string shared = delegate_.SharedDataDirectory();
  EXPECT_THAT(shared, testing::EndsWith("/Vexa Timeline"));
  EXPECT_NE(user, shared);
  EXPECT_EQ(shared + "/Logs", delegate_.SharedDataPath("Logs"));
  EXPECT_TRUE(delegate_.IsDirectory(shared + "/Logs"));
}

TEST_F(WinFileSystemDelegateTest, ExecutablePathAndFolder) {
  const std::string executable = delegate_.ExecutablePath();
  EXPECT_THAT(executable, testing::EndsWith("/win_file_system_delegate_test.exe"));
  EXPECT_EQ(std::string::npos, executable.find('\\'));
  // The executable folder is the executable path up to its last slash.
  EXPECT_EQ(executable.substr(0, executable.rfind('/')), delegate_.ExecutableDirectory());
}

TEST(WideToUtf8CheckedTest, ConvertsOrLeavesOutUnchanged) {
  std::string out = "unchanged";
  // A null input returns false and leaves the output as it was; an empty input converts to an
  // empty string.
  EXPECT_FALSE(WideToUtf8Checked(nullptr, &out));
  EXPECT_EQ("unchanged", out);
  EXPECT_TRUE(WideToUtf8Checked(L"caf\u00e9", &out));
  EXPECT_EQ("caf\xc3\xa9", out);
  EXPECT_TRUE(WideToUtf8Checked(L"", &out));
  EXPECT_EQ("", out);
}

TEST(FileSystemInstanceTest, ProcessWideDelegateIsTheWindowsOne) {
  ASSERT_NE(nullptr, g_fileSystem);
  EXPECT_NE(nullptr, dynamic_cast<VXWINFileSystemDelegate*>(g_fileSystem));
  // The Windows delegate overrides the prefix, while the base version, called by qualified name,
  // returns an empty one.
  EXPECT_EQ("http://local/", g_fileSystem->LocalFileUrlPrefix());
  EXPECT_EQ("", g_fileSystem->VXFileSystemDelegate::LocalFileUrlPrefix());
}

}  // namespace
