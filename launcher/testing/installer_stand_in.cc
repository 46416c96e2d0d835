// Stands in for the product's installer. Appends "<own path>|<command line>"
// to the file VX_TEST_INSTALLER_RECORD names, and what it was started with,
// "<current folder>|<TEMP>|<VX_USER_SETTING>", to the file
// VX_TEST_INSTALLER_START_RECORD names; then copies the program that
// VX_TEST_INSTALLER_PAYLOAD names to <prefix>\VexaTimeline.exe, the prefix
// taken from --prefix "<folder>". Built with a version resource and signed
// like the real one.
#include <windows.h>

#include <string>

#include "launcher/testing/test_tool_environment.h"

int main() {
  const std::wstring commandLine = GetCommandLineW();
  AppendLineToRecord(L"VX_TEST_INSTALLER_RECORD", OwnPath() + L"|" + commandLine);
  wchar_t current[MAX_PATH];
  const DWORD length = GetCurrentDirectoryW(MAX_PATH, current);
  AppendLineToRecord(L"VX_TEST_INSTALLER_START_RECORD",
                     std::wstring(current, length < MAX_PATH ? length : 0) + L"|" +
                         EnvironmentText(L"TEMP") + L"|" + EnvironmentText(L"VX_USER_SETTING"));
  const std::wstring switchText = L"--prefix \"";
  const std::size_t start = commandLine.find(switchText);
  if (start == std::wstring::npos) return 3;
  const std::size_t folderStart = start + switchText.size();
  const std::size_t end = commandLine.find(L'"', folderStart);
  if (end == std::wstring::npos) return 3;
  const std::wstring prefix = commandLine.substr(folderStart, end - folderStart);
  const std::wstring payload = EnvironmentText(L"VX_TEST_INSTALLER_PAYLOAD");
  if (payload.empty()) return 0;
  return CopyFileW(payload.c_str(), (prefix + L"\\VexaTimeline.exe").c_str(), FALSE) ? 0 : 4;
}
