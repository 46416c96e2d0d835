// Stands in for VexaTimelineInstallLauncher in the hand-over tests: records
// where it runs from and its command line in "launcher-record.txt" beside
// itself, then signals the event named by VX_STUB_LAUNCHER_EVENT so the test
// needs no polling.
#include <windows.h>

#include <string>

#include "platform/win_scoped_handle.h"

int main() {
  wchar_t module[MAX_PATH];
  const DWORD length = GetModuleFileNameW(nullptr, module, MAX_PATH);
  const std::wstring self(module, length);
  const std::wstring record =
      self.substr(0, self.find_last_of(L"\\/") + 1) + L"launcher-record.txt";
  const std::wstring text = self + L"\n" + GetCommandLineW() + L"\n";

  VXWINScopedHandle file(CreateFileW(record.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                     FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file.IsValid()) return 1;
  DWORD written = 0;
  WriteFile(file.Get(), text.data(), static_cast<DWORD>(text.size() * sizeof(wchar_t)), &written,
            nullptr);
  // Closed before the event is set: the test reads the record once woken.
  file.Reset();

  wchar_t eventName[MAX_PATH];
  if (GetEnvironmentVariableW(L"VX_STUB_LAUNCHER_EVENT", eventName, MAX_PATH) == 0) return 2;
  const VXWINScopedHandle event(OpenEventW(EVENT_MODIFY_STATE, FALSE, eventName));
  if (!event.IsValid()) return 3;
  SetEvent(event.Get());
  return 0;
}
