/*
 * Checks installer.log: the line format, one process tag per process, control characters replaced,
 * lines that cannot be written dropped without an exception, and the time format. ReadLog splits
 * the file at CR LF and parses each line with a regular expression. LogFromChildProcess runs a
 * helper built as the install launcher, so that a second process and program name write to the
 * same shared folder. Each test uses its own ScratchUserDataFileSystem.
 */
#include "network/installer_log.h"

#include <windows.h>

#include <regex>
#include <string>
#include <vector>

#include "gmock/gmock.h"
#include "gtest/gtest.h"
#include "platform/encoding_utilities.h"
#include "platform/raw_files_for_tests.h"
#include "platform/scratch_user_data_for_tests.h"
#include "platform/win_scoped_handle.h"

namespace {

struct LogLine {
  std::string program;
  std::string processTag;
  std::string message;
};

// The file's lines, each checked against the line format; a line that does
// not match fails the test and comes back with only its message set.
std::vector<LogLine> ReadLog(const std::string& path) {
  const std::string text = ReadRawFile(path);
  // The tag must be eight uppercase hexadecimal digits and the message may be any text without CR
  // or LF, empty included.
  static const std::regex kLine(
      R"(^\d{4}-\d\d-\d\d-\d\d-\d\d-\d\d: (Vexa Timeline|Install Launcher) \[([0-9A-F]{8})\]: ([^\r\n]*)$)");
  std::vector<LogLine> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = text.find("\r\n", start);
    // A trailing fragment with no CR LF fails the test, since every line written ends in CR LF.
    if (end == std::string::npos) {
      ADD_FAILURE() << "last line not ended by CR LF: " << text.substr(start);
      break;
    }
    const std::string line = text.substr(start, end - start);
    std::smatch match;
    if (std::regex_match(line, match, kLine)) {
      lines.push_back({match[1], match[2], match[3]});
    } else {
      ADD_FAILURE() << "malformed line: " << line;
      lines.push_back({"", "", line});
    }
    start = end + 2;
  }
  return lines;
}

// Runs the child program (built as the install launcher) to log message.
void LogFromChildProcess(const std::string& sharedFolder, const std::string& message) {
  wchar_t self[MAX_PATH];
  const DWORD length = GetModuleFileNameW(nullptr, self, MAX_PATH);
  std::wstring child(self, length);
  child = child.substr(0, child.find_last_of(L"\\/") + 1) + L"installer_log_child_for_tests.exe";
  // Each argument is quoted so that paths and messages with spaces reach the child as single
  // arguments.
  std::wstring commandLine =
      L"\"" + child + L"\" \"" + Utf8ToWide(sharedFolder) + L"\" \"" + Utf8ToWide(message) + L"\"";
  STARTUPINFOW startup = {};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process = {};
  ASSERT_TRUE(CreateProcessW(child.c_str(), &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr,
                             nullptr, &startup, &process))
      << GetLastError();
  const VXWINScopedHandle thread(process.hThread);
  const VXWINScopedHandle started(process.hProcess);
  // Waits without a time limit for the child to exit; exit code 0 means it parsed its two
  // arguments and logged.
  WaitForSingleObject(started.Get(), INFINITE);
  DWORD exitCode = 1;
  GetExitCodeProcess(started.Get(), &exitCode);
  EXPECT_EQ(exitCode, 0u);
}

TEST(InstallerLog, AppendsLinesWithOneTagPerProcess) {
  ScratchUserDataFileSystem fileSystem;
  const std::string logs = fileSystem.SharedDataDirectory() + "/Logs";
  ASSERT_FALSE(fileSystem.Exists(logs));

  WriteInstallerLog("DownloadShellUpdateIfAvailable(): downloading appcast file");
  EXPECT_TRUE(fileSystem.IsDirectory(logs));
  WriteInstallerLog("signer \xC3\xBC");
  LogFromChildProcess(fileSystem.SharedDataDirectory(), "from the launcher");
  WriteInstallerLog("");

  const std::vector<LogLine> lines = ReadLog(logs + "/installer.log");
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0].message, "DownloadShellUpdateIfAvailable(): downloading appcast file");
  EXPECT_EQ(lines[1].message, "signer \xC3\xBC");
  EXPECT_EQ(lines[2].message, "from the launcher");
  EXPECT_EQ(lines[3].message, "");
  for (int i : {0, 1, 3}) {
    EXPECT_EQ(lines[i].program, "Vexa Timeline") << i;
    EXPECT_EQ(lines[i].processTag, lines[0].processTag) << i;
  }
  EXPECT_EQ(lines[2].program, "Install Launcher");
  EXPECT_NE(lines[2].processTag, lines[0].processTag);
}

TEST(InstallerLog, ControlCharactersCannotEndTheLine) {
  ScratchUserDataFileSystem fileSystem;
  WriteInstallerLog(
      "signer: Evil\r\n2024-01-01-00-00-00: Install Launcher [00000000]: forged\ttab\x7f\x01");
  const std::vector<LogLine> lines = ReadLog(fileSystem.SharedDataPath("Logs") + "/installer.log");
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].message,
            "signer: Evil??2024-01-01-00-00-00: Install Launcher [00000000]: forged?tab??");
}

// Two failures: "Logs" is a file, then "installer.log" is a folder; neither throws, and neither
// item is changed.
TEST(InstallerLog, LineThatCannotBeWrittenIsDropped) {
  {
    ScratchUserDataFileSystem logsIsAFile;
    WriteRawFile(logsIsAFile.SharedDataDirectory() + "/Logs", "not a folder");
    EXPECT_NO_THROW(WriteInstallerLog("lost"));
    EXPECT_EQ(ReadRawFile(logsIsAFile.SharedDataDirectory() + "/Logs"), "not a folder");
  }
  ScratchUserDataFileSystem logIsAFolder;
  const std::string log = logIsAFolder.SharedDataPath("Logs") + "/installer.log";
  logIsAFolder.CreateDirectories(log);
  EXPECT_NO_THROW(WriteInstallerLog("lost"));
  EXPECT_TRUE(logIsAFolder.IsDirectory(log));
}

// The log's path is a hard link to another file; that file must keep its content.
TEST(InstallerLog, LogThatIsALinkToAnotherFileIsNotWritten) {
  ScratchUserDataFileSystem fileSystem;
  const std::string other = fileSystem / "system.ini";
  WriteRawFile(other, "[system]\r\n");
  const std::string log = fileSystem.SharedDataPath("Logs") + "/installer.log";
  ASSERT_TRUE(CreateHardLinkW(Utf8ToWide(log).c_str(), Utf8ToWide(other).c_str(), nullptr))
      << GetLastError();
  EXPECT_NO_THROW(WriteInstallerLog("lost"));
  EXPECT_EQ(ReadRawFile(other), "[system]\r\n");
}

// The test runs with TZ=UTC0, so local time is UTC.
TEST(FormatLogTime, PadsEveryFieldButTheYear) {
  // 1704067200 is 2024-01-01 00:00:00 UTC; 97445 seconds later (one day, 3 h, 4 min, 5 s) gives
  // the first value, and one second before gives 2023's last second.
  EXPECT_EQ(FormatLogTime(1704164645), "2024-01-02-03-04-05");
  EXPECT_EQ(FormatLogTime(1704067199), "2023-12-31-23-59-59");
  EXPECT_THAT(FormatLogTime(), testing::MatchesRegex(R"(\d\d\d\d-\d\d-\d\d-\d\d-\d\d-\d\d)"));
}

}  // namespace
