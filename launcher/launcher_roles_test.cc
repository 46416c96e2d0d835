// The test build of the launcher run as a program, with the stand-ins for
// eventcreate.exe and its scheduled task, the signed installer and the
// installed VexaTimeline.
#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

#include <json/value.h>

#include "gmock/gmock.h"
#include "gtest/gtest.h"
#include "launcher/launcher_roles.h"
#include "launcher/testing/launcher_runs_for_tests.h"
#include "launcher/update_installation.h"
#include "network/update_signing_for_tests.h"
#include "platform/diagnostics.h"
#include "platform/file_system_delegate.h"
#include "platform/identifiers.h"
#include "platform/json_text.h"
#include "platform/raw_files_for_tests.h"
#include "platform/scratch_user_data_for_tests.h"
#include "platform/text_utilities.h"
#include "platform/unix_links_for_tests.h"
#include "platform/win_scoped_handle.h"

namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;

// What RunLauncher writes to standard output, and logs, when install.json is missing, does not
// parse, is not an object or has no "install" member. Run returns that output, so the abort tests
// compare it whole.
const char kAbort1[] =
    "Aborting: VexaTimelineInstallLauncher could not find valid configuration file (1)";
// Logged by RunInstallation when "install" lacks filepath, prefix or signature, when the installer
// path or prefix is refused, or when the prefix does not name the installation.
const char kAbort2[] = "Aborting: Could not find valid configuration file (2)";
// The arguments the recorded eventcreate.exe call must carry, right after the program's quoted
// path. The scheduled-task test looks for exactly this text.
const char kEventParameters[] =
    "/T INFORMATION /ID 152 /L APPLICATION /SO \"Vexa Timeline\" /D \"An Vexa Timeline update is "
    "ready to install\"";

// Messages of one process from the first that equals from, up to and
// including the first that equals to (or the end).
std::vector<std::string> Between(const std::vector<std::string>& messages, const std::string& from,
                                 const std::string& to) {
  // When from is absent, begin is already the end and the result is empty. When to is absent, the
  // copy runs to the end. For {a, b, c, d}, from b to c gives {b, c}, and from b to z gives {b, c,
  // d}.
  auto begin = std::find(messages.begin(), messages.end(), from);
  auto end = std::find(begin, messages.end(), to);
  return std::vector<std::string>(begin, end == messages.end() ? end : end + 1);
}

// Each test gets its own scratch folders, holding VexaTimeline 3.3.8 with the test launcher beside
// it, and the VX_TEST_ variables that steer the launcher and tool runs it starts.
class LauncherRolesTest : public ::testing::Test {
 protected:
  // System32's eventcreate.exe is the stand-in; it does nothing unless a
  // test's environment tells it to. Replaced by a rename, so that tests
  // running side by side never see half a file.
  static void SetUpTestSuite() {
    // GetSystemDirectoryW returns the path's length, so the wstring is built from exactly that
    // many characters.
    wchar_t system[MAX_PATH];
    const UINT length = GetSystemDirectoryW(system, MAX_PATH);
    const std::wstring target = std::wstring(system, length) + L"\\eventcreate.exe";
    // A unique suffix keeps the temporary copies of suites running side by side apart.
    // MOVEFILE_REPLACE_EXISTING lets the rename overwrite an earlier copy.
    const std::wstring temporary = target + L"." + Utf8ToWide(GenerateUuidString());
    ASSERT_TRUE(CopyFileW(Utf8ToWide(LauncherTool("eventcreate.exe")).c_str(), temporary.c_str(),
                          FALSE));
    ASSERT_TRUE(MoveFileExW(temporary.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING));
  }

