// Date and time helpers.
//
// A small date-time record with helpers to take the current local time, turn a
// record into seconds since 1970-01-01 00:00 UTC, parse the numeric date texts
// the program writes, find the start of the week, and format the two text
// forms in use: YYYY-MM-DD-HH-MM-SS (backup file names) and
// YYYY-MM-DD HH:MM:SS +HHMM (Scrivener modification dates). They use the
// Windows runtime's 64-bit time functions and keep no state.
#ifndef VX_PLATFORM_DATE_TIME_H_
#define VX_PLATFORM_DATE_TIME_H_

#include <cstdint>
#include <string>

// Signed seconds east of UTC of the local zone: mktime of the local breakdown
// of now minus mktime of its UTC breakdown. This is the zone's standard
// offset, also while daylight saving is in effect.
std::int32_t LocalUtcOffsetSeconds();

struct DateTime {
  std::int32_t year = 0;              // full year, e.g. 2024
  std::int32_t month = 0;             // 1 to 12
  std::int32_t day = 0;               // 1 to 31
  std::int32_t hour = 0;              // 0 to 23
  std::int32_t minute = 0;            // 0 to 59
  std::int32_t second = 0;            // 0 to 59
  std::int32_t utcOffsetSeconds = 0;  // seconds east of UTC the fields are in

  // The current local time with utcOffsetSeconds = LocalUtcOffsetSeconds().
  static DateTime Now();

  // The local calendar fields of a moment given in seconds since 1970-01-01
  // 00:00 UTC (utcOffsetSeconds 0); all zero when the runtime cannot break the
  // moment down.
  static DateTime FromLocalTime(std::int64_t seconds);

  // The first six numbers of a text cut at "-", ":", " " and "." (empty pieces
  // dropped); all zero with fewer than six pieces; utcOffsetSeconds 0.
  // Throws std::invalid_argument when one of the first six pieces holds no
  // leading number and std::out_of_range when one does not fit 32 bits:
  // callers that parse names they did not write catch these.
  static DateTime Parse(const std::string& text);

  // Seconds since 1970-01-01 00:00 UTC of the fields read as local time, with
  // the daylight-saving flag of the current moment; utcOffsetSeconds is
  // ignored. The runtime's -1 for dates it cannot convert passes through.
  static std::int64_t ToTimeT(const DateTime& record);

  // The Sunday 00:00:00 local time at or before the record's moment, as UTC
  // fields (utcOffsetSeconds 0). All zero when the runtime cannot break the
  // moment down (before 1970).
  static DateTime StartOfWeek(const DateTime& record);

  // "YYYY-MM-DD HH:MM:SS +HHMM" (the sign "-" for a negative offset).
  static std::string FormatWithZone(const DateTime& record);

  // "YYYY-MM-DD-HH-MM-SS", the year without leading zeros.
  static std::string Format(const DateTime& record);
};

#endif  // VX_PLATFORM_DATE_TIME_H_
