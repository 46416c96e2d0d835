/*
 * Exercises the exit-time hand-over against a scratch data folder and a scratch program folder
 * that holds a stub launcher. SetUp copies the stub beside the program under the real launcher's
 * name. It creates a named event that the stub sets once it has run, and prepares
 * g_shellUpdateState to install version 3.4.0 on exit; TearDown puts the saved state back. Each
 * test calls InstallUpdateNowOnApplicationExit and checks install.json, the launcher copy in
 * AutoUpdate, the stub's record of its path and command line, and the installer.log messages.
 * Where a step cannot be done, it checks instead that no launcher was started.
 */
#include "network/install_hand_over.h"

#include <windows.h>

#include <string>
#include <vector>

#include "gmock/gmock.h"
#include "gtest/gtest.h"
#include "network/installer_log_for_tests.h"
#include "platform/encoding_utilities.h"
#include "platform/raw_files_for_tests.h"
#include "platform/scratch_user_data_for_tests.h"
#include "platform/text_utilities.h"
#include "platform/win_scoped_handle.h"

namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// Scratch data folders, and a program folder holding "VexaTimeline.exe"'s
// place and the stub launcher under the real launcher's name.
class ProgramFileSystem : public ScratchUserDataFileSystem {
 public:
  // Makes the program appear to run from the scratch program folder, so the "prefix" and relaunch
  // paths in install.json both name that folder.
  std::string ExecutablePath() override { return m_program / "VexaTimeline.exe"; }
  const ScratchFolder& ProgramFolder() const { return m_program; }

 private:
  ScratchFolder m_program;
};

// The folder of the running test executable, with "/" separators and no trailing slash, where the
// stub launcher is built; for example "C:\b\tests\t.exe" gives "C:/b/tests".
std::string TestsFolder() {
  wchar_t self[MAX_PATH];
  const DWORD length = GetModuleFileNameW(nullptr, self, MAX_PATH);
  const std::string path = NormalizeSlashes(WideToUtf8(std::wstring(self, length)));
  return path.substr(0, path.find_last_of('/'));
}

class InstallHandOverTest : public ::testing::Test {
 protected:
  // The stub launcher must be in place before any call, since the hand-over copies it from beside
  // the program into AutoUpdate.
  void SetUp() override {
    ASSERT_TRUE(fileSystem_.CopyFile(TestsFolder() + "/install_launcher_stub_for_tests.exe",
                                     LauncherSource()));
    // The process id in the name gives each test process an event of its own.
    const std::wstring eventName =
        L"vx-stub-launcher-" + std::to_wstring(GetCurrentProcessId());
    // Manual reset (TRUE) and initially unset (FALSE): once the stub sets it, every later wait in
    // the test returns at once.
    started_.Reset(CreateEventW(nullptr, TRUE, FALSE, eventName.c_str()));
    ASSERT_NE(started_.Get(), nullptr);
    // The stub reads the event's name from this variable, in the environment it starts with.
    SetEnvironmentVariableW(L"VX_STUB_LAUNCHER_EVENT", eventName.c_str());

    // Each test starts from a default state with only the version, the signature and
    // install-on-exit set; TearDown restores the state saved here.
    saved_ = *g_shellUpdateState;
    *g_shellUpdateState = ShellUpdateState();
    g_shellUpdateState->_version = "3.4.0";
    g_shellUpdateState->_updateSignature = "c2lnbmF0dXJl";
    g_shellUpdateState->_installOnExit = true;
  }
  void TearDown() override {
    *g_shellUpdateState = saved_;
  }

  std::string LauncherSource() const {
    return fileSystem_.ProgramFolder() / "VexaTimelineInstallLauncher.exe";
  }
  std::string AutoUpdate() { return fileSystem_.SharedDataDirectory() + "/AutoUpdate"; }
  std::string LauncherCopy() { return AutoUpdate() + "/VexaTimelineInstallLauncher.exe"; }
  std::string Instructions() { return AutoUpdate() + "/install.json"; }

  // True only when the stub has signalled within timeoutMs; with 0 it checks the event's current
  // state without waiting.
  bool LauncherStarted(DWORD timeoutMs) const {
    return WaitForSingleObject(started_.Get(), timeoutMs) == WAIT_OBJECT_0;
  }

