// Splitting a command line as a started program receives it, for tests of
// the text that goes out on one.
#ifndef VX_PLATFORM_COMMAND_LINE_FOR_TESTS_H_
#define VX_PLATFORM_COMMAND_LINE_FOR_TESTS_H_

#include <windows.h>

#include <shellapi.h>

#include <string>
#include <vector>

#include "platform/encoding_utilities.h"

// commandLine (UTF-8, the program's name first) split by CommandLineToArgvW.
inline std::vector<std::string> SplitCommandLine(const std::string& commandLine) {
  std::vector<std::string> split;
  int count = 0;
  wchar_t** arguments = CommandLineToArgvW(Utf8ToWide(commandLine).c_str(), &count);
  if (arguments == nullptr) return split;
  for (int i = 0; i < count; ++i) split.push_back(WideToUtf8(arguments[i]));
  LocalFree(arguments);
  return split;
}

#endif  // VX_PLATFORM_COMMAND_LINE_FOR_TESTS_H_
