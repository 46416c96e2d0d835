#include "network/installer_log.h"

#include <windows.h>

#include <time.h>

#include <exception>

#include "platform/date_time.h"
#include "platform/encoding_utilities.h"
#include "platform/file_system_delegate.h"
#include "platform/identifiers.h"
#include "platform/win_scoped_handle.h"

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
  // FILE_APPEND_DATA makes the system put each write at the end of the file
  // as it is then; the runtime's "a" mode seeks first and writes afterwards,
  // which lets the other program's line land in between.
  const VXWINScopedHandle file(CreateFileW(Utf8ToWide(path).c_str(), FILE_APPEND_DATA,
                                           FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                           nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file.IsValid()) return;
  DWORD written = 0;
  WriteFile(file.Get(), line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
}