  void SetUp() override {
    // installed_ lies inside the scratch folders. The fixture's own copy step puts 3.3.8 there, so
    // every test starts one version below the 3.3.9 update.
    installed_ = files_ / "Vexa Timeline";
    records_ = files_ / "records";
    files_.CreateDirectories(installed_);
    files_.CreateDirectories(records_);
    ASSERT_TRUE(files_.CopyFile(LauncherTool("VexaTimeline-3.3.8.exe"), InstalledProgram()));
    // The installed launcher is the one RunTask and the scheduled task run. Its
    // ExecutableDirectory is installed_, so RunInstallationOnly accepts that installation.
    ASSERT_TRUE(files_.CopyFile(VX_LAUNCHER_FOR_TESTS, InstalledLauncher()));
    autoUpdate_ = g_fileSystem->SharedDataPath("AutoUpdate");
    // VexaTimeline has logged there before it hands over.
    g_fileSystem->SharedDataPath("Logs");
    // A fresh name per test, so no test sees another test's relaunch. The event is manual-reset
    // and starts unsignalled: once set, it stays set for WaitForRelaunch.
    relaunchEventName_ = "VxLauncherTestRelaunch-" + GenerateUuidString();
    relaunchEvent_.Reset(CreateEventW(nullptr, TRUE, FALSE, Utf8ToWide(relaunchEventName_).c_str()));
    SetEnvironment("VX_TEST_SHARED_DATA_DIRECTORY", g_fileSystem->SharedDataDirectory());
    // Five seconds is the limit the user role waits for task.txt before falling back to installing
    // itself.
    SetEnvironment("VX_TEST_TASK_START_SECONDS", "5");
    SetEnvironment("VX_TEST_EVENTCREATE_RECORD", records_ + "/eventcreate.txt");
    // Posting the event starts the installed launcher with no arguments, which is the
    // installer-only role. NoScheduledTask clears this.
    SetEnvironment("VX_TEST_EVENTCREATE_STARTS", BuildMachinePath(InstalledLauncher()));
    SetEnvironment("VX_TEST_INSTALLER_RECORD", records_ + "/installer.txt");
    // The tests expect VexaTimeline.exe at 3.3.9 after an installer run, and this is the 3.3.9
    // program named for it.
    SetEnvironment("VX_TEST_INSTALLER_PAYLOAD", LauncherTool("VexaTimeline-3.3.9.exe"));
    SetEnvironment("VX_TEST_RELAUNCH_RECORD", records_ + "/relaunch.txt");
    SetEnvironment("VX_TEST_RELAUNCH_EVENT", relaunchEventName_);
  }

  void TearDown() override {
    // Processes this test started may still be writing into its folders.
    WaitForSingleObject(relaunchEvent_.Get(), 0);
  }

  void NoScheduledTask() {
    // With nothing started, task.txt never appears. The one-second limit makes the user role give
    // up quickly and take its own fallback.
    SetEnvironment("VX_TEST_EVENTCREATE_STARTS", "");
    SetEnvironment("VX_TEST_TASK_START_SECONDS", "1");
  }

  // The user role's arguments as VexaTimeline in installed_ gives them.
  std::string UserRole() const {
    // Quoting keeps a folder with a space, such as "Vexa Timeline", as one argument when
    // CommandLineToArgvW splits the line, so HandedOverPrefix returns it whole.
    return "-installAndLaunch -prefix " + QuotedCommandLineArgument(BuildMachinePath(installed_));
  }

  std::string InstalledProgram() const { return installed_ + "/VexaTimeline.exe"; }
  // The launcher installed beside the program, which the scheduled task runs.
  std::string InstalledLauncher() const { return installed_ + "/VexaTimelineInstallLauncher.exe"; }
  std::string InstallJson() const { return autoUpdate_ + "/install.json"; }
  std::string UpdateExe() const { return autoUpdate_ + "/update.exe"; }
  // SharedDataPath("Logs") is called each time rather than cached, as the tests delete the log
  // between runs.
  std::string LogPath() { return g_fileSystem->SharedDataPath("Logs") + "/installer.log"; }

  // Puts the installer tool at update.exe and writes install.json for it,
  // signed with the test key unless signature is given.
  void HandOver(const std::string& installer, const std::string& version, bool relaunch = true,
                std::string signature = std::string()) {
    // The installer tool goes to AutoUpdate's update.exe, the only path IsUpdateInstallerPath
    // accepts. That is the file RunInstallAndLaunch deletes at its end.
    ASSERT_TRUE(files_.CopyFile(LauncherTool(installer), UpdateExe()));
    // Signing the copied bytes gives a valid signature. A caller can instead pass one made over
    // other bytes.
    if (signature.empty()) signature = SignWithTestUpdateKey(ReadRawFile(UpdateExe()));
    Json::Value root;
    root["install"]["filepath"] = UpdateExe();
    root["install"]["prefix"] = installed_;
    root["install"]["signature"] = signature;
    // Without "relaunch", ReadRelaunchPath returns empty and the user role logs that no relaunch
    // is required.
    if (relaunch) root["relaunch"]["filepath"] = InstalledProgram();
    root["version"] = version;
    WriteHandOverJson(root);
  }

  void WriteHandOverJson(const Json::Value& root) {
    WriteRawFile(InstallJson(), CompactJsonText(root));
  }

  // Runs the launcher, by default the one outside the installation, as
  // VexaTimeline runs its copy in the AutoUpdate folder.
  std::string Run(const std::string& arguments,
                  const std::string& launcher = VX_LAUNCHER_FOR_TESTS) {
    // Starting at 1 makes a run that never sets the exit code fail the check. wWinMain itself
    // returns 0 on every path.
    DWORD exitCode = 1;
    // Only the abort path writes to standard output, so most runs return an empty string.
    const std::string output = RunProgram(launcher, arguments, &exitCode);
    EXPECT_EQ(exitCode, 0u) << output;
    return output;
  }

