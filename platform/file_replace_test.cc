/*
 * Exercises the whole-file replacement functions in a scratch folder, checking the target's
 * contents and, in most cases, the folder listing, so that a leftover "vx~" temporary file or one
 * of the system's own fails the test. The fixture's helpers give a target old contents and make
 * its empty replacement, and open a file for reading without delete or write sharing, as another
 * program might. The cases cover new, shorter and empty contents, missing folders, long paths,
 * abandoned and throwing producers, targets locked for good or for a moment, a folder at the
 * target, copying, and the create, put or discard flow in two halves.
 */
#include "platform/file_replace.h"

#include <windows.h>

#include <algorithm>
#include <fstream>
#include <new>
#include <string>
#include <thread>
#include <vector>

#include "gtest/gtest.h"
#include "platform/encoding_utilities.h"
#include "platform/file_system_delegate.h"
#include "platform/raw_files_for_tests.h"
#include "platform/text_utilities.h"
#include "platform/win_scoped_handle.h"
#include "storage/scratch_folder_for_tests.h"

namespace {

class FileReplaceTest : public testing::Test {
 protected:
  // Every file of the folder, so that a forgotten temporary file shows.
  std::vector<std::string> Files() { return g_fileSystem->ListDirectory(folder_.Path(), {}, false); }

  // Gives target the old contents and makes its replacement file, as yet empty.
  std::string StartReplacement(const std::string& target, const std::string& old) {
    WriteRawFile(target, old);
    const std::string temporary = CreateReplacementFile(target);
    // The returned path comes from the wide, backslashed form of the target, so it is normalized
    // before "/vx~" is looked for.
    EXPECT_NE(std::string::npos, NormalizeSlashes(temporary).find("/vx~")) << temporary;
    EXPECT_EQ("", ReadRawFile(temporary));
    return temporary;
  }

