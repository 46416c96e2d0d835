// The part of sentry-native's API that the program calls.

#ifndef STANDINS_SENTRY_SENTRY_H_
#define STANDINS_SENTRY_SENTRY_H_

#include <wchar.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct sentry_options_s sentry_options_t;

sentry_options_t* sentry_options_new(void);
void sentry_options_set_dsn(sentry_options_t* opts, const char* dsn);
void sentry_options_set_release(sentry_options_t* opts, const char* release);
void sentry_options_set_debug(sentry_options_t* opts, int debug);
void sentry_options_set_database_pathw(sentry_options_t* opts,
                                       const wchar_t* path);
void sentry_options_set_handler_pathw(sentry_options_t* opts,
                                      const wchar_t* path);
// Takes the options (also on failure). Returns 0.
int sentry_init(sentry_options_t* options);
// Safe without sentry_init and when called again. Returns 0.
int sentry_close(void);

#ifdef __cplusplus
}
#endif

#endif  // STANDINS_SENTRY_SENTRY_H_
