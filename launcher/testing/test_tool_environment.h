// What the launcher's test tools share: they take their instructions from
// the environment, which passes from the test through the launcher to them,
// and record what they saw in files the test names.
#ifndef VX_LAUNCHER_TESTING_TEST_TOOL_ENVIRONMENT_H_
#define VX_LAUNCHER_TESTING_TEST_TOOL_ENVIRONMENT_H_

#include <windows.h>

#include <string>

#include "platform/win_scoped_handle.h"

// The variable's value; empty when it is not set.
inline std::wstring EnvironmentText(const wchar_t* name) {
  wchar_t value[32768];
  const DWORD length = GetEnvironmentVariableW(name, value, 32768);
  return length > 0 && length < 32768 ? std::wstring(value, length) : std::wstring();
}

// Appends line and CR LF, as UTF-16, to the file the variable names, if set.
inline void AppendLineToRecord(const wchar_t* variable, const std::wstring& line) {
  const std::wstring path = EnvironmentText(variable);
  if (path.empty()) return;
  const VXWINScopedHandle file(CreateFileW(path.c_str(), FILE_APPEND_DATA,
                                          FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS,
                                          FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file.IsValid()) return;
  const std::wstring text = line + L"\r\n";
  DWORD written = 0;
  WriteFile(file.Get(), text.data(), static_cast<DWORD>(text.size() * sizeof(wchar_t)), &written,
            nullptr);
}

// The module's own full path.
inline std::wstring OwnPath() {
  wchar_t path[MAX_PATH];
  const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
  return std::wstring(path, length);
}

#endif  // VX_LAUNCHER_TESTING_TEST_TOOL_ENVIRONMENT_H_
