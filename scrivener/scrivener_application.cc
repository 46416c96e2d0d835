/*
 * Finds the executable that Windows associates with a project and launches it with a stealth-mode
 * action on that project. A lock file's app path is adopted into the caller's lockFileAppPath only
 * when it is the same file as the registered executable. The launch passes a writable command-line
 * buffer, shows the window without activating it and can wait a bounded time for the process to
 * exit.
 */
#include "scrivener/scrivener_application.h"

#include <windows.h>
#include <shellapi.h>

#include <vector>

#include "platform/encoding_utilities.h"
#include "platform/text_utilities.h"
#include "platform/win_file_identity.h"
#include "platform/win_scoped_handle.h"
#include "platform/xml_error.h"
#include "scrivener/lock_file.h"

namespace {

// Scrivener's command line is handed over in a buffer of this many units,
// the terminating zero included.
constexpr std::size_t kCommandLineUnits = 1024;
constexpr DWORD kCloseWaitMs = 2000;

// The lock file's application when it is the registered Scrivener.
void AdoptLockFileAppPath(const std::string& projectPath, const std::wstring& defaultAppPath,
                          std::wstring& lockFileAppPath,
                          const std::function<void(const std::string&)>& log) {
  XmlError ignored;
  const std::string appPath = ReadScrivenerAppPath(projectPath, ignored);
  // An empty app path, including one from a failed read whose error is ignored, leaves
  // lockFileAppPath unchanged.
  if (appPath.empty()) return;
  const std::wstring wideAppPath = Utf8ToWide(appPath);
  // A failed identity check (no value) counts as a mismatch, and with no registered executable
  // nothing is adopted.
  if (!defaultAppPath.empty() && SameFileSystemItem(wideAppPath, defaultAppPath).value_or(false)) {
    lockFileAppPath = wideAppPath;
    return;
  }
  log("RunScrivenerAction(): Ignoring the lock file's app_path, it is not the registered Scrivener: " +
      appPath);
}

}  // namespace

std::wstring FindScrivenerExecutable(const std::string& projectPath) {
  if (projectPath.empty()) return std::wstring();
  wchar_t result[MAX_PATH] = {};
  const HINSTANCE found = FindExecutableW(Utf8ToWide(PathFileName(projectPath)).c_str(),
                                          Utf8ToWide(PathParent(projectPath)).c_str(), result);
  if (reinterpret_cast<INT_PTR>(found) <= 32) return std::wstring();
  return result;
}

std::wstring ScrivenerCommandLine(const std::string& action, const std::string& projectPath) {
  return L"--stealthmode --" + Utf8ToWide(action) + L" \"" + Utf8ToWide(projectPath) + L"\"";
}

bool RunScrivenerAction(const std::string& action, bool wait, const std::string& projectPath,
                        const std::wstring& defaultAppPath, std::wstring& lockFileAppPath,
                        const std::function<void(const std::string&)>& log) {
  AdoptLockFileAppPath(projectPath, defaultAppPath, lockFileAppPath, log);
  // A lockFileAppPath adopted on an earlier call stays preferred, even when this project's lock
  // file names nothing.
  const std::wstring& executable = lockFileAppPath.empty() ? defaultAppPath : lockFileAppPath;
  if (executable.empty()) {
    log("RunScrivenerAction(): No Scrivener is registered for the project, not starting \"" + action + "\"");
    return false;
  }
  const std::wstring commandLine = ScrivenerCommandLine(action, projectPath);
  // The buffer must hold the text plus a terminating zero, so 1024 units allow at most 1023
  // characters.
  if (commandLine.size() >= kCommandLineUnits) {
    log("RunScrivenerAction(): The project path is too long for Scrivener's command line, not starting \"" +
        action + "\"");
    return false;
  }
  // CreateProcessW may modify its command-line argument, so it gets a writable, zero-filled copy
  // rather than the string's own data.
  std::vector<wchar_t> buffer(kCommandLineUnits, L'\0');
  commandLine.copy(buffer.data(), commandLine.size());

  STARTUPINFOW startup = {};
  startup.cb = sizeof(startup);
  startup.dwFlags = STARTF_USESHOWWINDOW;
  startup.wShowWindow = SW_SHOWNOACTIVATE;
  PROCESS_INFORMATION process = {};
  if (!CreateProcessW(executable.c_str(), buffer.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                      &startup, &process)) {
    return false;
  }
  // Both handles close on every return below; closing them does not stop Scrivener.
  const VXWINScopedHandle thread(process.hThread);
  const VXWINScopedHandle started(process.hProcess);
  if (!wait) return true;
  const DWORD waited = WaitForSingleObject(started.Get(), kCloseWaitMs);
  // Any result other than a timeout or a failure means the process ended in time.
  return waited != WAIT_TIMEOUT && waited != WAIT_FAILED;
}
