/*
 * Decides which of a document's dated backups survive thinning. Each entry is sorted into an age
 * bucket: its whole weeks, days or clock hours before now. Ages are measured between week starts,
 * midnights and hour starts. The newest entry of each bucket is kept, and so are the five newest
 * overall, entries too young for any bucket and entries whose names give no date.
 */
#include "storage/backup_retention.h"

#include <cstdint>
#include <stdexcept>

#include "platform/text_utilities.h"

namespace {

constexpr std::int64_t kSecondsPerHour = 3600;
constexpr std::int64_t kSecondsPerDay = 86400;
constexpr std::int64_t kSecondsPerWeek = 604800;
constexpr std::int64_t kMaximumDays = 60;
constexpr std::int64_t kThreshold = 3;
constexpr std::size_t kNewestKept = 5;

// Both sides of each age use AtHour, so the minutes of now and of the entry drop out. 09:59 and
// 10:01 are one hour apart, and 10:01 and 10:59 are none.
DateTime AtHour(const DateTime& time, int hour) {
  DateTime result;
  result.year = time.year;
  result.month = time.month;
  result.day = time.day;
  result.hour = hour;
  return result;
}

// The date in an entry's file name; false when it holds none.
bool EntryDate(const BackupFileEntry& entry, DateTime* date) {
  try {
    *date = DateTime::Parse(PathBaseName(entry.fileName));
  } catch (const std::logic_error&) {
    return false;
  }
  // A parse that yields year 0 counts as undated too.
  return date->year != 0;
}

}  // namespace

std::map<int, bool> SelectBackupsToKeep(const std::vector<BackupFileEntry>& entries,
                                        const DateTime& now) {
  const std::int64_t week = DateTime::ToTimeT(DateTime::StartOfWeek(now));
  const std::int64_t today = DateTime::ToTimeT(AtHour(now, 0));
  const std::int64_t thisHour = DateTime::ToTimeT(AtHour(now, now.hour));

  std::map<int, bool> keep;
  std::map<std::int64_t, int> newestOfWeek;
  std::map<std::int64_t, int> newestOfDay;
  std::map<std::int64_t, int> newestOfHour;
  const int count = static_cast<int>(entries.size());
  for (int i = 0; i < count; ++i) {
    const BackupFileEntry& entry = entries[i];
    // The last five indices are kept whatever their date or size.
    if (count - i <= static_cast<int>(kNewestKept)) keep[i] = true;
    DateTime date;
    if (!EntryDate(entry, &date)) {
      keep[i] = true;
      continue;
    }
    const std::int64_t weeks = (week - DateTime::ToTimeT(DateTime::StartOfWeek(date))) / kSecondsPerWeek;
    const std::int64_t days = (today - DateTime::ToTimeT(AtHour(date, 0))) / kSecondsPerDay;
    const std::int64_t hours = (thisHour - DateTime::ToTimeT(AtHour(date, date.hour))) / kSecondsPerHour;
    // Failed copies and entries more than 60 days old join no bucket and survive only by the rule
    // above. Exactly 60 days still counts.
    if (entry.fileSize == 0 || days > kMaximumDays) continue;
    // Entries run oldest first, so the last one seen in a bucket is its newest.
    if (weeks >= kThreshold) {
      newestOfWeek[weeks] = i;
    } else if (days >= kThreshold) {
      newestOfDay[days] = i;
    } else if (hours >= kThreshold) {
      newestOfHour[hours] = i;
    } else {
      keep[i] = true;
    }
  }
  for (const auto* buckets : {&newestOfWeek, &newestOfDay, &newestOfHour}) {
    for (const auto& [age, index] : *buckets) keep[index] = true;
  }
  // emplace leaves the true flags set above alone and adds false for every other index, so each
  // index appears once.
  for (int i = 0; i < count; ++i) keep.emplace(i, false);
  return keep;
}
