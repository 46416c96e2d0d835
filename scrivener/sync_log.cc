#include "scrivener/sync_log.h"

#include <windows.h>
#include <time.h>

#include <exception>
#include <iostream>

#include "platform/date_time.h"
#include "platform/encoding_utilities.h"
#include "platform/file_system_delegate.h"
#include "platform/win_scoped_handle.h"

std::string SyncLogTimestamp() {
  const std::int64_t now = _time64(nullptr);
  return "[" + std::to_string(now) + "] " + DateTime::Format(DateTime::FromLocalTime(now));
}

void WriteSyncLog(const std::string& text) {
  const std::string line = SyncLogTimestamp() + ": " + text + "\n";
  std::string path;
  try {
    path = g_fileSystem->SharedDataPath("Logs") + "/sync.log";
  } catch (const std::exception&) {
    path.clear();
  }
  if (!path.empty()) {
    // FILE_APPEND_DATA puts each line at the end as the file then is, so the
    // watcher's lines and the UI thread's never overwrite each other.
    const VXWINScopedHandle file(CreateFileW(Utf8ToWide(path).c_str(), FILE_APPEND_DATA,
                                             FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                             nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (file.IsValid()) {
      DWORD written = 0;
      WriteFile(file.Get(), line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
    }
  }
  std::cout << line << std::flush;
}
