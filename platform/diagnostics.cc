#include "platform/diagnostics.h"

#include <windows.h>

#include <iostream>

#include "platform/encoding_utilities.h"

void LogLine(const std::string& line) {
  // Through std::cout, which passes each write straight to C's standard
  // output, so the line goes out in one piece; and wherever a part of the
  // program sends std::cout, its diagnostics follow.
  const std::string text = line + '\n';
  std::cout.write(text.data(), static_cast<std::streamsize>(text.size()));
  std::cout.flush();
}

std::string Win32ErrorText(std::uint32_t code) {
  wchar_t* buffer = nullptr;
  const DWORD length = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, code, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
  std::wstring text = length > 0 ? std::wstring(buffer, length) : std::wstring();
  LocalFree(buffer);
  while (!text.empty() && (text.back() == L'\n' || text.back() == L'\r' || text.back() == L' ')) {
    text.pop_back();
  }
  return text.empty() ? "unknown error" : WideToUtf8(text);
}

std::string Win32ErrorDescription(std::uint32_t code) {
  return "error " + std::to_string(code) + ": " + Win32ErrorText(code);
}

void LogWin32Error(const std::string& what, std::uint32_t code) {
  LogLine(what + ": " + Win32ErrorDescription(code));
}