  // The installer-only role as the scheduled task runs it.
  void RunTask() { Run("", InstalledLauncher()); }

  // The messages of the process that logged "Launched with mode: " + mode first.
  std::vector<std::string> ProcessLog(const std::string& mode) {
    // The match is on the exact first message, and the first matching process wins. The tests
    // delete the log between cases so an earlier run with the same mode is not picked up.
    for (const LoggingProcess& process : ReadLogByProcess(LogPath())) {
      // "Launched with mode: " plus an empty mode is how the installer-only role's process begins,
      // so ProcessLog("") finds that role.
      if (!process.messages.empty() && process.messages[0] == "Launched with mode: " + mode) {
        EXPECT_EQ(process.program, "Install Launcher");
        return process.messages;
      }
    }
    return {};
  }

  // Thirty seconds in milliseconds. Because the event is manual-reset, a relaunch signalled before
  // this call still counts.
  bool WaitForRelaunch() { return WaitForSingleObject(relaunchEvent_.Get(), 30000) == WAIT_OBJECT_0; }

  ScratchUserDataFileSystem files_;
  std::string installed_;
  std::string records_;
  std::string autoUpdate_;
  std::string relaunchEventName_;
  // Owns the relaunch event handle for the test's lifetime.
  VXWINScopedHandle relaunchEvent_;
};

// The program gone from where the hand-over said: the log says why it does
// not come back.
TEST(RelaunchApplicationTest, AProgramThatCannotBeStartedIsLoggedWithTheReason) {
  ScratchUserDataFileSystem folders;
  // The file is never created, so ShellExecuteExW fails with ERROR_FILE_NOT_FOUND.
  // SEE_MASK_FLAG_NO_UI keeps that from showing a dialog.
  const std::string missing = folders / "VexaTimeline.exe";
  RelaunchApplication(missing);
  EXPECT_THAT(ReadRawFile(folders.SharedDataPath("Logs") + "/installer.log"),
              HasSubstr(": *** could not relaunch " + missing + ": error 2: " +
                        Win32ErrorText(ERROR_FILE_NOT_FOUND)));
}

TEST_F(LauncherRolesTest, MissingOrInvalidHandOverAbortsAndIsDeleted) {
  // nullptr writes no file. After the first pass, install.json has been deleted, so the missing
  // case really has none. "\"install\"" parses as a string, not an object.
  const char* const texts[] = {nullptr, "", "[]", "{}", "not json", "\"install\""};
  for (const char* text : texts) {
    // The check happens in RunLauncher before the role is chosen, so both roles abort identically
    // and both delete the file.
    for (const std::string mode : {"-installAndLaunch", ""}) {
      SCOPED_TRACE(std::string(text == nullptr ? "<missing>" : text) + " with mode [" + mode + "]");
      if (text != nullptr) WriteRawFile(InstallJson(), text);
      EXPECT_EQ(Run(mode), kAbort1);
      EXPECT_FALSE(g_fileSystem->Exists(InstallJson()));
      // RunLauncher returns before "Installation process complete", so the abort line is the last
      // of exactly two.
      EXPECT_EQ(ProcessLog(mode), std::vector<std::string>({"Launched with mode: " + mode, kAbort1}));
      g_fileSystem->RemoveItem(LogPath());
    }
  }
}

TEST_F(LauncherRolesTest, EmptyInstallObject) {
  NoScheduledTask();
  // This passes RunLauncher's check, since it is an object with "install", but RunInstallation
  // finds no filepath.
  WriteRawFile(InstallJson(), "{\"install\":{}}\n");
  Run("");
  EXPECT_EQ(ProcessLog(""), std::vector<std::string>({"Launched with mode: ",
                                                      "Installer only: Executing Installation-only",
                                                      kAbort2, "Installation process complete"}));
  // Markers are written only after every check, so a refused hand-over leaves no task.txt.
  EXPECT_FALSE(g_fileSystem->Exists(autoUpdate_ + "/task.txt"));
}

