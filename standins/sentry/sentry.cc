// Keeps what the program configures; sends nothing and starts no crash
// handler process.

#include "sentry.h"

#include <cstdio>
#include <mutex>
#include <string>

#include "sentry_testing.h"

// Holds each setter's value until sentry_init copies it into the shared record; a null string
// argument is stored as an empty string, so sentry_init never reads a null.
struct sentry_options_s {
  std::string dsn;
  std::string release;
  int debug = 0;
  std::wstring database_path;
  std::wstring handler_path;
};

namespace sentrystandin {
namespace {

// Guards g_record, which GetRecord, ResetRecord, sentry_init and sentry_close all read or write
// under it, so a test on another thread never sees a half-updated record.
std::mutex g_mutex;
Record g_record;

}  // namespace

Record GetRecord() {
  std::lock_guard<std::mutex> lock(g_mutex);
  // Returns a copy made under the lock, so the caller can inspect it while later calls change the
  // shared record.
  return g_record;
}

void ResetRecord() {
  std::lock_guard<std::mutex> lock(g_mutex);
  g_record = Record();
}

}  // namespace sentrystandin

using sentrystandin::g_mutex;
using sentrystandin::g_record;

// The caller owns the result until it hands it to sentry_init, which deletes it.
sentry_options_t* sentry_options_new(void) { return new sentry_options_t(); }

void sentry_options_set_dsn(sentry_options_t* opts, const char* dsn) {
  if (opts)
    opts->dsn = dsn ? dsn : "";
}

void sentry_options_set_release(sentry_options_t* opts, const char* release) {
  if (opts)
    opts->release = release ? release : "";
}

void sentry_options_set_debug(sentry_options_t* opts, int debug) {
  if (opts)
    opts->debug = debug;
}

void sentry_options_set_database_pathw(sentry_options_t* opts,
                                       const wchar_t* path) {
  if (opts)
    opts->database_path = path ? path : L"";
}

void sentry_options_set_handler_pathw(sentry_options_t* opts,
                                      const wchar_t* path) {
  if (opts)
    opts->handler_path = path ? path : L"";
}

int sentry_init(sentry_options_t* options) {
  // A null pointer still returns 0, leaves the record as it was and does not raise init_count.
  if (!options)
    return 0;
  {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_record.dsn = options->dsn;
    g_record.release = options->release;
    g_record.debug = options->debug;
    g_record.database_path = options->database_path;
    g_record.handler_path = options->handler_path;
    // Raised on each non-null call, so a second init overwrites the options and gives 2.
    ++g_record.init_count;
    g_record.initialized = true;
  }
  if (options->debug) {
    std::printf("[sentry] INFO using stand-in client, release %s; nothing is sent\n",
                options->release.c_str());
    std::fflush(stdout);
  }
  // Deleted only after the debug message has read options->release; the caller must not use the
  // pointer afterwards.
  delete options;
  return 0;
}

int sentry_close(void) {
  bool debug = false;
  {
    std::lock_guard<std::mutex> lock(g_mutex);
    ++g_record.close_count;
    // Read under the same lock that clears initialized, so only the first close after an init
    // prints; a close before any init, or a repeated close, only raises close_count.
    debug = g_record.initialized && g_record.debug;
    g_record.initialized = false;
  }
  if (debug) {
    std::printf("[sentry] INFO sentry_close: client closed\n");
    std::fflush(stdout);
  }
  return 0;
}