  ProgramFileSystem fileSystem_;
  VXWINScopedHandle started_;
  ShellUpdateState saved_;
};

// With _installOnExit false, neither the AutoUpdate folder nor the Logs folder comes into being,
// so nothing was written, copied or logged.
TEST_F(InstallHandOverTest, NothingHappensUnlessInstallingOnExit) {
  g_shellUpdateState->_installOnExit = false;
  InstallUpdateNowOnApplicationExit();
  EXPECT_FALSE(fileSystem_.Exists(AutoUpdate()));
  EXPECT_FALSE(fileSystem_.Exists(fileSystem_.SharedDataDirectory() + "/Logs"));
  EXPECT_FALSE(LauncherStarted(0));
}

// The expected text fixes the key order (install, relaunch, version; then filepath, prefix,
// signature) and the installer path, update.exe in AutoUpdate; "relaunch" appears only once
// _relaunchAfterInstall is set.
TEST_F(InstallHandOverTest, InstructionsAreCompactSortedAndEndInOneLineFeed) {
  const std::string program = fileSystem_.ProgramFolder().Path();
  const std::string common = "{\"install\":{\"filepath\":\"" + AutoUpdate() +
                             "/update.exe\",\"prefix\":\"" + program +
                             "\",\"signature\":\"c2lnbmF0dXJl\"}";
  EXPECT_EQ(InstallInstructionsJson(*g_shellUpdateState), common + ",\"version\":\"3.4.0\"}\n");

  g_shellUpdateState->_relaunchAfterInstall = true;
  EXPECT_EQ(InstallInstructionsJson(*g_shellUpdateState),
            common + ",\"relaunch\":{\"filepath\":\"" + program +
                "/VexaTimeline.exe\"},\"version\":\"3.4.0\"}\n");
}

// A stale launcher copy and stale instructions are put in place first; both must be replaced, not
// kept.
TEST_F(InstallHandOverTest, ReplacesTheLauncherCopyAndStartsIt) {
  g_shellUpdateState->_relaunchAfterInstall = true;
  fileSystem_.CreateDirectories(AutoUpdate());
  WriteRawFile(LauncherCopy(), "an older launcher");
  WriteRawFile(Instructions(), "{\"stale\":true}\n");

  InstallUpdateNowOnApplicationExit();
  // Waits up to 30 seconds for the stub to signal, since the launcher runs without being waited
  // for.
  ASSERT_TRUE(LauncherStarted(30000));

  const std::string instructions = InstallInstructionsJson(*g_shellUpdateState);
  EXPECT_EQ(ReadRawFile(Instructions()), instructions);
  // Byte-for-byte equality shows that the copy in AutoUpdate is the launcher from beside the
  // program.
  EXPECT_TRUE(fileSystem_.FilesEqual(LauncherSource(), LauncherCopy()));

  std::string backslashed = LauncherCopy();
  ReplaceAll(backslashed, "/", "\\");
  const std::string record = ReadRawFile(AutoUpdate() + "/launcher-record.txt");
  // The stub writes UTF-16 with no byte order mark, so the bytes are read as wchar_t, half as
  // many; the first line is its module path, the rest its command line.
  const std::wstring recorded(reinterpret_cast<const wchar_t*>(record.data()),
                              record.size() / sizeof(wchar_t));
  const std::string lines = WideToUtf8(recorded);
  const std::string modulePath = lines.substr(0, lines.find('\n'));
  const std::string commandLine = lines.substr(lines.find('\n') + 1);
  EXPECT_EQ(modulePath, backslashed);
  std::string programFolder = fileSystem_.ProgramFolder().Path();
  ReplaceAll(programFolder, "/", "\\");
  // The program folder is passed quoted and with "\" separators, after "-installAndLaunch
  // -prefix".
  EXPECT_THAT(commandLine,
              HasSubstr(" -installAndLaunch -prefix " + QuotedCommandLineArgument(programFolder) + "\n"));
  // No "/" may appear anywhere in the launcher's command line.
  EXPECT_EQ(commandLine.find('/'), std::string::npos) << commandLine;

  const std::string prefix = "InstallUpdateNowOnApplicationExit(): ";
  // Log order: the instructions' path, then the JSON itself as its own message without the final
  // line feed, then the erase, the copy and the start of the launcher.
  EXPECT_THAT(InstallerLogMessages(),
              ElementsAre(prefix + "writing install instructions to: " + Instructions(),
                          instructions.substr(0, instructions.size() - 1),
                          prefix + "erased existing install launcher at path: " + LauncherCopy(),
                          prefix + "copied install launcher to path: " + LauncherCopy(),
                          prefix + "executing install launcher at path: " + backslashed));
}

