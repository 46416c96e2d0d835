// Stands in for System32's eventcreate.exe and the scheduled task it
// triggers, which Wine has neither of. Appends its command line as one line
// to the file VX_TEST_EVENTCREATE_RECORD names, then, when
// VX_TEST_EVENTCREATE_STARTS names a program, starts it without arguments
// as the task would, and does not wait for it.
#include <windows.h>

#include <string>

#include "launcher/testing/test_tool_environment.h"
#include "platform/win_scoped_handle.h"

int main() {
  AppendLineToRecord(L"VX_TEST_EVENTCREATE_RECORD", GetCommandLineW());
  const std::wstring program = EnvironmentText(L"VX_TEST_EVENTCREATE_STARTS");
  if (program.empty()) return 0;
  std::wstring commandLine = L"\"" + program + L"\"";
  STARTUPINFOW startup = {};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process = {};
  if (CreateProcessW(program.c_str(), &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr,
                     nullptr, &startup, &process)) {
    const VXWINScopedHandle thread(process.hThread);
    const VXWINScopedHandle started(process.hProcess);
  }
  return 0;
}
