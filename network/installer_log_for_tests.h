// Reading installer.log back in tests.
#ifndef VX_NETWORK_INSTALLER_LOG_FOR_TESTS_H_
#define VX_NETWORK_INSTALLER_LOG_FOR_TESTS_H_

#include <string>
#include <vector>

#include "platform/file_system_delegate.h"
#include "platform/raw_files_for_tests.h"

// The messages of the current data folders' installer.log, in order,
// without time, program and process tag.
inline std::vector<std::string> InstallerLogMessages() {
  std::vector<std::string> messages;
  const std::string text = ReadRawFile(g_fileSystem->SharedDataDirectory() + "/Logs/installer.log");
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = text.find("\r\n", start);
    const std::string line = text.substr(start, end - start);
    messages.push_back(line.substr(line.find("]: ") + 3));
    if (end == std::string::npos) break;
    start = end + 2;
  }
  return messages;
}

#endif  // VX_NETWORK_INSTALLER_LOG_FOR_TESTS_H_
