// What the program gave the crash-report stand-in, for tests.

#ifndef STANDINS_SENTRY_SENTRY_TESTING_H_
#define STANDINS_SENTRY_SENTRY_TESTING_H_

#include <string>

namespace sentrystandin {

struct Record {
  std::string dsn;
  std::string release;
  int debug = 0;
  std::wstring database_path;
  std::wstring handler_path;
  int init_count = 0;   // sentry_init calls
  int close_count = 0;  // sentry_close calls
  bool initialized = false;  // between sentry_init and sentry_close
};

// The options of the last sentry_init and the call counts.
Record GetRecord();
void ResetRecord();

}  // namespace sentrystandin

#endif  // STANDINS_SENTRY_SENTRY_TESTING_H_
