// The installer copy the launcher checks and runs: held from its copying
// until the installer has ended, so that no other process changes what was
// checked before it runs, and started with everything it runs with given.
#include "launcher/held_copy.h"

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "gmock/gmock.h"
#include "gtest/gtest.h"
#include "launcher/private_folder.h"
#include "launcher/testing/launcher_runs_for_tests.h"
#include "launcher/update_installation.h"
#include "network/update_signing_for_tests.h"
#include "platform/child_process_for_tests.h"
#include "platform/encoding_utilities.h"
#include "platform/file_system_delegate.h"
#include "platform/raw_files_for_tests.h"
#include "platform/scratch_user_data_for_tests.h"

namespace {

using ::testing::ElementsAre;

// What another process manages to do to the file at path or to the folder
// that holds it: the names of the changes that succeeded. replacement is a
// file of other content.
std::vector<std::string> ChangesOthersMake(const std::string& path, const std::string& replacement) {
  const std::wstring file = Utf8ToWide(path);
  const std::wstring folder = file.substr(0, file.find_last_of(L"/\\"));
  const std::wstring spare = folder + L".spare.exe";
  std::vector<std::string> succeeded;
  const HANDLE writer = CreateFileW(file.c_str(), GENERIC_WRITE,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (writer != INVALID_HANDLE_VALUE) {
    succeeded.push_back("open for writing");
    CloseHandle(writer);
  }
  if (CopyFileW(Utf8ToWide(replacement).c_str(), file.c_str(), FALSE)) {
    succeeded.push_back("overwrite");
  }
  if (CopyFileW(Utf8ToWide(replacement).c_str(), spare.c_str(), FALSE) &&
      MoveFileExW(spare.c_str(), file.c_str(), MOVEFILE_REPLACE_EXISTING)) {
    succeeded.push_back("replace by renaming");
  }
  if (MoveFileExW(file.c_str(), (file + L".moved").c_str(), 0)) succeeded.push_back("rename");
  if (DeleteFileW(file.c_str())) succeeded.push_back("delete");
  if (MoveFileExW(folder.c_str(), (folder + L".moved").c_str(), 0)) {
    succeeded.push_back("rename the folder");
  }
  DeleteFileW(spare.c_str());
  return succeeded;
}

class HeldCopyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    installed_ = files_ / "Vexa Timeline";
    files_.CreateDirectories(installed_);
    ASSERT_TRUE(files_.CopyFile(LauncherTool("VexaTimeline-3.3.8.exe"), installed_ + "/VexaTimeline.exe"));
    signature_ = SignWithTestUpdateKey(ReadRawFile(LauncherTool("installer-3.3.9-Plinthwork.exe")));
    SetEnvironment("VX_TEST_INSTALLER_RECORD", files_ / "installer.txt");
    SetEnvironment("VX_TEST_INSTALLER_START_RECORD", files_ / "start.txt");
    SetEnvironment("VX_TEST_INSTALLER_PAYLOAD", LauncherTool("VexaTimeline-3.3.9.exe"));
    SetEnvironment("VX_USER_SETTING", "set by the user");
  }

  void TearDown() override { SetEnvironment("VX_USER_SETTING", ""); }

  bool Validate(const HeldCopy& copy) {
    return ValidateUpdateFile(copy, signature_, "3.3.9", installed_ + "/VexaTimeline.exe");
  }

  ScratchUserDataFileSystem files_;
  std::string installed_;
  std::string signature_;
};

TEST_F(HeldCopyTest, NoOtherProcessChangesTheCopyBetweenItsChecksAndItsStart) {
  const std::string original = LauncherTool("installer-3.3.9-Plinthwork.exe");
  const std::string other = LauncherTool("installer-3.3.9-CorvanePtyLtd.exe");
  unsigned long error = 0;
  std::unique_ptr<PrivateFolder> folder = PrivateFolder::Create(&error);
  ASSERT_NE(folder, nullptr) << error;
  const std::string path = folder->Path() + "/update.exe";
  std::unique_ptr<HeldCopy> copy = HeldCopy::Create(original, path, &error);
  ASSERT_NE(copy, nullptr) << error;

  EXPECT_THAT(ChangesOthersMake(path, other), ElementsAre()) << "before the checks";
  ASSERT_TRUE(Validate(*copy));
  EXPECT_THAT(ChangesOthersMake(path, other), ElementsAre()) << "between the checks and the start";
  EXPECT_EQ(ReadRawFile(path), ReadRawFile(original));

  RunInstaller(copy->Path(), installed_);
  const std::vector<std::string> runs = RecordLines(files_ / "installer.txt");
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(runs[0].substr(0, runs[0].find('|')), BuildMachinePath(path));
  EXPECT_EQ(GetProductVersion(installed_ + "/VexaTimeline.exe"), "3.3.9");

  copy.reset();
  EXPECT_THAT(ChangesOthersMake(path, other), ::testing::Contains("open for writing"))
      << "control: let go, the copy can be changed";
}

// Its program, current folder and environment are the launcher's choice: the
// folder that holds it, TEMP there, and none of the user's own variables.
TEST_F(HeldCopyTest, TheInstallerStartsInItsFolderWithTheSystemsEnvironment) {
  unsigned long error = 0;
  const std::unique_ptr<PrivateFolder> folder = PrivateFolder::Create(&error);
  ASSERT_NE(folder, nullptr) << error;
  const std::unique_ptr<HeldCopy> copy = HeldCopy::Create(
      LauncherTool("installer-3.3.9-Plinthwork.exe"), folder->Path() + "/update.exe", &error);
  ASSERT_NE(copy, nullptr) << error;
  RunInstaller(copy->Path(), installed_);
  const std::string folderPath = BuildMachinePath(folder->Path());
  EXPECT_THAT(RecordLines(files_ / "start.txt"), ElementsAre(folderPath + "|" + folderPath + "|"));
}

// Wine, unlike Windows, lets a folder above an open file be renamed: the
// copy's path then names other bytes than its handle, and only the held
// bytes count.
TEST_F(HeldCopyTest, TheSignatureIsCheckedOnTheHeldBytes) {
  const std::string outer = files_ / "outer";
  files_.CreateDirectories(outer + "/inner");
  unsigned long error = 0;
  const std::unique_ptr<HeldCopy> copy = HeldCopy::Create(
      LauncherTool("installer-3.3.9-Plinthwork.exe"), outer + "/inner/update.exe", &error);
  ASSERT_NE(copy, nullptr) << error;
  ASSERT_TRUE(MoveFileExW(Utf8ToWide(outer).c_str(), Utf8ToWide(outer + ".moved").c_str(), 0));
  files_.CreateDirectories(outer + "/inner");
  ASSERT_TRUE(files_.CopyFile(LauncherTool("installer-3.3.9-CorvanePtyLtd.exe"),
                              outer + "/inner/update.exe"));
  EXPECT_TRUE(Validate(*copy));
}

}  // namespace
