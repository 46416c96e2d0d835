/*
 * Checks where ScrivenerLockFilePath puts the lock file and which line ReadScrivenerAppPath takes
 * its value from, using packages built in scratch folders. The cases cover the word-boundary rule
 * on both sides of the key, the first matching line, untrimmed values, and a missing lock file or
 * project.
 */
#include "scrivener/lock_file.h"

#include <gtest/gtest.h>

#include <string>

#include "scrivener/scrivener_fixture_for_tests.h"
#include "storage/scratch_folder_for_tests.h"

namespace {

TEST(ScrivenerLockFilePathTest, BesideTheBinderFile) {
  ScratchFolder folder;
  // No binder file, so no lock path.
  EXPECT_EQ(ScrivenerLockFilePath(folder / "Missing.scriv"), "");

  ScrivenerPackageBuilder package(folder.Path(), "Novel");
  package.WriteBinder("x");
  const std::string expected = package.PackagePath() + "/Files/user.lock";
  // The package folder and its binder file lead to the same lock path.
  EXPECT_EQ(ScrivenerLockFilePath(package.PackagePath()), expected);
  EXPECT_EQ(ScrivenerLockFilePath(package.BinderFilePath()), expected);
}

TEST(ScrivenerLockFilePathTest, BinderFileWithoutSeparator) {
  // A relative binder file in the current folder: the lock file hangs below it.
  ScratchFolder folder;
  // The current folder is changed so a bare name resolves, and it is restored before the
  // expectation. A failed check then leaves later tests in the old folder.
  wchar_t previous[MAX_PATH];
  GetCurrentDirectoryW(MAX_PATH, previous);
  ASSERT_TRUE(SetCurrentDirectoryW(Utf8ToWide(folder.Path()).c_str()));
  WriteRawFile(folder / "Bare.scrivx", "x");
  const std::string path = ScrivenerLockFilePath("Bare.scrivx");
  SetCurrentDirectoryW(previous);
  // With no separator in the binder path, the lock path hangs below the file name itself.
  EXPECT_EQ(path, "Bare.scrivx/Files/user.lock");
}

TEST(ReadScrivenerAppPathTest, FirstMatchingLine) {
  ScratchFolder folder;
  ScrivenerPackageBuilder package(folder.Path(), "Novel");
  package.WriteBinder("x");
  // The carriage return is dropped with the line end, but the trailing space stays. "/usr" and "
  // C:" fail because no word character follows the key. "old_app_path" fails because "_" precedes
  // it. An empty first value is skipped, so "D:/First.exe" wins.
  struct Case {
    std::string lock, expected;
  } cases[] = {
      {"pid=4242\napp_path=C:/Apps/Scrivener.exe\n", "C:/Apps/Scrivener.exe"},
      {"host=PC\r\napp_path=C:\\Program Files\\Scrivener3\\Scrivener.exe \r\n",
       "C:\\Program Files\\Scrivener3\\Scrivener.exe "},
      {"app_path=\n", ""},
      {"app_path=/usr/bin/scrivener\n", ""},
      {"app_path= C:/x.exe\n", ""},
      {"APP_PATH=C:/x.exe\n", ""},
      {"old_app_path=C:/x.exe\n", ""},
      {"app_path=\napp_path=D:/First.exe\napp_path=E:/Second.exe\n", "D:/First.exe"},
      {"note app_path=C:/Apps/Scrivener.exe\n", "C:/Apps/Scrivener.exe"},
      {"old_app_path=C:/x.exe app_path=D:/y.exe\n", "D:/y.exe"},
      {std::string(6000, 'a') + " app_path=C:/x.exe\n", "C:/x.exe"},
      {"", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lock);
    package.WriteFile("Files/user.lock", c.lock);
    XmlError error;
    EXPECT_EQ(ReadScrivenerAppPath(package.PackagePath(), error), c.expected);
    // The project exists in every case, so error stays untouched.
    EXPECT_EQ(error.code, 0);
  }

  // A missing lock file is not an error; only a missing project sets the code.
  g_fileSystem->RemoveItem(package.PackagePath() + "/Files/user.lock");
  XmlError noLock;
  EXPECT_EQ(ReadScrivenerAppPath(package.PackagePath(), noLock), "");
  EXPECT_EQ(noLock.code, 0);
}

TEST(ReadScrivenerAppPathTest, NoProjectSetsCode14) {
  ScratchFolder folder;
  XmlError error;
  EXPECT_EQ(ReadScrivenerAppPath(folder / "Missing.scriv", error), "");
  EXPECT_EQ(error.code, 14);
  EXPECT_EQ(error.message, "There is no valid Scrivener project at that path");
}

}  // namespace