  // Opens the file as another program may: read, but not replaced meanwhile.
  static VXWINScopedHandle HoldWithoutSharing(const std::string& path) {
    // Sharing only reading means a DELETE open of the same file fails with a sharing violation,
    // which is what makes the replacement wait and then give up.
    return VXWINScopedHandle(CreateFileW(Utf8ToWide(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                         OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  }

  ScratchFolder folder_;
};

// The first write finds no target and is moved into place; the later ones replace an existing
// file, and the shorter "second" shows the old bytes are gone rather than overwritten in place.
TEST_F(FileReplaceTest, WritesNewFileAndReplacesLongerOne) {
  const std::string target = folder_ / "preferences.json";
  ASSERT_TRUE(ReplaceFileWithBytes(target, "first version", 13));
  EXPECT_EQ("first version", ReadRawFile(target));
  ASSERT_TRUE(ReplaceFileWithBytes(target, "second", 6));
  EXPECT_EQ("second", ReadRawFile(target));
  // With size 0 the write loop never runs, so an empty file still takes the target's place.
  ASSERT_TRUE(ReplaceFileWithBytes(target, "", 0));
  EXPECT_EQ("", ReadRawFile(target));
  EXPECT_EQ(std::vector<std::string>{target}, Files());
}

TEST_F(FileReplaceTest, MissingFolderGivesFalseAndCreatesNothing) {
  // The temporary file cannot be created in a missing folder, and that error is not "file exists",
  // so no other name is tried and nothing is left behind.
  EXPECT_FALSE(ReplaceFileWithBytes(folder_ / "missing/index.json", "x", 1));
  EXPECT_TRUE(Files().empty());
}

TEST_F(FileReplaceTest, LongFoldersEitherWorkOrFailCleanly) {
  // Around MAX_PATH the temporary file's name no longer fits the system's
  // classic limit while the folder's own name still does.
  std::string folder = folder_.Path();
  while (folder.size() < 230) folder += "/" + std::string(std::min<std::size_t>(40, 230 - folder.size()), 'f');
  ASSERT_TRUE(g_fileSystem->CreateDirectories(folder));
  // With extra at 1, 4, … 70 the inner folder spans roughly 232 to 301 characters, so adding
  // "\vx~XXXX.tmp" or "\index.json" crosses MAX_PATH somewhere in the loop; either result is
  // accepted, but a half-written target or a leftover temporary file is not.
  for (std::size_t extra = 1; extra <= 70; extra += 3) {
    const std::string inner = folder + "/" + std::string(extra, 'x');
    ASSERT_TRUE(g_fileSystem->CreateDirectories(inner)) << inner.size();
    const std::string target = inner + "/index.json";
    if (ReplaceFileWithBytes(target, "{}", 2)) {
      EXPECT_EQ("{}", ReadRawFile(target)) << inner.size();
    } else {
      EXPECT_FALSE(g_fileSystem->Exists(target)) << inner.size();
    }
    for (const std::string& file : g_fileSystem->ListDirectory(inner, {}, false)) {
      EXPECT_EQ(std::string::npos, file.find("vx~")) << file;
    }
  }
}

TEST_F(FileReplaceTest, AbandonedWriteLeavesOldFileAsItWas) {
  const std::string target = folder_ / "index.json";
  const std::string old(100000, 'o');
  WriteRawFile(target, old);
  // The 11 bytes already written go to the temporary file only; returning false removes it, and
  // the 100000-byte old file keeps every byte.
  const bool replaced = ReplaceFileContents(target, [](const FileContentSink& sink) {
    sink("{\"partial\":", 11);
    return false;
  });
  EXPECT_FALSE(replaced);
  EXPECT_EQ(old, ReadRawFile(target));
  EXPECT_EQ(std::vector<std::string>{target}, Files());
}

TEST_F(FileReplaceTest, ThrowingProducerLeavesOldFileAndNothingOpen) {
  const std::string target = folder_ / "index.json";
  WriteRawFile(target, "old contents");
  // The exception must reach the caller only after the temporary file is closed and deleted, which
  // the listing below checks.
  EXPECT_THROW(ReplaceFileContents(target,
                                   [](const FileContentSink& sink) -> bool {
                                     sink("{\"partial\":", 11);
                                     throw std::bad_alloc();
                                   }),
               std::bad_alloc);
  EXPECT_EQ("old contents", ReadRawFile(target));
  // A temporary file still open could not have been removed.
  EXPECT_EQ(std::vector<std::string>{target}, Files());
}

TEST_F(FileReplaceTest, ProducerWritesInPieces) {
  const std::string target = folder_ / "story.vexa";
  ASSERT_TRUE(ReplaceFileContents(target, [](const FileContentSink& sink) {
    // The empty write in the middle has to return true, or the && chain would stop before "cde".
    return sink("ab", 2) && sink("", 0) && sink("cde", 3);
  }));
  EXPECT_EQ("abcde", ReadRawFile(target));
}

TEST_F(FileReplaceTest, TargetThatCannotBeReplacedKeepsItsContents) {
  const std::string target = folder_ / "locked.json";
  WriteRawFile(target, "old contents");
  // The lock is held through every retry, about 8 × 125 ms, so the replacement fails rather than
  // waits for good.
  VXWINScopedHandle lock = HoldWithoutSharing(target);
  ASSERT_NE(INVALID_HANDLE_VALUE, lock.Get());
  const bool replaced = ReplaceFileWithBytes(target, "new", 3);
  lock.Reset();
  EXPECT_FALSE(replaced);
  EXPECT_EQ("old contents", ReadRawFile(target));
  // Nothing is left beside it: neither our temporary file nor one of the
  // system's own.
  EXPECT_EQ(std::vector<std::string>{target}, Files());
}

TEST_F(FileReplaceTest, TargetHeldForAMomentIsReplacedOnceFree) {
  // A scanner or indexer that opens the file without sharing it for a moment
  // only delays the replacement.
  const std::string target = folder_ / "Story.vexa";
  WriteRawFile(target, "old contents");
  VXWINScopedHandle lock = HoldWithoutSharing(target);
  ASSERT_NE(INVALID_HANDLE_VALUE, lock.Get());
  // A manual-reset event starts the holder's 300 ms wait just before the replacement begins;
  // retries come at about 0, 125, 250 and 375 ms, so the fourth finds the target free.
  const VXWINScopedHandle started(CreateEventW(nullptr, TRUE, FALSE, nullptr));
  std::thread holder([&lock, &started] {
    WaitForSingleObject(started.Get(), INFINITE);
    Sleep(300);
    lock.Reset();
  });
  SetEvent(started.Get());
  const bool replaced = ReplaceFileWithBytes(target, "new", 3);
  holder.join();
  EXPECT_TRUE(replaced);
  EXPECT_EQ("new", ReadRawFile(target));
}

TEST_F(FileReplaceTest, FolderInTheWayIsNotReplaced) {
  const std::string target = folder_ / "Templates";
  g_fileSystem->CreateDirectories(target);
  // A folder at the target's path is turned down before any temporary file is made.
  EXPECT_FALSE(ReplaceFileWithBytes(target, "x", 1));
  EXPECT_TRUE(g_fileSystem->IsDirectory(target));
  EXPECT_EQ(std::vector<std::string>{target}, Files());
}

TEST_F(FileReplaceTest, CopyReplacesTargetWithSourceBytes) {
  const std::string source = folder_ / "working.vexa";
  const std::string target = folder_ / "Story.vexa";
  // 3 MiB is three full reads of the copy's 1 MiB buffer, then an empty read that ends the loop.
  std::string bytes(3 << 20, '\0');
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7);
  WriteRawFile(source, bytes);
  WriteRawFile(target, "older and different");
  ASSERT_TRUE(ReplaceFileWithCopy(source, target));
  EXPECT_EQ(bytes, ReadRawFile(target));
  // Copying reads the source only; it is left as it was.
  EXPECT_EQ(bytes, ReadRawFile(source));
}

TEST_F(FileReplaceTest, CopyRefusesSameFileAndMissingSource) {
  const std::string target = folder_ / "Story.vexa";
  WriteRawFile(target, "document");
  EXPECT_FALSE(ReplaceFileWithCopy(target, target));
  // The same file spelled differently, through ".", must be refused as well.
  EXPECT_FALSE(ReplaceFileWithCopy(folder_.Path() + "\\.\\Story.vexa", target));
  // A source that cannot be opened fails before any temporary file exists.
  EXPECT_FALSE(ReplaceFileWithCopy(folder_ / "missing.vexa", target));
  EXPECT_EQ("document", ReadRawFile(target));
  EXPECT_EQ(std::vector<std::string>{target}, Files());
}

TEST_F(FileReplaceTest, ReplacementFilledOverTimeTakesTargetsPlace) {
  const std::string target = folder_ / "installer.exe";
  const std::string temporary = StartReplacement(target, "old installer");
  {
    // The stream must be closed, at the end of this block, before the file is put in place: that
    // step opens it again without sharing.
    std::ofstream out = g_fileSystem->OpenOutputStream(temporary);
    out << "new ";
    out << "installer";
  }
  // Until it is put in place, filling the replacement does not touch the target.
  EXPECT_EQ("old installer", ReadRawFile(target));
  ASSERT_TRUE(PutReplacementInPlace(temporary, target));
  EXPECT_EQ("new installer", ReadRawFile(target));
  EXPECT_EQ(std::vector<std::string>{target}, Files());
}

TEST_F(FileReplaceTest, DiscardedReplacementLeavesTargetAndNoTemporaryFile) {
  const std::string target = folder_ / "appcast.json";
  const std::string temporary = StartReplacement(target, "{}");
  WriteRawFile(temporary, "partial");
  DiscardReplacementFile(temporary);
  EXPECT_EQ("{}", ReadRawFile(target));
  EXPECT_EQ(std::vector<std::string>{target}, Files());
}

TEST_F(FileReplaceTest, NoReplacementForMissingFolderOrFolderInTheWay) {
  g_fileSystem->CreateDirectories(folder_ / "AutoUpdate");
  // A missing folder and a folder at the path both give "" and create nothing.
  EXPECT_EQ("", CreateReplacementFile(folder_ / "missing/appcast.json"));
  EXPECT_EQ("", CreateReplacementFile(folder_ / "AutoUpdate"));
  EXPECT_EQ(std::vector<std::string>{folder_ / "AutoUpdate"}, Files());
}

TEST_F(FileReplaceTest, ReplacementThatCannotBePutInPlaceIsRemoved) {
  const std::string target = folder_ / "locked.json";
  const std::string temporary = StartReplacement(target, "old contents");
  WriteRawFile(temporary, "new");
  VXWINScopedHandle lock = HoldWithoutSharing(target);
  ASSERT_NE(INVALID_HANDLE_VALUE, lock.Get());
  // The put fails after its retries and removes the temporary file itself, so no discard is
  // needed.
  const bool replaced = PutReplacementInPlace(temporary, target);
  lock.Reset();
  EXPECT_FALSE(replaced);
  EXPECT_EQ("old contents", ReadRawFile(target));
  EXPECT_EQ(std::vector<std::string>{target}, Files());
}

}  // namespace
