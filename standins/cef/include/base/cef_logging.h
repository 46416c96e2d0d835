// LOG, CHECK and DCHECK. Lines go to standard error unless their severity is
// below the minimum that CefInitialize took from the settings;
// LOGSEVERITY_DISABLE (99) silences them. A failed CHECK or LOG(FATAL) always
// prints its line and ends the process.

#ifndef CEF_INCLUDE_BASE_CEF_LOGGING_H_
#define CEF_INCLUDE_BASE_CEF_LOGGING_H_

#include <sstream>

namespace cef_logging {

typedef int LogSeverity;
const LogSeverity LOG_VERBOSE = -1;
const LogSeverity LOG_INFO = 0;
const LogSeverity LOG_WARNING = 1;
const LogSeverity LOG_ERROR = 2;
const LogSeverity LOG_FATAL = 3;
// windows.h defines ERROR as 0, which turns LOG(ERROR) into LOG_0.
const LogSeverity LOG_0 = LOG_ERROR;

int GetMinLogLevel();
void SetMinLogLevel(int level);
bool ShouldCreateLogMessage(LogSeverity severity);

class LogMessage {
 public:
  LogMessage(const char* file, int line, LogSeverity severity);
  // For a failed check: the line starts "Check failed: <condition>. ".
  LogMessage(const char* file, int line, const char* condition);
  ~LogMessage();

  std::ostream& stream() { return stream_; }

 private:
  LogSeverity severity_;
  std::ostringstream stream_;
  LogMessage(const LogMessage&) = delete;
  void operator=(const LogMessage&) = delete;
};

// Turns a stream expression into void for the ?: in the macros below.
class LogMessageVoidify {
 public:
  void operator&(std::ostream&) {}
};

}  // namespace cef_logging

#define LAZY_STREAM(stream, condition) \
  !(condition) ? (void)0 : ::cef_logging::LogMessageVoidify() & (stream)

#define LOG_STREAM(severity)                                   \
  ::cef_logging::LogMessage(__FILE__, __LINE__,                \
                            ::cef_logging::LOG_##severity)     \
      .stream()
#define LOG_IS_ON(severity) \
  (::cef_logging::ShouldCreateLogMessage(::cef_logging::LOG_##severity))

#define LOG(severity) LAZY_STREAM(LOG_STREAM(severity), LOG_IS_ON(severity))
#define LOG_IF(severity, condition) \
  LAZY_STREAM(LOG_STREAM(severity), LOG_IS_ON(severity) && (condition))

#define CHECK(condition)                                                  \
  LAZY_STREAM(                                                            \
      ::cef_logging::LogMessage(__FILE__, __LINE__, #condition).stream(), \
      !(condition))
#define CHECK_OP(op, a, b) CHECK((a)op(b))
#define CHECK_EQ(a, b) CHECK_OP(==, a, b)
#define CHECK_NE(a, b) CHECK_OP(!=, a, b)
#define CHECK_LE(a, b) CHECK_OP(<=, a, b)
#define CHECK_LT(a, b) CHECK_OP(<, a, b)
#define CHECK_GE(a, b) CHECK_OP(>=, a, b)
#define CHECK_GT(a, b) CHECK_OP(>, a, b)

#if defined(NDEBUG)
#define DCHECK_IS_ON() 0
#else
#define DCHECK_IS_ON() 1
#endif

#define DLOG(severity) LAZY_STREAM(LOG_STREAM(severity), DCHECK_IS_ON() && LOG_IS_ON(severity))
#define DCHECK(condition) \
  LAZY_STREAM(            \
      ::cef_logging::LogMessage(__FILE__, __LINE__, #condition).stream(), \
      DCHECK_IS_ON() && !(condition))
#define DCHECK_EQ(a, b) DCHECK((a) == (b))
#define DCHECK_NE(a, b) DCHECK((a) != (b))
#define DCHECK_LE(a, b) DCHECK((a) <= (b))
#define DCHECK_LT(a, b) DCHECK((a) < (b))
#define DCHECK_GE(a, b) DCHECK((a) >= (b))
#define DCHECK_GT(a, b) DCHECK((a) > (b))

#define NOTREACHED() DCHECK(false)
#define NOTIMPLEMENTED() LOG(ERROR) << "Not implemented reached in " << __func__

#endif  // CEF_INCLUDE_BASE_CEF_LOGGING_H_
