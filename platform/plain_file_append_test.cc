/*
 * Runs AppendToPlainFile on real files in a scratch folder: creating and appending, refusing a
 * file with a second hard link, refusing a folder in the file's place and refusing a missing
 * parent folder, which must not be made.
 */
#include "platform/plain_file_append.h"

#include <windows.h>

#include <string>

#include "gtest/gtest.h"
#include "platform/encoding_utilities.h"
#include "platform/raw_files_for_tests.h"
#include "storage/scratch_folder_for_tests.h"

namespace {

TEST(PlainFileAppendTest, CreatesThenAppends) {
  ScratchFolder folder;
  const std::string path = folder / "installer.log";
  EXPECT_TRUE(AppendToPlainFile(path, "first\r\n"));
  EXPECT_TRUE(AppendToPlainFile(path, "second\r\n"));
  EXPECT_EQ(ReadRawFile(path), "first\r\nsecond\r\n");
}

TEST(PlainFileAppendTest, FileWithASecondHardLinkIsNotWritten) {
  ScratchFolder folder;
  const std::string other = folder / "other.ini";
  WriteRawFile(other, "[other]\r\n");
  const std::string path = folder / "task.txt";
  // Both names now refer to one file with two links; the system error is printed if linking fails.
  ASSERT_TRUE(CreateHardLinkW(Utf8ToWide(path).c_str(), Utf8ToWide(other).c_str(), nullptr))
      << GetLastError();
  EXPECT_FALSE(AppendToPlainFile(path, "started"));
  // Nothing was written through either name, so the other name's content is unchanged.
  EXPECT_EQ(ReadRawFile(other), "[other]\r\n");

  // With the other name gone the file is its own again.
  ASSERT_TRUE(DeleteFileW(Utf8ToWide(other).c_str()));
  EXPECT_TRUE(AppendToPlainFile(path, "started"));
  EXPECT_EQ(ReadRawFile(path), "[other]\r\nstarted");
}

TEST(PlainFileAppendTest, FolderOrMissingFolderIsNotWritten) {
  ScratchFolder folder;
  const std::string inner = folder / "installer.log";
  ASSERT_TRUE(CreateDirectoryW(Utf8ToWide(inner).c_str(), nullptr));
  EXPECT_FALSE(AppendToPlainFile(inner, "line"));
  EXPECT_FALSE(AppendToPlainFile(folder / "missing/installer.log", "line"));
  // The missing parent folder must not have been created.
  EXPECT_EQ(GetFileAttributesW(Utf8ToWide(folder / "missing").c_str()), INVALID_FILE_ATTRIBUTES);
}

}  // namespace
