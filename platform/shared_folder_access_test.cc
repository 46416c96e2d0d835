/*
 * Checks AppendBelowHeldFolders and DeleteBelowHeldFolders against two scratch folders: top_ plays
 * the machine-wide folder, and outside_ plays where a swapped name would lead. Each test sets up a
 * name that leads elsewhere (a second hard link, a stream, a ".." step, or a Unix link in place of
 * a junction), calls the function, and then reads the files under outside_ to show they still hold
 * what they held. Tests that need Unix links skip when the system cannot make them.
 */
#include "platform/shared_folder_access.h"

#include <windows.h>

#include <string>

#include "gtest/gtest.h"
#include "platform/encoding_utilities.h"
#include "platform/raw_files_for_tests.h"
#include "platform/text_utilities.h"
#include "platform/unix_links_for_tests.h"
#include "storage/scratch_folder_for_tests.h"

namespace {

// Any attributes count, so a folder answers true as well as a file; this shows that a refused call
// created nothing.
bool Exists(const std::string& path) {
  return GetFileAttributesW(Utf8ToWide(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

// Failure is not reported; later checks in each test show whether the folder is there.
void MakeFolder(const std::string& path) { CreateDirectoryW(Utf8ToWide(path).c_str(), nullptr); }

// top_ stands for the machine-wide folder, outside_ for where a link made by
// its owner leads: a file there must never be touched through top_.
class SharedFolderAccessTest : public testing::Test {
 protected:
  // Files under outside_ hold "keep", so any write or delete that followed a link shows up as
  // changed contents.
  void SetUp() override {
    MakeFolder(top_ / "Logs");
    MakeFolder(top_ / "AutoUpdate");
    MakeFolder(outside_ / "Logs");
    WriteRawFile(outside_ / "Logs/installer.log", "keep");
    WriteRawFile(outside_ / "install.json", "keep");
  }

  ScratchFolder top_;
  ScratchFolder outside_;
};

TEST_F(SharedFolderAccessTest, AppendsInFoldersThatExistAndMakesNone) {
  const std::string log = top_ / "Logs/installer.log";
  EXPECT_TRUE(AppendBelowHeldFolders(top_.Path(), log, "first\r\n"));
  // Other spellings of the same names, as the system compares them.
  std::wstring upper = top_ / L"LOGS\\INSTALLER.LOG";
  // Upper-cases the whole path, the scratch folder's part too, so the match must ignore case from
  // top down.
  CharUpperW(&upper[0]);
  EXPECT_TRUE(AppendBelowHeldFolders(top_.Path() + "/", WideToUtf8(upper), "second\r\n"));
  wchar_t shortTop[MAX_PATH];
  // Zero means no short name could be had, and the test stops rather than pass on a long spelling.
  const DWORD shortLength = GetShortPathNameW(top_.WidePath().c_str(), shortTop, MAX_PATH);
  ASSERT_GT(shortLength, 0u);
  EXPECT_TRUE(AppendBelowHeldFolders(WideToUtf8(shortTop), WideToUtf8(shortTop) + "\\Logs\\installer.log",
                                     "third\r\n"));
  // Three appends through three spellings reached one file, each at its end, in order.
  EXPECT_EQ(ReadRawFile(log), "first\r\nsecond\r\nthird\r\n");

  // No folder is made on the way: neither a missing folder below top nor a missing top lets the
  // append through.
  EXPECT_FALSE(AppendBelowHeldFolders(top_.Path(), top_ / "Missing/task.txt", "started"));
  EXPECT_FALSE(Exists(top_ / "Missing"));
  EXPECT_FALSE(AppendBelowHeldFolders(top_ / "Missing", top_ / "Missing/task.txt", "started"));
  EXPECT_FALSE(Exists(top_ / "Missing"));
}

TEST_F(SharedFolderAccessTest, AppendRefusesNamesThatLeadElsewhere) {
  const std::string other = outside_ / "other.ini";
  WriteRawFile(other, "[other]");
  // task.txt below top_ becomes a second name of other.ini, so a write through it would change the
  // file outside.
  ASSERT_TRUE(CreateHardLinkW(Utf8ToWide(top_ / "AutoUpdate/task.txt").c_str(), Utf8ToWide(other).c_str(),
                              nullptr));
  const struct {
    const char* name;
    std::string path;
  } cases[] = {
      {"a file with a second hard link", top_ / "AutoUpdate/task.txt"},
      {"a stream", top_ / "AutoUpdate/relaunch.txt:hidden"},
      {"a name up and out", top_ / "Logs/../../installer.log"},
      {"a path outside the folder", outside_ / "Logs/installer.log"},
      {"a folder", top_ / "Logs"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_FALSE(AppendBelowHeldFolders(top_.Path(), c.path, "line"));
  }
  // Nothing outside changed, and the stream's name did not create relaunch.txt.
  EXPECT_EQ(ReadRawFile(other), "[other]");
  EXPECT_EQ(ReadRawFile(outside_ / "Logs/installer.log"), "keep");
  EXPECT_FALSE(Exists(top_ / "AutoUpdate/relaunch.txt"));
}

// Wine makes no junction; a Unix link shows the same thing to these checks:
// what was opened has another final path than the one named.
TEST_F(SharedFolderAccessTest, AppendRefusesAFolderThatIsALink) {
  // This succeeds only because SetUp left Logs empty.
  RemoveDirectoryW(Utf8ToWide(top_ / "Logs").c_str());
  const ScopedUnixLink logs(top_ / "Logs", outside_ / "Logs");
  if (!logs.Made()) GTEST_SKIP() << "no Unix links on this system";
  EXPECT_FALSE(AppendBelowHeldFolders(top_.Path(), top_ / "Logs/installer.log", "line"));
  // A new file is refused too: the folder check fails before any file is created.
  EXPECT_FALSE(AppendBelowHeldFolders(top_.Path(), top_ / "Logs/new.log", "line"));
  EXPECT_EQ(ReadRawFile(outside_ / "Logs/installer.log"), "keep");
  EXPECT_FALSE(Exists(outside_ / "Logs/new.log"));

  // The machine-wide folder itself a link.
  ScratchFolder parent;
  // The top itself is a link that carries the folder's real name.
  const ScopedUnixLink top(parent / "Vexa Timeline", outside_.Path());
  ASSERT_TRUE(top.Made());
  EXPECT_FALSE(AppendBelowHeldFolders(parent / "Vexa Timeline", parent / "Vexa Timeline/Logs/installer.log",
                                      "line"));
  EXPECT_EQ(ReadRawFile(outside_ / "Logs/installer.log"), "keep");
}

TEST_F(SharedFolderAccessTest, DeletesTheNamedFileOnly) {
  const std::string handOver = top_ / "AutoUpdate/install.json";
  WriteRawFile(handOver, "{}");
  EXPECT_TRUE(DeleteBelowHeldFolders(top_.Path(), handOver));
  EXPECT_FALSE(Exists(handOver));
  // The file is already gone, so the second delete answers false.
  EXPECT_FALSE(DeleteBelowHeldFolders(top_.Path(), handOver));

  // A second hard link loses only its name here; the file stays as it was.
  const std::string other = outside_ / "other.ini";
  WriteRawFile(other, "[other]");
  ASSERT_TRUE(CreateHardLinkW(Utf8ToWide(handOver).c_str(), Utf8ToWide(other).c_str(), nullptr));
  // Only this name goes; other.ini keeps its contents.
  EXPECT_TRUE(DeleteBelowHeldFolders(top_.Path(), handOver));
  EXPECT_FALSE(Exists(handOver));
  EXPECT_EQ(ReadRawFile(other), "[other]");

  MakeFolder(top_ / "AutoUpdate/Empty");
  // A folder, a folder reached through its index stream type, a ".." step out, and a path outside
  // top: each is refused.
  for (const std::string& path :
       {top_ / "AutoUpdate/Empty", top_ / "AutoUpdate/Empty::$INDEX_ALLOCATION",
        top_ / "AutoUpdate::$INDEX_ALLOCATION/Empty", top_ / "AutoUpdate/../../install.json",
        outside_ / "install.json"}) {
    SCOPED_TRACE(path);
    EXPECT_FALSE(DeleteBelowHeldFolders(top_.Path(), path));
  }
  EXPECT_TRUE(Exists(top_ / "AutoUpdate/Empty"));
  EXPECT_EQ(ReadRawFile(outside_ / "install.json"), "keep");
}

TEST_F(SharedFolderAccessTest, DeleteRefusesAFolderThatIsALink) {
  RemoveDirectoryW(Utf8ToWide(top_ / "AutoUpdate").c_str());
  // AutoUpdate now leads to outside_, where install.json holds "keep".
  const ScopedUnixLink autoUpdate(top_ / "AutoUpdate", outside_.Path());
  if (!autoUpdate.Made()) GTEST_SKIP() << "no Unix links on this system";
  EXPECT_FALSE(DeleteBelowHeldFolders(top_.Path(), top_ / "AutoUpdate/install.json"));
  EXPECT_EQ(ReadRawFile(outside_ / "install.json"), "keep");

  ScratchFolder parent;
  const ScopedUnixLink top(parent / "Vexa Timeline", outside_.Path());
  ASSERT_TRUE(top.Made());
  EXPECT_FALSE(DeleteBelowHeldFolders(parent / "Vexa Timeline", parent / "Vexa Timeline/install.json"));
  EXPECT_EQ(ReadRawFile(outside_ / "install.json"), "keep");
}

}  // namespace
