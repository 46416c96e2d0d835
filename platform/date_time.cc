// Date and time helpers.
#include "platform/date_time.h"

#include <time.h>

#include <cstdlib>
#include <vector>

#include "platform/text_utilities.h"

namespace {

// Two digits with a "0" in front when below 10.
std::string Padded(std::int32_t value) {
  // For example 7 gives "07", while 45 stays "45".
  std::string text = std::to_string(value);
  return value < 10 ? "0" + text : text;
}

// The separator follows the day: "-" for the backup form, " " for the form with a zone.
std::string DatePart(const DateTime& record, const char* separator) {
  return std::to_string(record.year) + "-" + Padded(record.month) + "-" + Padded(record.day) +
         separator;
}

// struct tm counts years from 1900 and months from 0; utcOffsetSeconds stays 0.
DateTime FromCalendar(const struct tm& fields) {
  DateTime record;
  record.year = fields.tm_year + 1900;
  record.month = fields.tm_mon + 1;
  record.day = fields.tm_mday;
  record.hour = fields.tm_hour;
  record.minute = fields.tm_min;
  record.second = fields.tm_sec;
  return record;
}

}  // namespace

// Both breakdowns go through _mktime64 as local time, so their difference is the zone's shift: at
// +10 hours, local 19:00 and UTC 09:00 of the same day give 36000.
std::int32_t LocalUtcOffsetSeconds() {
  __time64_t now = _time64(nullptr);
  struct tm local = {};
  struct tm utc = {};
  _localtime64_s(&local, &now);
  _gmtime64_s(&utc, &now);
  return static_cast<std::int32_t>(_mktime64(&local) - _mktime64(&utc));
}

DateTime DateTime::Now() {
  DateTime record = FromLocalTime(_time64(nullptr));
  record.utcOffsetSeconds = LocalUtcOffsetSeconds();
  return record;
}

DateTime DateTime::FromLocalTime(std::int64_t seconds) {
  const __time64_t moment = seconds;
  struct tm local = {};
  // A moment the runtime rejects, such as one far before 1970, yields the all-zero record.
  if (_localtime64_s(&local, &moment) != 0) return DateTime();
  return FromCalendar(local);
}

DateTime DateTime::Parse(const std::string& text) {
  DateTime record;
  const std::vector<std::string> parts = SplitByDelimiters(text, {"-", ":", " ", "."});
  if (parts.size() < 6) {
    return record;
  }
  // std::stoi: leading white space and a sign allowed, stops at the first
  // non-digit; std::invalid_argument without a leading number,
  // std::out_of_range beyond 32 bits.
  record.year = std::stoi(parts[0]);
  record.month = std::stoi(parts[1]);
  record.day = std::stoi(parts[2]);
  record.hour = std::stoi(parts[3]);
  record.minute = std::stoi(parts[4]);
  record.second = std::stoi(parts[5]);
  return record;
}

std::int64_t DateTime::ToTimeT(const DateTime& record) {
  __time64_t now = _time64(nullptr);
  struct tm fields = {};
  _localtime64_s(&fields, &now);  // keeps the current moment's daylight-saving flag
  fields.tm_year = record.year - 1900;
  fields.tm_mon = record.month - 1;
  fields.tm_mday = record.day;
  fields.tm_hour = record.hour;
  fields.tm_min = record.minute;
  fields.tm_sec = record.second;
  return static_cast<std::int64_t>(_mktime64(&fields));
}

DateTime DateTime::StartOfWeek(const DateTime& record) {
  const std::int64_t t = ToTimeT(record);
  const std::int64_t y = record.year;
  const std::int64_t m = record.month;
  const std::int64_t d = record.day;
  // Worked for Wednesday 2024-01-10: m is 1, so y1 is 2023 and the second term is 2024; 10 + 2024
  // + 2 + 4 + 505 - 20 + 5 = 2530, and 2530 % 7 = 3.
  const std::int64_t y1 = m < 3 ? y - 1 : y;
  // Day of the week, 0 for Sunday; the divisions truncate toward zero.
  const std::int64_t w = (d + (m < 3 ? y : y - 2) + 23 * m / 9 + 4 + y1 / 4 - y1 / 100 + y1 / 400) % 7;
  // Going back w whole days and the time of day in seconds reaches Sunday 00:00 local with no
  // calendar arithmetic across month or year ends.
  __time64_t start = static_cast<__time64_t>(t - w * 86400 - record.hour * std::int64_t{3600} -
                                             record.minute * std::int64_t{60} - record.second);
  struct tm utc = {};
  if (_gmtime64_s(&utc, &start) != 0) {
    return DateTime();
  }
  // gmtime gives UTC fields: in a zone of +10 hours, Sunday 2024-01-07 00:00 local is Saturday
  // 14:00 UTC.
  return FromCalendar(utc);
}

std::string DateTime::FormatWithZone(const DateTime& record) {
  const std::int64_t offset = record.utcOffsetSeconds;
  // Hours and minutes come from the magnitude so the sign is printed once: -16200 gives 4 hours
  // and 270 % 60 = 30 minutes, "-0430".
  const std::int64_t magnitude = offset < 0 ? -offset : offset;
  return DatePart(record, " ") + Padded(record.hour) + ":" + Padded(record.minute) + ":" +
         Padded(record.second) + " " + (offset < 0 ? "-" : "+") +
         Padded(static_cast<std::int32_t>(magnitude / 3600)) +
         Padded(static_cast<std::int32_t>((magnitude / 60) % 60));
}

// Every separator is "-", so Parse reads the text back to the same six fields.
std::string DateTime::Format(const DateTime& record) {
  return DatePart(record, "-") + Padded(record.hour) + "-" + Padded(record.minute) + "-" +
         Padded(record.second);
}
