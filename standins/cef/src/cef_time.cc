/*
 * Converts cef_time_t values, whose fields are treated as UTC. To time_t it goes through
 * _mkgmtime; the current time comes from the system UTC clock; and a difference turns both times
 * into FILETIME counts. Each function returns 1 on success and 0 on a null argument or a failed
 * conversion.
 */
#include "include/internal/cef_time.h"

#include <windows.h>

int cef_time_to_timet(const cef_time_t* cef_time, time_t* time) {
  if (!cef_time || !time) return 0;
  struct tm parts = {};
  // struct tm counts years from 1900 and months from 0, so March 2020 becomes 120 and 2.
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

namespace {

bool ToFileTime(const cef_time_t& time, ULARGE_INTEGER* out) {
  SYSTEMTIME system = {};
  system.wYear = static_cast<WORD>(time.year);
  system.wMonth = static_cast<WORD>(time.month);
  system.wDay = static_cast<WORD>(time.day_of_month);
  system.wHour = static_cast<WORD>(time.hour);
  system.wMinute = static_cast<WORD>(time.minute);
  system.wSecond = static_cast<WORD>(time.second);
  system.wMilliseconds = static_cast<WORD>(time.millisecond);
  FILETIME file;
  // The casts above would wrap negative or huge fields into valid ones.
  if (time.year < 1601 || time.year > 30827 || time.month < 1 || time.month > 12 ||
      time.millisecond < 0 || !SystemTimeToFileTime(&system, &file))
    return false;
  out->LowPart = file.dwLowDateTime;
  out->HighPart = file.dwHighDateTime;
  return true;
}

}  // namespace

int cef_time_now(cef_time_t* cef_time) {
  if (!cef_time) return 0;
  SYSTEMTIME now;
  GetSystemTime(&now);
  cef_time->year = now.wYear;
  cef_time->month = now.wMonth;
  cef_time->day_of_week = now.wDayOfWeek;
  cef_time->day_of_month = now.wDay;
  cef_time->hour = now.wHour;
  cef_time->minute = now.wMinute;
  cef_time->second = now.wSecond;
  cef_time->millisecond = now.wMilliseconds;
  return 1;
}

int cef_time_delta(const cef_time_t* cef_time1, const cef_time_t* cef_time2,
                   long long* delta) {
  ULARGE_INTEGER first, second;
  if (!cef_time1 || !cef_time2 || !delta || !ToFileTime(*cef_time1, &first) ||
      !ToFileTime(*cef_time2, &second))
    return 0;
  // File times count 100-nanosecond steps.
  *delta = (static_cast<long long>(second.QuadPart) - static_cast<long long>(first.QuadPart)) /
           10000;
  return 1;
}
