/*
 * Checks SelectBackupsToKeep against a fixed now, a Wednesday at 10:30, using histories of entries
 * named by their dates the way backup files are. Kept turns the returned map into one flag per
 * entry, and WithFiveRecent pads a history so that its older entries depend on the age buckets
 * alone.
 */
#include "storage/backup_retention.h"

#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

// Wednesday 2024-06-12 10:30:00; the week began on Sunday 2024-06-09.
DateTime Now() {
  DateTime now;
  now.year = 2024;
  now.month = 6;
  now.day = 12;
  now.hour = 10;
  now.minute = 30;
  return now;
}

// The default size 100 marks a good copy, and size 0 a failed one.
BackupFileEntry At(int month, int day, int hour, int minute, std::int64_t size = 100) {
  char name[64];
  std::snprintf(name, sizeof name, "2024-%02d-%02d-%02d-%02d-00.increment.vexaBk", month, day, hour,
                minute);
  return BackupFileEntry{name, size, BackupType::Increment};
}

std::vector<bool> Kept(const std::vector<BackupFileEntry>& entries) {
  std::vector<bool> kept;
  for (const auto& [index, keep] : SelectBackupsToKeep(entries, Now())) {
    // Map keys must run 0, 1, 2 and so on without gaps, so the vector position matches the entry
    // index.
    EXPECT_EQ(index, static_cast<int>(kept.size()));
    kept.push_back(keep);
  }
  EXPECT_EQ(kept.size(), entries.size());
  return kept;
}

// Five entries of the last minutes: always kept, they let older ones be aged.
std::vector<BackupFileEntry> WithFiveRecent(std::vector<BackupFileEntry> older) {
  // Five entries from 10:20 to 10:24 today are the newest five and always kept, which leaves every
  // earlier entry to the age buckets.
  for (int minute = 20; minute < 25; ++minute) older.push_back(At(6, 12, 10, minute));
  return older;
}

TEST(BackupRetentionTest, WhichBackupsSurviveAHistory) {
  // In "six in one hour yesterday" the first entry is 29 hours old and shares its hour bucket with
  // the later one at 05:59, so only it drops. In the week case the first two share the week eight
  // weeks back and the next two the week six back, and each pair keeps its later entry. A failed
  // copy drops even at twenty minutes old unless it is among the newest five.
  const struct {
    const char* what;
    std::vector<BackupFileEntry> entries;
    std::vector<bool> kept;
  } cases[] = {
      {"one ten weeks old", {At(4, 3, 9, 0)}, {true}},
      {"twelve within two hours",
       {At(6, 12, 8, 31), At(6, 12, 8, 40), At(6, 12, 8, 50), At(6, 12, 9, 0), At(6, 12, 9, 10),
        At(6, 12, 9, 20), At(6, 12, 9, 30), At(6, 12, 9, 40), At(6, 12, 9, 50), At(6, 12, 10, 0),
        At(6, 12, 10, 10), At(6, 12, 10, 29)},
       std::vector<bool>(12, true)},
      {"six in one hour yesterday",
       {At(6, 11, 5, 0), At(6, 11, 5, 10), At(6, 11, 5, 20), At(6, 11, 5, 30), At(6, 11, 5, 40),
        At(6, 11, 5, 59)},
       {false, true, true, true, true, true}},
      {"newest of each hour within three days",
       WithFiveRecent({At(6, 10, 5, 0), At(6, 10, 5, 30), At(6, 10, 6, 0), At(6, 12, 7, 0), At(6, 12, 7, 59)}),
       {false, true, true, false, true, true, true, true, true, true}},
      {"newest of each day within three weeks",
       WithFiveRecent({At(6, 1, 9, 0), At(6, 1, 23, 0), At(6, 2, 1, 0)}),
       {false, true, true, true, true, true, true, true}},
      {"newest of each week up to sixty days",
       WithFiveRecent({At(4, 14, 9, 0), At(4, 15, 9, 0), At(5, 1, 9, 0), At(5, 2, 9, 0)}),
       {false, true, false, true, true, true, true, true, true}},
      {"sixty days exactly", WithFiveRecent({At(4, 13, 9, 0)}), std::vector<bool>(6, true)},
      {"older than sixty days", WithFiveRecent({At(4, 12, 23, 0)}), {false, true, true, true, true, true}},
      {"failed copy", WithFiveRecent({At(6, 12, 10, 10, 0)}), {false, true, true, true, true, true}},
      {"failed copy among the newest", {At(6, 1, 9, 0, 0)}, {true}},
  };
  for (const auto& c : cases) EXPECT_EQ(Kept(c.entries), c.kept) << c.what;
}

TEST(BackupRetentionTest, UndatedNamesAreKept) {
  // Names that yield no date are kept even behind five newer entries.
  std::vector<BackupFileEntry> entries{{"x-1-2-3-4-5.full.vexaBk", 10, BackupType::Full},
                                       {"short.full.vexaBk", 10, BackupType::Full}};
  entries = WithFiveRecent(entries);
  EXPECT_EQ(Kept(entries), std::vector<bool>(7, true));
}

}  // namespace
