// A command line of the program with the given switches, for tests.

#ifndef CEF_CONTAINER_SHARED_COMMON_COMMAND_LINE_FOR_TESTS_H_
#define CEF_CONTAINER_SHARED_COMMON_COMMAND_LINE_FOR_TESTS_H_

#include <string>

#include "include/cef_command_line.h"

namespace client {

inline CefRefPtr<CefCommandLine> CommandLineForTests(const std::string& switches) {
  CefRefPtr<CefCommandLine> command_line = CefCommandLine::CreateCommandLine();
  command_line->InitFromString("VexaTimeline.exe " + switches);
  return command_line;
}

}  // namespace client

#endif  // CEF_CONTAINER_SHARED_COMMON_COMMAND_LINE_FOR_TESTS_H_
