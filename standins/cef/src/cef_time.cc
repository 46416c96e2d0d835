#include "include/internal/cef_time.h"

int cef_time_to_timet(const cef_time_t* cef_time, time_t* time) {
  if (!cef_time || !time) return 0;
  struct tm parts = {};
  parts.tm_year = cef_time->year - 1900;
  parts.tm_mon = cef_time->month - 1;
  parts.tm_mday = cef_time->day_of_month;
  parts.tm_hour = cef_time->hour;
  parts.tm_min = cef_time->minute;
  parts.tm_sec = cef_time->second;
  time_t seconds = _mkgmtime(&parts);
  if (seconds == static_cast<time_t>(-1)) return 0;
  *time = seconds;
  return 1;
}
