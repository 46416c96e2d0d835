// A stand-in for Scrivener in the managers' tests. It appends one line per
// start to the file named by VX_FAKE_SCRIVENER_RECORD: its own executable
// path, a tab and the command line it got. "--close" removes the project's
// "Files/user.lock" after VX_FAKE_SCRIVENER_CLOSE_DELAY_MS milliseconds
// (from a copy of itself that outlives it when the delay is above 0, so the
// caller's polling is what sees the lock go); "--open" creates the lock file
// again.
#include <windows.h>

#include <string>

#include "platform/win_scoped_handle.h"

namespace {

std::wstring Environment(const wchar_t* name) {
  wchar_t value[4096];
  const DWORD n = GetEnvironmentVariableW(name, value, 4096);
  return n > 0 && n < 4096 ? std::wstring(value, n) : std::wstring();
}

void AppendUtf16AsUtf8(const std::wstring& path, const std::wstring& text) {
  const int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0,
                                       nullptr, nullptr);
  std::string bytes(size, '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), bytes.data(), size, nullptr,
                      nullptr);
  const VXWINScopedHandle file(CreateFileW(path.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                          nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file.IsValid()) return;
  DWORD written = 0;
  WriteFile(file.Get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
}

// The quoted project path of the command line: "...\Novel.scrivx".
std::wstring QuotedPath(const std::wstring& commandLine) {
  const std::size_t first = commandLine.find(L'"');
  const std::size_t last = commandLine.rfind(L'"');
  if (first == std::wstring::npos || last <= first) return std::wstring();
  return commandLine.substr(first + 1, last - first - 1);
}

std::wstring LockFileOf(const std::wstring& projectFile) {
  const std::size_t separator = projectFile.find_last_of(L"/\\");
  if (separator == std::wstring::npos) return std::wstring();
  return projectFile.substr(0, separator) + L"\\Files\\user.lock";
}

void StartDelayedRemoval(const std::wstring& self, const std::wstring& lockFile, const std::wstring& delay) {
  std::wstring commandLine = L"\"" + self + L"\" --remove-later " + delay + L" \"" + lockFile + L"\"";
  STARTUPINFOW startup = {};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION process = {};
  if (CreateProcessW(self.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                     &process)) {
    const VXWINScopedHandle thread(process.hThread);
    const VXWINScopedHandle started(process.hProcess);
  }
}

}  // namespace

int wmain() {
  const std::wstring commandLine = GetCommandLineW();
  wchar_t self[MAX_PATH];
  GetModuleFileNameW(nullptr, self, MAX_PATH);

  if (commandLine.find(L"--remove-later ") != std::wstring::npos) {
    const std::size_t at = commandLine.find(L"--remove-later ") + 15;
    Sleep(static_cast<DWORD>(_wtoi(commandLine.c_str() + at)));
    DeleteFileW(QuotedPath(commandLine.substr(at)).c_str());
    return 0;
  }

  const std::wstring record = Environment(L"VX_FAKE_SCRIVENER_RECORD");
  if (!record.empty()) AppendUtf16AsUtf8(record, std::wstring(self) + L"\t" + commandLine + L"\n");

  const std::wstring lockFile = LockFileOf(QuotedPath(commandLine));
  if (lockFile.empty()) return 1;
  if (commandLine.find(L"--close ") != std::wstring::npos) {
    const std::wstring delay = Environment(L"VX_FAKE_SCRIVENER_CLOSE_DELAY_MS");
    if (_wtoi(delay.c_str()) > 0) {
      StartDelayedRemoval(self, lockFile, delay);
    } else {
      DeleteFileW(lockFile.c_str());
    }
  } else if (commandLine.find(L"--open ") != std::wstring::npos) {
    const VXWINScopedHandle created(CreateFileW(lockFile.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                                FILE_ATTRIBUTE_NORMAL, nullptr));
  }
  return 0;
}
