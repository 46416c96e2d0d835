// Running the install launcher from a test: its files in a scratch
// machine-wide folder, the stand-ins' instructions in the environment, its
// standard output and installer.log read back.
#ifndef VX_LAUNCHER_TESTING_LAUNCHER_RUNS_FOR_TESTS_H_
#define VX_LAUNCHER_TESTING_LAUNCHER_RUNS_FOR_TESTS_H_

#include <windows.h>

#include <string>
#include <vector>

#include "platform/child_process_for_tests.h"
#include "platform/encoding_utilities.h"
#include "platform/raw_files_for_tests.h"
#include "platform/win_scoped_handle.h"

inline std::string LauncherTool(const std::string& name) {
  return BuildMachinePath(std::string(VX_LAUNCHER_TOOLS_DIR) + "/" + name);
}

// Runs program with arguments, waits for it and gives what it wrote to
// standard output; *exitCode gets its exit code.
inline std::string RunProgram(const std::string& program, const std::string& arguments,
                              DWORD* exitCode) {
  ChildOutputPipe pipe;
  if (!pipe.valid()) return "<no pipe>";
  STARTUPINFOW startup = {};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdOutput = pipe.WriteEnd();
  startup.hStdError = pipe.WriteEnd();
  startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
  const std::wstring file = Utf8ToWide(BuildMachinePath(program));
  std::wstring commandLine = L"\"" + file + L"\"" + (arguments.empty() ? L"" : L" ") +
                             Utf8ToWide(arguments);
  PROCESS_INFORMATION process = {};
  const BOOL started = CreateProcessW(file.c_str(), &commandLine[0], nullptr, nullptr, TRUE, 0,
                                      nullptr, nullptr, &startup, &process);
  const DWORD startError = started ? 0 : GetLastError();
  pipe.CloseWriteEnd();
  if (!started) return "<not started: error " + std::to_string(startError) + ">";
  const VXWINScopedHandle thread(process.hThread);
  const VXWINScopedHandle running(process.hProcess);
  std::string output;
  pipe.ReadUntilExit(running.Get(),
                     [&](const char* text, size_t size) { output.append(text, size); });
  WaitForSingleObject(running.Get(), INFINITE);
  GetExitCodeProcess(running.Get(), exitCode);
  return output;
}

// The lines of a record the test tools append to (UTF-16, CR LF after each
// line), as UTF-8 without their line ends.
inline std::vector<std::string> RecordLines(const std::string& path) {
  const std::string bytes = ReadRawFile(path);
  const std::string text =
      WideToUtf8(std::wstring(reinterpret_cast<const wchar_t*>(bytes.data()), bytes.size() / 2));
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = text.find("\r\n", start);
    lines.push_back(text.substr(start, end - start));
    if (end == std::string::npos) break;
    start = end + 2;
  }
  return lines;
}

// The messages of installer.log, grouped by the process that wrote them, in
// the order the processes first wrote.
struct LoggingProcess {
  std::string program;
  std::vector<std::string> messages;
};

inline std::vector<LoggingProcess> ReadLogByProcess(const std::string& logPath) {
  const std::string text = ReadRawFile(logPath);
  std::vector<LoggingProcess> processes;
  std::vector<std::string> tags;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find("\r\n", start);
    if (end == std::string::npos) end = text.size();
    const std::string line = text.substr(start, end - start);
    start = end + 2;
    // "<time>: <program> [<tag>]: <message>"
    const std::size_t programStart = line.find(": ");
    const std::size_t tagStart = line.find(" [", programStart);
    const std::size_t messageStart = line.find("]: ", tagStart);
    if (programStart == std::string::npos || tagStart == std::string::npos ||
        messageStart == std::string::npos) {
      continue;
    }
    const std::string tag = line.substr(tagStart + 2, messageStart - tagStart - 2);
    std::size_t index = 0;
    while (index < tags.size() && tags[index] != tag) ++index;
    if (index == tags.size()) {
      tags.push_back(tag);
      processes.push_back({line.substr(programStart + 2, tagStart - programStart - 2), {}});
    }
    processes[index].messages.push_back(line.substr(messageStart + 3));
  }
  return processes;
}

#endif  // VX_LAUNCHER_TESTING_LAUNCHER_RUNS_FOR_TESTS_H_
