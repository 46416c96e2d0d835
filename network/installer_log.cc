#include "network/installer_log.h"

#include <time.h>

#include <exception>

#include "platform/date_time.h"
#include "platform/file_system_delegate.h"
#include "platform/identifiers.h"
#include "platform/plain_file_append.h"

namespace {

// Made at the first line of the process; the initialisation of a local
// static is safe when several threads log at once.
const std::string& ProcessTag() {
  static const std::string tag = GenerateUuidString().substr(0, 8);
  return tag;
}

std::string WithoutControlCharacters(std::string text) {
  for (char& c : text) {
    const unsigned char byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F) c = '?';
  }
  return text;
}

}  // namespace

std::string FormatLogTime() { return FormatLogTime(_time64(nullptr)); }

std::string FormatLogTime(std::int64_t secondsSince1970) {
  return DateTime::Format(DateTime::FromLocalTime(secondsSince1970));
}

void WriteInstallerLog(const std::string& message) {
  const std::string line = FormatLogTime() + ": " + kInstallerLogProgram + " [" + ProcessTag() +
                           "]: " + WithoutControlCharacters(message) + "\r\n";
  std::string path;
  try {
    path = g_fileSystem->SharedDataPath("Logs") + "/installer.log";
  } catch (const std::exception&) {
    return;
  }
  // Any user may write to the machine-wide folder, and the launcher logs
  // here elevated: a link there is not written through.
  AppendToPlainFile(path, line);
}
