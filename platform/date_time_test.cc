// Date and time tests. Each test that depends on the local zone sets TZ itself
// (msvcrt understands only the "ABC-10" form of TZ); CTest also runs this test
// with TZ=UTC0 (platform/CMakeLists.txt).
#include "platform/date_time.h"

#include <stdlib.h>
#include <time.h>

#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

namespace {

void SetZone(const char* zone) {
  _putenv_s("TZ", zone);
  _tzset();
}

class DateTimeTest : public testing::Test {
 protected:
  void SetUp() override { SetZone("UTC0"); }
  void TearDown() override { SetZone("UTC0"); }
};

DateTime Make(int year, int month, int day, int hour, int minute, int second, int offset = 0) {
  DateTime record;
  record.year = year;
  record.month = month;
  record.day = day;
  record.hour = hour;
  record.minute = minute;
  record.second = second;
  record.utcOffsetSeconds = offset;
  return record;
}

void ExpectFields(const DateTime& r, int year, int month, int day, int hour, int minute,
                  int second, int offset = 0) {
  EXPECT_EQ(r.year, year);
  EXPECT_EQ(r.month, month);
  EXPECT_EQ(r.day, day);
  EXPECT_EQ(r.hour, hour);
  EXPECT_EQ(r.minute, minute);
  EXPECT_EQ(r.second, second);
  EXPECT_EQ(r.utcOffsetSeconds, offset);
}

TEST_F(DateTimeTest, DefaultRecordIsAllZero) {
  ExpectFields(DateTime(), 0, 0, 0, 0, 0, 0, 0);
}

TEST_F(DateTimeTest, Format) {
  EXPECT_EQ(DateTime::Format(Make(2024, 1, 5, 9, 3, 7)), "2024-01-05-09-03-07");
  EXPECT_EQ(DateTime::Format(Make(2024, 12, 31, 23, 59, 59)), "2024-12-31-23-59-59");
  EXPECT_EQ(DateTime::Format(Make(812, 3, 5, 9, 7, 2)), "812-03-05-09-07-02");
  EXPECT_EQ(DateTime::Format(DateTime()), "0-00-00-00-00-00");
}

// The Scrivener form, with three offsets.
TEST_F(DateTimeTest, FormatWithZone) {
  struct Case {
    int offset;
    const char* expected;
  };
  const Case cases[] = {
      {36000, "2024-01-05 09:03:07 +1000"},
      {-16200, "2024-01-05 09:03:07 -0430"},
      {0, "2024-01-05 09:03:07 +0000"},
      {19800, "2024-01-05 09:03:07 +0530"},
      {-3600, "2024-01-05 09:03:07 -0100"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DateTime::FormatWithZone(Make(2024, 1, 5, 9, 3, 7, c.offset)), c.expected)
        << c.offset;
  }
}

TEST_F(DateTimeTest, Parse) {
  ExpectFields(DateTime::Parse("2024-01-05"), 0, 0, 0, 0, 0, 0);
  ExpectFields(DateTime::Parse(""), 0, 0, 0, 0, 0, 0);
  ExpectFields(DateTime::Parse("2024-01-05 09:03:07"), 2024, 1, 5, 9, 3, 7);
  ExpectFields(DateTime::Parse("2024--01-05 09:03:07"), 2024, 1, 5, 9, 3, 7);
  ExpectFields(DateTime::Parse("2024-01-05-09-03-07.full"), 2024, 1, 5, 9, 3, 7);
  ExpectFields(DateTime::Parse("2024-01-05 09:03:07.5"), 2024, 1, 5, 9, 3, 7);
  ExpectFields(DateTime::Parse("-2024-01-05-09-03-07-"), 2024, 1, 5, 9, 3, 7);
  ExpectFields(DateTime::Parse("812-03-05-09-07-02"), 812, 3, 5, 9, 7, 2);
  ExpectFields(DateTime::Parse("2024-1x-05-09-03-07"), 2024, 1, 5, 9, 3, 7);  // stops at x
  // Round trip of the backup form.
  const DateTime record = Make(2031, 11, 2, 17, 45, 0);
  ExpectFields(DateTime::Parse(DateTime::Format(record)), 2031, 11, 2, 17, 45, 0);
}

TEST_F(DateTimeTest, ParseThrowsOnNonNumbers) {
  EXPECT_THROW(DateTime::Parse("x-1-2-3-4-5"), std::invalid_argument);
  EXPECT_THROW(DateTime::Parse("2024-01-05-09-03-rollForward"), std::invalid_argument);
  EXPECT_THROW(DateTime::Parse("99999999999-01-05-09-03-07"), std::out_of_range);
  // Beyond the sixth part nothing is read.
  EXPECT_NO_THROW(DateTime::Parse("2024-01-05-09-03-07-x"));
}

TEST_F(DateTimeTest, ToTimeTInUtc) {
  EXPECT_EQ(DateTime::ToTimeT(Make(1970, 1, 1, 0, 0, 0)), 0);
  EXPECT_EQ(DateTime::ToTimeT(Make(2024, 1, 5, 9, 3, 7)), 1704445387);
  // utcOffsetSeconds is ignored.
  EXPECT_EQ(DateTime::ToTimeT(Make(2024, 1, 5, 9, 3, 7, 36000)), 1704445387);
}

TEST_F(DateTimeTest, ToTimeTInZoneOfPlusTen) {
  SetZone("ABC-10");
  EXPECT_EQ(DateTime::ToTimeT(Make(2024, 1, 5, 19, 3, 7)), 1704445387);
}

TEST_F(DateTimeTest, FromLocalTimeIsTheLocalBreakdown) {
  SetZone("ABC-10");
  const DateTime local = DateTime::FromLocalTime(1704445387);
  EXPECT_EQ(DateTime::Format(local), "2024-01-05-19-03-07");
  EXPECT_EQ(local.utcOffsetSeconds, 0);
  EXPECT_EQ(DateTime::Format(DateTime::FromLocalTime(-(1LL << 40))), "0-00-00-00-00-00");
}

// Two records, January and July, converted at the same moment use the same
// daylight-saving flag (that of the moment): their distance is whole days.
TEST_F(DateTimeTest, ToTimeTUsesTheCurrentDaylightSavingFlag) {
  SetZone("EST5EDT");
  const std::int64_t january = DateTime::ToTimeT(Make(2024, 1, 15, 12, 0, 0));
  const std::int64_t july = DateTime::ToTimeT(Make(2024, 7, 15, 12, 0, 0));
  EXPECT_EQ(july - january, 182 * 86400);
}

TEST_F(DateTimeTest, StartOfWeek) {
  // Wednesday 2024-01-10, any moment of the day.
  for (int hour : {0, 12, 23}) {
    ExpectFields(DateTime::StartOfWeek(Make(2024, 1, 10, hour, 30, 15)), 2024, 1, 7, 0, 0, 0);
  }
  // A Sunday is its own start of week; a Saturday goes back six days.
  ExpectFields(DateTime::StartOfWeek(Make(2024, 1, 7, 8, 0, 0)), 2024, 1, 7, 0, 0, 0);
  ExpectFields(DateTime::StartOfWeek(Make(2024, 1, 13, 8, 0, 0)), 2024, 1, 7, 0, 0, 0);
  // Across a month and a year boundary (March: m >= 3 branch of the formula).
  ExpectFields(DateTime::StartOfWeek(Make(2024, 3, 1, 8, 0, 0)), 2024, 2, 25, 0, 0, 0);
  ExpectFields(DateTime::StartOfWeek(Make(2025, 1, 1, 8, 0, 0)), 2024, 12, 29, 0, 0, 0);
}

TEST_F(DateTimeTest, StartOfWeekInZoneOfPlusTen) {
  SetZone("ABC-10");
  ExpectFields(DateTime::StartOfWeek(Make(2024, 1, 10, 12, 0, 0)), 2024, 1, 6, 14, 0, 0);
}

TEST_F(DateTimeTest, LocalUtcOffsetSeconds) {
  EXPECT_EQ(LocalUtcOffsetSeconds(), 0);
  SetZone("ABC-10");
  EXPECT_EQ(LocalUtcOffsetSeconds(), 36000);
  SetZone("IST-5:30");
  EXPECT_EQ(LocalUtcOffsetSeconds(), 19800);
  // The standard offset, whatever the daylight-saving state of the moment.
  SetZone("EST5EDT");
  EXPECT_EQ(LocalUtcOffsetSeconds(), -18000);
}

TEST_F(DateTimeTest, NowIsTheCurrentLocalTime) {
  SetZone("ABC-10");
  const std::int64_t before = _time64(nullptr);
  const DateTime now = DateTime::Now();
  const std::int64_t after = _time64(nullptr);
  EXPECT_EQ(now.utcOffsetSeconds, 36000);
  const std::int64_t t = DateTime::ToTimeT(now);
  EXPECT_GE(t, before);
  EXPECT_LE(t, after);
  // The backup form of Now reads back to the same fields.
  const DateTime parsed = DateTime::Parse(DateTime::Format(now));
  ExpectFields(parsed, now.year, now.month, now.day, now.hour, now.minute, now.second, 0);
}

}  // namespace