// Holds a file open with no sharing, as another program might.
class HeldFile {
 public:
  // Share mode 0 with OPEN_ALWAYS creates the file when it is missing and makes any other open,
  // write or delete of it fail while held.
  explicit HeldFile(const std::string& path)
      : m_handle(CreateFileW(Utf8ToWide(path).c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                             OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr)) {}
  bool IsOpen() const { return m_handle.IsValid(); }

 private:
  const VXWINScopedHandle m_handle;
};

// A held install.json makes its write fail; the missing launcher copy shows that the instructions
// are written before the launcher is copied.
TEST_F(InstallHandOverTest, StartsNothingWhenTheInstructionsCannotBeWritten) {
  fileSystem_.CreateDirectories(AutoUpdate());
  HeldFile held(Instructions());
  ASSERT_TRUE(held.IsOpen());

  InstallUpdateNowOnApplicationExit();
  EXPECT_FALSE(LauncherStarted(0));
  EXPECT_FALSE(fileSystem_.Exists(LauncherCopy()));
  EXPECT_EQ(InstallerLogMessages().back(),
            "InstallUpdateNowOnApplicationExit(): *** failed to write install instructions to: " +
                Instructions());
}

// At the program's end, after its windows are gone: a file where the folder
// belongs is a failed write like any other.
TEST_F(InstallHandOverTest, StartsNothingWhenAFileIsWhereTheFolderBelongs) {
  // A plain file named AutoUpdate: the call must not throw, and the file is left as it was.
  WriteRawFile(AutoUpdate(), "not a folder");
  EXPECT_NO_THROW(InstallUpdateNowOnApplicationExit());
  EXPECT_FALSE(LauncherStarted(0));
  EXPECT_EQ(ReadRawFile(AutoUpdate()), "not a folder");
  EXPECT_THAT(InstallerLogMessages(),
              Contains("InstallUpdateNowOnApplicationExit(): *** failed to write install "
                       "instructions to: " + Instructions()));
}

TEST_F(InstallHandOverTest, StartsNothingWhenTheOldLauncherCopyStays) {
  fileSystem_.CreateDirectories(AutoUpdate());
  WriteRawFile(LauncherCopy(), "another user's launcher");
  {
    HeldFile held(LauncherCopy());
    ASSERT_TRUE(held.IsOpen());
    InstallUpdateNowOnApplicationExit();
  }
  EXPECT_FALSE(LauncherStarted(0));
  // The copy that could not be erased is neither overwritten nor started.
  EXPECT_EQ(ReadRawFile(LauncherCopy()), "another user's launcher");
  EXPECT_EQ(InstallerLogMessages().back(),
            "InstallUpdateNowOnApplicationExit(): *** failed to erase existing install launcher "
            "at path: " + LauncherCopy());
}

TEST_F(InstallHandOverTest, StartsNothingWhenTheLauncherCannotBeCopied) {
  // Without the launcher beside the program the copy fails, and nothing is left in AutoUpdate.
  ASSERT_TRUE(fileSystem_.RemoveItem(LauncherSource()));
  InstallUpdateNowOnApplicationExit();
  EXPECT_FALSE(LauncherStarted(0));
  EXPECT_FALSE(fileSystem_.Exists(LauncherCopy()));
  EXPECT_EQ(InstallerLogMessages().back(),
            "InstallUpdateNowOnApplicationExit(): *** failed to copy install launcher to path: " +
                LauncherCopy());
}

}  // namespace
