// The launcher's pure decisions: which role a command line selects, which
// paths of the hand-over file it accepts, and what version it reads.
#include <string>
#include <vector>

#include "gtest/gtest.h"
#include "launcher/hand_over_checks.h"
#include "launcher/launcher_roles.h"
#include "launcher/update_installation.h"
#include "platform/command_line_for_tests.h"
#include "platform/file_system_delegate.h"
#include "platform/scratch_user_data_for_tests.h"

namespace {

// VX_LAUNCHER_TOOLS_DIR comes from the build and holds the sample executables these tests read.
std::string Tool(const std::string& name) { return std::string(VX_LAUNCHER_TOOLS_DIR) + "/" + name; }

// The switch must be a whole argument in exactly this case and spelling. Quotes around it are
// removed first, but a space inside the quotes, a different case, a slash form or extra letters
// all fall back to the installation-only role.
TEST(SelectLauncherRoleTest, OnlyTheExactSwitchSelectsTheUserRole) {
  const struct {
    const wchar_t* commandLine;
    LauncherRole role;
  } cases[] = {
      {L"-installAndLaunch", LauncherRole::kInstallAndLaunch},
      {L"first -installAndLaunch", LauncherRole::kInstallAndLaunch},
      {L"-installAndLaunch last", LauncherRole::kInstallAndLaunch},
      {L"\"-installAndLaunch\"", LauncherRole::kInstallAndLaunch},
      {L"", LauncherRole::kInstallationOnly},
      {L"-InstallAndLaunch", LauncherRole::kInstallationOnly},
      {L"/installAndLaunch", LauncherRole::kInstallationOnly},
      {L"-installAndLaunchX", LauncherRole::kInstallationOnly},
      {L"\"-installAndLaunch \"", LauncherRole::kInstallationOnly},
      {L"other", LauncherRole::kInstallationOnly},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(SelectLauncherRole(c.commandLine), c.role) << "command line: [" << c.commandLine << "]";
  }
}

// Quotes are removed as the system splits the line: a run of two backslashes before a closing
// quote reads as one, so "C:\Vexa\\" quoted yields "C:\Vexa\". A -prefix with nothing after it, or
// no -prefix at all, yields "".
TEST(HandedOverPrefixTest, IsTheArgumentAfterPrefix) {
  const struct {
    const wchar_t* commandLine;
    const char* prefix;
  } cases[] = {
      {L"-installAndLaunch -prefix \"C:\\Program Files\\Vexa Timeline\"",
       "C:\\Program Files\\Vexa Timeline"},
      {L"-installAndLaunch -prefix \"C:\\Vexa\\\\\"", "C:\\Vexa\\"},
      {L"-prefix C:\\Vexa -installAndLaunch", "C:\\Vexa"},
      {L"-installAndLaunch -prefix", ""},
      {L"-installAndLaunch", ""},
      {L"", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(HandedOverPrefix(c.commandLine), c.prefix) << "command line: [" << c.commandLine << "]";
  }
}

// "zero-first" holds a 0.0.0 version ahead of 3.3.8 and still reads 3.3.8. A file without a
// product version, a missing file and an empty path all give "".
TEST(GetProductVersionTest, SkipsZeroVersionsAndGivesEmptyWithoutOne) {
  EXPECT_EQ(GetProductVersion(Tool("VexaTimeline-3.3.8.exe")), "3.3.8");
  EXPECT_EQ(GetProductVersion(Tool("VexaTimeline-zero-first.exe")), "3.3.8");
  EXPECT_EQ(GetProductVersion(Tool("eventcreate.exe")), "");
  EXPECT_EQ(GetProductVersion(Tool("missing.exe")), "");
  EXPECT_EQ(GetProductVersion(""), "");
}

// Forward slashes become backslashes and the prefix is quoted because the installer's folder holds
// a space.
TEST(InstallerParametersTest, QuotesThePrefixWithBackslashes) {
  EXPECT_EQ(InstallerParameters("C:/Program Files/Vexa Timeline"),
            " --mode unattended --unattendedmodeui minimal --prefix \"C:\\Program Files\\Vexa "
            "Timeline\"");
}

// Trailing backslashes sit right before the closing quote, so they read back intact only if they
// are doubled there: "C:/Program Files/Vexa//" must split back into two backslashes, and "C:/"
// into one.
TEST(InstallerParametersTest, InstallerReadsBackThePrefixItWasGiven) {
  const struct {
    const char* prefix;
    const char* read;
  } cases[] = {
      {"C:/Program Files/Vexa Timeline", "C:\\Program Files\\Vexa Timeline"},
      {"C:\\Program Files\\Vexa\\", "C:\\Program Files\\Vexa\\"},
      {"C:/Program Files/Vexa//", "C:\\Program Files\\Vexa\\\\"},
      {"C:/", "C:\\"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(SplitCommandLine("installer.exe" + InstallerParameters(c.prefix)),
              (std::vector<std::string>{"installer.exe", "--mode", "unattended",
                                        "--unattendedmodeui", "minimal", "--prefix", c.read}))
        << c.prefix;
  }
}

class HandOverChecksTest : public ::testing::Test {
 protected:
  ScratchUserDataFileSystem files_;
};

TEST_F(HandOverChecksTest, PrefixMustBeALocalAbsoluteFolderHoldingTheProgram) {
  const std::string installed = files_ / "Vexa Timeline";
  files_.CreateDirectories(installed);
  ASSERT_TRUE(g_fileSystem->WriteTextFile(installed + "/VexaTimeline.exe", "program"));
  const std::string empty = files_ / "empty";
  files_.CreateDirectories(empty);
  // The same folder with backslashes, to show that both separators are accepted.
  std::string backslashed = installed;
  for (char& c : backslashed) {
    if (c == '/') c = '\\';
  }
  EXPECT_TRUE(IsAcceptablePrefix(installed));
  EXPECT_TRUE(IsAcceptablePrefix(backslashed));
  // In order: empty, relative, rooted without a drive, drive-relative, UNC in both separator
  // forms, the two device forms, a folder without the program, a quote that would add installer
  // switches, a control character, and the program file itself instead of its folder.
  const std::string refused[] = {
      "",
      "Vexa Timeline",
      "/Vexa Timeline",
      "C:Vexa Timeline",
      "\\\\server\\share\\Vexa Timeline",
      "//server/share/Vexa Timeline",
      "\\\\?\\" + backslashed,
      "\\\\.\\" + backslashed,
      empty,
      installed + "\" --mode other \"",
      installed + "\n",
      installed + "/VexaTimeline.exe",
  };
  for (const std::string& prefix : refused) EXPECT_FALSE(IsAcceptablePrefix(prefix)) << prefix;

  EXPECT_TRUE(IsInstalledProgramPath(installed + "/VexaTimeline.exe", installed));
  // The separator and the letter case differ from the prefix, and the path still matches.
  EXPECT_TRUE(IsInstalledProgramPath(backslashed + "\\vexatimeline.EXE", installed));
  EXPECT_FALSE(IsInstalledProgramPath(installed + "/Other.exe", installed));
  // The path text matches, but the prefix is refused because the folder holds no VexaTimeline.exe,
  // so the result is false.
  EXPECT_FALSE(IsInstalledProgramPath(empty + "/VexaTimeline.exe", empty));
}

TEST_F(HandOverChecksTest, InstallerMustBeTheAutoUpdateFoldersUpdateExe) {
  const std::string autoUpdate = g_fileSystem->SharedDataPath("AutoUpdate");
  std::string backslashed = autoUpdate + "\\UPDATE.exe";
  // The file name is compared without regard to case, so "UPDATE.exe" with backslashes matches
  // too.
  EXPECT_TRUE(IsUpdateInstallerPath(autoUpdate + "/update.exe"));
  EXPECT_TRUE(IsUpdateInstallerPath(backslashed));
  // The ".." spelling is refused because the comparison is textual. A file of the same name in
  // another folder and a UNC path are refused as well.
  const std::string refused[] = {"", "update.exe", autoUpdate + "/other.exe",
                                 autoUpdate + "/../AutoUpdate/update.exe",
                                 files_ / "update.exe", "\\\\server\\share\\update.exe"};
  for (const std::string& path : refused) EXPECT_FALSE(IsUpdateInstallerPath(path)) << path;
}

}  // namespace