TEST_F(LauncherRolesTest, UserRoleActsOnlyForTheInstallationThatStartedIt) {
  NoScheduledTask();
  // Another folder holding a VexaTimeline.exe, as any user could make one.
  const std::string other = files_ / "other";
  files_.CreateDirectories(other);
  // A 3.3.9 program in "other": installing there would look like a success.
  ASSERT_TRUE(files_.CopyFile(LauncherTool("VexaTimeline-3.3.9.exe"), other + "/VexaTimeline.exe"));
  const struct {
    const char* name;
    std::string installPrefix;
    std::string arguments;
    std::string toldPrefix;
  } cases[] = {
      {"another installation", other, UserRole(), BuildMachinePath(installed_)},
      {"no prefix in install.json", "", UserRole(), BuildMachinePath(installed_)},
      {"no prefix on the command line", installed_, "-installAndLaunch", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    g_fileSystem->RemoveItem(LogPath());
    Json::Value root;
    root["install"]["prefix"] = c.installPrefix;
    root["relaunch"]["filepath"] = c.installPrefix + "/VexaTimeline.exe";
    root["version"] = "3.3.8";
    WriteHandOverJson(root);
    Run(c.arguments);
    // toldPrefix is BuildMachinePath(installed_) because the command line carried that spelling.
    EXPECT_THAT(ProcessLog(c.arguments),
                Contains("RunInstallAndLaunch(): *** refused install.json for " + c.installPrefix +
                         ", not the installation that started the launcher: " + c.toldPrefix));
    // The refusal comes before PostUpdateReadyEvent and before any relaunch, so neither record
    // appears.
    EXPECT_FALSE(g_fileSystem->Exists(records_ + "/eventcreate.txt"));
    EXPECT_FALSE(g_fileSystem->Exists(records_ + "/relaunch.txt"));
    // RunInstallAndLaunch returns before its deletions, so install.json stays.
    EXPECT_TRUE(g_fileSystem->Exists(InstallJson()));
  }
}

TEST_F(LauncherRolesTest, ScheduledTaskInstallsFromItsOwnCopyAndTheProgramStartsAgain) {
  HandOver("installer-3.3.9-Plinthwork.exe", "3.3.9");
  Run(UserRole());
  ASSERT_TRUE(WaitForRelaunch());

  const std::vector<std::string> events = RecordLines(records_ + "/eventcreate.txt");
  ASSERT_EQ(events.size(), 1u);
  // One posted event, run through System32's eventcreate.exe with these arguments.
  EXPECT_THAT(events[0], HasSubstr(std::string("eventcreate.exe\" ") + kEventParameters));

  const std::vector<std::string> installs = RecordLines(records_ + "/installer.txt");
  ASSERT_EQ(installs.size(), 1u);
  // Each installer record holds the path it ran from, then '|'. The path shows that the private
  // copy ran, not AutoUpdate's update.exe.
  const std::string installerPath = installs[0].substr(0, installs[0].find('|'));
  EXPECT_THAT(installerPath, HasSubstr("\\VexaTimelineUpdate-"));
  EXPECT_THAT(installerPath, Not(HasSubstr("AutoUpdate")));
  EXPECT_THAT(installs[0], ::testing::EndsWith(InstallerParameters(installed_)));
  // The parent of the recorded installer path is the private folder, which must be gone once the
  // run is over.
  EXPECT_FALSE(g_fileSystem->Exists(installerPath.substr(0, installerPath.rfind('\\'))))
      << "the private folder is removed";

  EXPECT_EQ(GetProductVersion(InstalledProgram()), "3.3.9");
  EXPECT_THAT(RecordLines(records_ + "/relaunch.txt"),
              ElementsAre(BuildMachinePath(InstalledProgram())));
  EXPECT_FALSE(g_fileSystem->Exists(InstallJson()));
  EXPECT_FALSE(g_fileSystem->Exists(UpdateExe()));
  // AppendMarker appends. The user role deletes both markers before posting the event, which is
  // what keeps each to a single word here.
  EXPECT_EQ(ReadRawFile(autoUpdate_ + "/task.txt"), "started");
  EXPECT_EQ(ReadRawFile(autoUpdate_ + "/relaunch.txt"), "relaunch");

  // The installed version equals the handed-over one, so no fallback lines appear between the
  // version check and the relaunch.
  EXPECT_EQ(ProcessLog(UserRole()),
            std::vector<std::string>({
                "Launched with mode: " + UserRole(),
                "RunInstallAndLaunch(): Executing Install and Re-launch",
                "RunInstallAndLaunch(): Existing Version: 3.3.8",
                "RunInstallAndLaunch(): Installing Version: 3.3.9",
                "RunInstallAndLaunch(): Waiting for scheduled task to start",
                "RunInstallAndLaunch(): Task started, waiting for it to finish",
                "RunInstallAndLaunch(): After Installation Complete, installedVersion: 3.3.9",
                "RunInstallAndLaunch(): Installation complete, Relaunching",
                "Relaunching application after installation",
                "Installation process complete",
            }));
  // Everything after the relaunch file is written is left out of this comparison.
  EXPECT_EQ(Between(ProcessLog(""), "Launched with mode: ", "Installer only: Writing relaunch file"),
            std::vector<std::string>({
                "Launched with mode: ",
                "Installer only: Executing Installation-only",
                "Installer only: Notifying initial app that install has started",
                "Installer only: Validating installer",
                "Validating automatic update file (1)",
                "Validating automatic update file (2)",
                "Automatic update passed validation checks",
                "Installer only: Running installer",
                "Executing installer",
                "Installation process started, waiting for completion",
                "Installer exit code: 0",
                "Installation complete",
                "Installer only: Writing relaunch file",
            }));
}

TEST_F(LauncherRolesTest, WithoutTheTaskTheUserRoleInstallsOnce) {
  NoScheduledTask();
  HandOver("installer-3.3.9-Plinthwork.exe", "3.3.9");
  Run(UserRole());
  // Relaunch still happens after the fallback, so WaitForRelaunch also marks the end of this run.
  ASSERT_TRUE(WaitForRelaunch());
  // The event is still posted and recorded, but nothing starts from it. The single installer run
  // is the user role's fallback.
  EXPECT_EQ(RecordLines(records_ + "/eventcreate.txt").size(), 1u);
  EXPECT_EQ(RecordLines(records_ + "/installer.txt").size(), 1u);
  EXPECT_EQ(GetProductVersion(InstalledProgram()), "3.3.9");
  const std::vector<std::string> log = ProcessLog(UserRole());
  EXPECT_EQ(
      Between(log, "RunInstallAndLaunch(): Scheduled task never started",
              "Installer only: Running installer"),
      std::vector<std::string>({
          "RunInstallAndLaunch(): Scheduled task never started",
          "RunInstallAndLaunch(): After Installation Complete, installedVersion: 3.3.8",
          "RunInstallAndLaunch(): Install appears to have failed, running regular installer",
          "Installer only: Executing Installation-only",
          "Installer only: Notifying initial app that install has started",
          "Installer only: Validating installer",
          "Validating automatic update file (1)",
          "Validating automatic update file (2)",
          "Automatic update passed validation checks",
          "Installer only: Running installer",
      }));
  EXPECT_THAT(log, Contains("RunInstallAndLaunch(): Installation complete, Relaunching"));
  EXPECT_FALSE(g_fileSystem->Exists(InstallJson()));
  // This launcher lies beside no program: the folder it was told stands.
  EXPECT_THAT(RecordLines(records_ + "/installer.txt")[0],
              ::testing::EndsWith(InstallerParameters(BuildMachinePath(installed_))));
}

TEST_F(LauncherRolesTest, StaleStartMarkerTheUserCannotDeleteDoesNotCount) {
  NoScheduledTask();
  HandOver("installer-3.3.9-Plinthwork.exe", "3.3.9", false);
  const std::wstring marker = Utf8ToWide(autoUpdate_ + "/task.txt");
  // Opening without FILE_SHARE_DELETE keeps anyone from deleting the file while the handle is
  // held, including the launcher's RemoveItem.
  VXWINScopedHandle held(CreateFileW(marker.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                     nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
  ASSERT_NE(held.Get(), INVALID_HANDLE_VALUE);
  FILETIME now;
  GetSystemTimeAsFileTime(&now);
  ULARGE_INTEGER hourAgo;
  hourAgo.LowPart = now.dwLowDateTime;
  hourAgo.HighPart = now.dwHighDateTime;
  // FILETIME counts 100-nanosecond units: 3600 × 10,000,000 is one hour. Even with the two-second
  // slack, the write time stays below eventPosted, so MarkerWrittenSince returns false.
  hourAgo.QuadPart -= 3600ULL * 10000000ULL;
  const FILETIME stale = {hourAgo.LowPart, hourAgo.HighPart};
  ASSERT_TRUE(SetFileTime(held.Get(), nullptr, nullptr, &stale));
  ASSERT_FALSE(DeleteFileW(marker.c_str())) << "the user role cannot delete it either";

  Run(UserRole());
  // Closing the handle releases the marker once the run is over.
  held.Reset();
  const std::vector<std::string> log = ProcessLog(UserRole());
  EXPECT_THAT(log, Contains("RunInstallAndLaunch(): Scheduled task never started"));
  EXPECT_THAT(log, Not(Contains("RunInstallAndLaunch(): Task started, waiting for it to finish")));
  // The one installer run is the fallback's, after the wait timed out.
  EXPECT_EQ(RecordLines(records_ + "/installer.txt").size(), 1u);
}

TEST_F(LauncherRolesTest, ValidationRefusesBeforeTheInstallerRuns) {
  const struct {
    const char* installer;
    const char* version;
    bool badSignature;
    std::vector<std::string> log;
  } cases[] = {
      {"installer-3.3.9-Plinthwork.exe", "3.3.9", true,
       {"Validating automatic update file (1)",
        "Aborting: Could not find valid configuration file (3)"}},
      {"installer-3.3.9-unsigned.exe", "3.3.9", false,
       {"Validating automatic update file (1)", "Validating automatic update file (2)",
        "Aborting: Could not find valid configuration file (4)"}},
      {"installer-3.3.9-plinthwork-lower-case.exe", "3.3.9", false,
       {"Validating automatic update file (1)", "Validating automatic update file (2)",
        "Aborting: Could not find valid configuration file (4)"}},
      {"installer-3.3.7-Plinthwork.exe", "3.3.7", false,
       {"Validating automatic update file (1)", "Validating automatic update file (2)",
        "Installer version 3.3.7, update version 3.3.7, installed version 3.3.8",
        "Aborting: Could not find valid configuration file (5)"}},
      {"installer-3.3.9-Plinthwork.exe", "3.4.0", false,
       {"Validating automatic update file (1)", "Validating automatic update file (2)",
        "Installer version 3.3.9, update version 3.4.0, installed version 3.3.8",
        "Aborting: Could not find valid configuration file (5)"}},
      {"installer-3.3.9-CorvanePtyLtd.exe", "3.3.9", false,
       {"Validating automatic update file (1)", "Validating automatic update file (2)",
        "Automatic update passed validation checks"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.installer) + " as " + c.version);
    g_fileSystem->RemoveItem(LogPath());
    g_fileSystem->RemoveItem(records_ + "/installer.txt");
    // Markers are appended to, so each case starts without them.
    g_fileSystem->RemoveItem(autoUpdate_ + "/task.txt");
    g_fileSystem->RemoveItem(autoUpdate_ + "/relaunch.txt");
    HandOver(c.installer, c.version, false,
             c.badSignature ? SignWithTestUpdateKey("other bytes") : std::string());
    RunTask();
    const std::vector<std::string> log = ProcessLog("");
    std::vector<std::string> expected = c.log;
    expected.insert(expected.begin(), "Installer only: Validating installer");
    // A refusal makes InstallFromPrivateCopy return, and the next line is the relaunch file. A
    // pass goes on to run the installer.
    expected.push_back(c.log.back() == "Automatic update passed validation checks"
                           ? "Installer only: Running installer"
                           : "Installer only: Writing relaunch file");
    EXPECT_EQ(Between(log, expected.front(), expected.back()), expected);
    const bool ran = c.log.back() == "Automatic update passed validation checks";
    EXPECT_EQ(RecordLines(records_ + "/installer.txt").size(), ran ? 1u : 0u);
    // The user role waits for this even after a refusal.
    EXPECT_TRUE(g_fileSystem->Exists(autoUpdate_ + "/relaunch.txt"));
    // The passing case installed 3.3.9, so 3.3.8 is put back for the next case's version checks.
    g_fileSystem->CopyFile(LauncherTool("VexaTimeline-3.3.8.exe"), InstalledProgram());
  }
}

TEST_F(LauncherRolesTest, MarkersThatAreLinksToOtherFilesAreNotWritten) {
  HandOver("installer-3.3.9-Plinthwork.exe", "3.3.9", false);
  const std::string other = files_ / "other.ini";
  WriteRawFile(other, "[other]\r\n");
  for (const char* marker : {"/task.txt", "/relaunch.txt"}) {
    // Hard links make both markers the same file as other.ini. AppendToPlainFile must refuse them
    // rather than append to other.ini.
    ASSERT_TRUE(CreateHardLinkW(Utf8ToWide(autoUpdate_ + marker).c_str(), Utf8ToWide(other).c_str(),
                                nullptr))
        << GetLastError();
  }
  RunTask();
  EXPECT_EQ(ReadRawFile(other), "[other]\r\n");
  const std::vector<std::string> log = ProcessLog("");
  EXPECT_EQ(std::count_if(log.begin(), log.end(),
                          [](const std::string& message) {
                            // rfind with position 0 returns 0 only when the message begins with
                            // the prefix, which makes this a starts-with test. One line is
                            // expected per marker.
                            return message.rfind("*** could not write the marker ", 0) == 0;
                          }),
            2);
  // A marker that cannot be written is only logged; installation still goes on.
  EXPECT_THAT(log, Contains("Installer only: Running installer"));
}

// The installer-only role runs elevated in a folder that the user who first
// ran VexaTimeline owns: it makes no folder there, and its log lines and
// deletions follow no link that user put there.
TEST_F(LauncherRolesTest, ElevatedRoleMakesNoFolderInTheMachineWideFolder) {
  const std::string machineWide = files_ / "machine-wide";
  files_.CreateDirectories(machineWide);
  SetEnvironment("VX_TEST_SHARED_DATA_DIRECTORY", machineWide);
  // No install.json, so the run ends at kAbort1, and the folder must still be empty, with not even
  // Logs made.
  EXPECT_EQ(Run(""), kAbort1);
  EXPECT_TRUE(g_fileSystem->ListDirectory(machineWide, {}, true).empty());
  // The user role, with the user's own rights, makes them as before.
  EXPECT_EQ(Run("-installAndLaunch"), kAbort1);
  EXPECT_TRUE(g_fileSystem->IsDirectory(machineWide + "/AutoUpdate"));
  EXPECT_TRUE(g_fileSystem->IsDirectory(machineWide + "/Logs"));
}

TEST_F(LauncherRolesTest, ElevatedRoleFollowsNoLinkInTheMachineWideFolder) {
  const std::string machineWide = g_fileSystem->SharedDataDirectory();
  const std::string outside = files_ / "outside";
  const struct {
    const char* name;
    std::string link;
    std::string target;
    std::string machineWide;
  } cases[] = {
      {"AutoUpdate", autoUpdate_, outside + "/AutoUpdate", machineWide},
      {"Logs", machineWide + "/Logs", outside + "/Logs", machineWide},
      {"the machine-wide folder", files_ / "linked", outside, files_ / "linked"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    files_.CreateDirectories(outside + "/Logs");
    files_.CreateDirectories(outside + "/AutoUpdate");
    WriteRawFile(outside + "/Logs/installer.log", "keep");
    WriteRawFile(outside + "/AutoUpdate/install.json", "not json");
    // The real folder is removed first so that a link can take its place.
    g_fileSystem->RemoveDirectoryRecursively(c.link);
    const ScopedUnixLink link(c.link, c.target);
    // ScopedUnixLink reports whether the link could be made. Without one, the case proves nothing.
    if (!link.Made()) GTEST_SKIP() << "no Unix links on this system";
    SetEnvironment("VX_TEST_SHARED_DATA_DIRECTORY", c.machineWide);
    EXPECT_EQ(Run(""), kAbort1);
    // Both files must be unchanged: the log is not appended through the link, and the invalid
    // install.json it reaches is not deleted, although kAbort1 normally deletes it.
    EXPECT_EQ(ReadRawFile(outside + "/Logs/installer.log"), "keep");
    EXPECT_EQ(ReadRawFile(outside + "/AutoUpdate/install.json"), "not json");
  }
}

TEST_F(LauncherRolesTest, HostileInstallerPathOrPrefixRunsNothing) {
  const std::string elsewhere = files_ / "elsewhere";
  files_.CreateDirectories(elsewhere);
  ASSERT_TRUE(files_.CopyFile(LauncherTool("installer-3.3.9-Plinthwork.exe"), elsewhere + "/update.exe"));
  ASSERT_TRUE(files_.CopyFile(LauncherTool("installer-3.3.9-Plinthwork.exe"), UpdateExe()));
  // The signature is valid for the real update.exe, so only the path or the prefix can cause the
  // refusal.
  const std::string signature = SignWithTestUpdateKey(ReadRawFile(UpdateExe()));
  const std::string empty = files_ / "empty";
  files_.CreateDirectories(empty);
  const struct {
    std::string filepath;
    std::string prefix;
  } cases[] = {
      {elsewhere + "/update.exe", installed_},
      {autoUpdate_ + "/../elsewhere/update.exe", installed_},
      {"\\\\localhost\\share\\update.exe", installed_},
      {UpdateExe(), "Vexa Timeline"},
      {UpdateExe(), "\\\\localhost\\share\\Vexa Timeline"},
      {UpdateExe(), "\\\\?\\" + BuildMachinePath(installed_)},
      {UpdateExe(), installed_ + "\" --mode other \""},
      {UpdateExe(), installed_ + "\r"},
      {UpdateExe(), empty},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.filepath + " into " + c.prefix);
    g_fileSystem->RemoveItem(LogPath());
    Json::Value root;
    root["install"]["filepath"] = c.filepath;
    root["install"]["prefix"] = c.prefix;
    root["install"]["signature"] = signature;
    root["version"] = "3.3.9";
    WriteHandOverJson(root);
    RunTask();
    EXPECT_THAT(ProcessLog(""), Contains(kAbort2));
    EXPECT_FALSE(g_fileSystem->Exists(records_ + "/installer.txt"));
    // Every refusal comes before AppendMarker. The records and task.txt are not cleared between
    // cases, so no case may produce them.
    EXPECT_FALSE(g_fileSystem->Exists(autoUpdate_ + "/task.txt"));
  }
}

// install.json names the folder to install into, but any user can write it:
// the elevated role installs only into the installation it belongs to.
TEST_F(LauncherRolesTest, ElevatedRoleInstallsOnlyIntoItsOwnInstallation) {
  // A folder of the user's own with an empty VexaTimeline.exe: no version,
  // so any signed installer would count as newer.
  const std::string own = files_ / "own";
  files_.CreateDirectories(own);
  WriteRawFile(own + "/VexaTimeline.exe", "");
  std::string launcherFolder = NormalizeSlashes(BuildMachinePath(VX_LAUNCHER_FOR_TESTS));
  // Cutting at the last '/' leaves the launcher's folder in forward-slash form, as it appears in
  // the refusal line.
  launcherFolder.resize(launcherFolder.rfind('/'));
  std::string otherSpelling = BuildMachinePath(installed_);
  for (char& c : otherSpelling) c = static_cast<char>(toupper(static_cast<unsigned char>(c)));
  // The hand-over keeps its valid signature, and only the prefix is replaced. An ASSERT here
  // returns from the lambda alone.
  auto handOverInto = [&](const std::string& prefix) {
    HandOver("installer-3.3.9-Plinthwork.exe", "3.3.9", false);
    Json::Value root;
    ASSERT_TRUE(ParseJsonText(ReadRawFile(InstallJson()), &root));
    root["install"]["prefix"] = prefix;
    WriteHandOverJson(root);
  };
  const struct {
    const char* name;
    std::string launcher;
    std::string prefix;
    std::string ownInstallation;
  } refused[] = {
      {"a folder of the user's", InstalledLauncher(), own, installed_},
      {"a launcher beside no program", VX_LAUNCHER_FOR_TESTS, installed_, launcherFolder},
  };
  for (const auto& c : refused) {
    SCOPED_TRACE(c.name);
    g_fileSystem->RemoveItem(LogPath());
    handOverInto(c.prefix);
    Run("", c.launcher);
    const std::vector<std::string> log = ProcessLog("");
    EXPECT_EQ(Between(log, "Installer only: Executing Installation-only", kAbort2),
              std::vector<std::string>({
                  "Installer only: Executing Installation-only",
                  "Installer only: *** refused install.json for " + c.prefix +
                      ", not the launcher's own installation: " + c.ownInstallation,
                  kAbort2,
              }));
    EXPECT_FALSE(g_fileSystem->Exists(records_ + "/installer.txt"));
    EXPECT_FALSE(g_fileSystem->Exists(autoUpdate_ + "/task.txt"));
  }

  SCOPED_TRACE("its own installation, spelt otherwise");
  g_fileSystem->RemoveItem(LogPath());
  // The upper-cased prefix is accepted, yet the installer receives installed_ as the launcher
  // knows it, not the file's spelling.
  handOverInto(otherSpelling);
  RunTask();
  const std::vector<std::string> installs = RecordLines(records_ + "/installer.txt");
  ASSERT_EQ(installs.size(), 1u);
  EXPECT_THAT(installs[0], ::testing::EndsWith(InstallerParameters(installed_)));
  EXPECT_EQ(GetProductVersion(InstalledProgram()), "3.3.9");
}

TEST_F(LauncherRolesTest, RelaunchesOnlyTheInstalledProgram) {
  NoScheduledTask();
  const std::string other = LauncherTool("VexaTimeline-3.3.9.exe");
  // Neither path lies in installed_: one is the 3.3.9 tool's file, the other an
  // environment-variable path.
  for (const std::string& relaunch : {other, std::string("%SystemRoot%\\notepad.exe")}) {
    SCOPED_TRACE(relaunch);
    Json::Value root;
    root["install"]["prefix"] = installed_;
    root["relaunch"]["filepath"] = relaunch;
    // 3.3.8 equals the installed version, so no fallback runs and "install" needs only its prefix.
    root["version"] = "3.3.8";
    WriteHandOverJson(root);
    Run(UserRole());
    EXPECT_THAT(ProcessLog(UserRole()),
                Contains("RunInstallAndLaunch(): *** not relaunching, not the installed program: " +
                         relaunch));
    // IsInstalledProgramPath refuses the path, so RelaunchApplication is never called.
    EXPECT_FALSE(g_fileSystem->Exists(records_ + "/relaunch.txt"));
    g_fileSystem->RemoveItem(LogPath());
  }
}

}  // namespace
