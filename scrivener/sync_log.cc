#include "scrivener/sync_log.h"

#include <time.h>

#include <exception>

#include "platform/date_time.h"
#include "platform/diagnostics.h"
#include "platform/file_system_delegate.h"
#include "platform/plain_file_append.h"

std::string SyncLogTimestamp() {
  const std::int64_t now = _time64(nullptr);
  return "[" + std::to_string(now) + "] " + DateTime::Format(DateTime::FromLocalTime(now));
}

void WriteSyncLog(const std::string& text) {
  const std::string entry = SyncLogTimestamp() + ": " + text;
  const std::string line = entry + "\n";
  std::string path;
  try {
    path = g_fileSystem->SharedDataPath("Logs") + "/sync.log";
  } catch (const std::exception&) {
    path.clear();
  }
  // One write at the end of the file as it then is, so the watcher's lines
  // and the UI thread's never overwrite each other; the machine-wide folder
  // is writable by every user, so a link there is not written through.
  if (!path.empty()) AppendToPlainFile(path, line);
  LogLine(entry);
}
