// Calendar times as CEF passes them (UTC).

#ifndef CEF_INCLUDE_INTERNAL_CEF_TIME_H_
#define CEF_INCLUDE_INTERNAL_CEF_TIME_H_

#include <ctime>

typedef struct _cef_time_t {
  int year;
  int month;  // 1 = January
  int day_of_week;
  int day_of_month;
  int hour;
  int minute;
  int second;
  int millisecond;
} cef_time_t;

// Seconds since 1970-01-01 UTC; false for a time that is not valid.
int cef_time_to_timet(const cef_time_t* cef_time, time_t* time);

// The current time (UTC, to the millisecond); false when it cannot be read.
int cef_time_now(cef_time_t* cef_time);

// `cef_time2` minus `cef_time1` in whole milliseconds; false when either is
// not a valid time.
int cef_time_delta(const cef_time_t* cef_time1, const cef_time_t* cef_time2,
                   long long* delta);

class CefTime : public cef_time_t {
 public:
  CefTime() : cef_time_t{} {}
  explicit CefTime(const cef_time_t& r) : cef_time_t(r) {}
};

#endif  // CEF_INCLUDE_INTERNAL_CEF_TIME_H_
