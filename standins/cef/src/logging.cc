/*
 * Backs the LOG and CHECK macros. Each message is prefixed with its severity, the file's base name
 * and the line, then written to stderr when the message object is destroyed. While capture is on,
 * it is also copied to a test list. A FATAL message or a failed check ends the process right after
 * writing.
 */
#include "include/base/cef_logging.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "standins/cef/testing/windowless_test_hooks.h"

namespace {

// Lines LOG wrote while a test captures them.
std::mutex g_capture_lock;
// Guarded by g_capture_lock, like g_captured.
bool g_capturing = false;
std::vector<std::string> g_captured;

void CaptureLine(const std::string& line) {
  std::lock_guard<std::mutex> lock(g_capture_lock);
  if (g_capturing)
    g_captured.push_back(line);
}

}  // namespace

namespace cefstandin {

void StartCapturingLogLines() {
  std::lock_guard<std::mutex> lock(g_capture_lock);
  g_capturing = true;
  g_captured.clear();
}

// Hands over the lines captured so far and empties the list while leaving capture on.
std::vector<std::string> TakeCapturedLogLines() {
  std::lock_guard<std::mutex> lock(g_capture_lock);
  std::vector<std::string> lines;
  lines.swap(g_captured);
  return lines;
}

void StopCapturingLogLines() {
  std::lock_guard<std::mutex> lock(g_capture_lock);
  g_capturing = false;
  g_captured.clear();
}

}  // namespace cefstandin

namespace cef_logging {
namespace {

// Messages below this severity are not created; FATAL ones always are.
std::atomic<int> g_min_level(LOG_INFO);

const char* SeverityName(LogSeverity severity) {
  switch (severity) {
    case LOG_VERBOSE: return "VERBOSE";
    case LOG_INFO: return "INFO";
    case LOG_WARNING: return "WARNING";
    case LOG_ERROR: return "ERROR";
    default: return "FATAL";
  }
}

// Uses whichever separator comes later, so both slash kinds work; for example, "src\\a/b.cc" gives
// "b.cc".
const char* BaseName(const char* file) {
  const char* slash = std::strrchr(file, '/');
  const char* back = std::strrchr(file, '\\');
  if (back > slash)
    slash = back;
  return slash ? slash + 1 : file;
}

}  // namespace

int GetMinLogLevel() { return g_min_level.load(); }
void SetMinLogLevel(int level) { g_min_level.store(level); }

bool ShouldCreateLogMessage(LogSeverity severity) {
  return severity >= LOG_FATAL || severity >= g_min_level.load();
}

LogMessage::LogMessage(const char* file, int line, LogSeverity severity)
    : severity_(severity) {
  stream_ << "[" << SeverityName(severity) << ":" << BaseName(file) << "("
          << line << ")] ";
}

LogMessage::LogMessage(const char* file, int line, const char* condition)
    : LogMessage(file, line, LOG_FATAL) {
  stream_ << "Check failed: " << condition << ". ";
}

LogMessage::~LogMessage() {
  // The captured copy is taken before the newline is added, so captured lines have no trailing
  // newline.
  CaptureLine(stream_.str());
  stream_ << "\n";
  const std::string text = stream_.str();
  std::fwrite(text.data(), 1, text.size(), stderr);
  std::fflush(stderr);
  if (severity_ >= LOG_FATAL) {
    // stdout is flushed as well, since _Exit skips the normal flushing of buffered output.
    std::fflush(stdout);
    // Ends at once, as a crash would: no exit handlers, no error dialog.
    std::_Exit(3);
  }
}

}  // namespace cef_logging
