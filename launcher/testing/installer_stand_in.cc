// Stands in for the product's installer. Appends "<own path>|<command line>"
// to the file VX_TEST_INSTALLER_RECORD names, then copies the program that
// VX_TEST_INSTALLER_PAYLOAD names to <prefix>\VexaTimeline.exe, the prefix
// taken from --prefix "<folder>". Built with a version resource and signed
// like the real one.
#include <windows.h>

#include <string>

#include "launcher/testing/test_tool_environment.h"

int main() {
  const std::wstring commandLine = GetCommandLineW();
  AppendLineToRecord(L"VX_TEST_INSTALLER_RECORD", OwnPath() + L"|" + commandLine);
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
