// Which of a document's backups survive thinning.
//
// The five newest all survive, and so does everything from the current clock
// hour and the two before it. Older backups survive as the newest of each
// clock hour (up to three days back), of each day (up to three weeks back)
// and of each week (up to 60 days back); nothing older survives except among
// the five newest. Entries of size 0 (failed copies) are aged into no bucket.
#ifndef STORAGE_BACKUP_RETENTION_H_
#define STORAGE_BACKUP_RETENTION_H_

#include <map>
#include <vector>

#include "platform/date_time.h"
#include "storage/backup_record.h"

// Keep flags by entry index (0 = oldest) for entries dated by their file
// names, seen at local time now. An entry whose name holds no date is kept:
// its age is unknown.
std::map<int, bool> SelectBackupsToKeep(const std::vector<BackupFileEntry>& entries,
                                        const DateTime& now);

#endif  // STORAGE_BACKUP_RETENTION_H_
