// The archive builders of the backup store: full copies, increments that
// leave out what the latest copy already holds, and the merge of a chain of
// backups back into one document.
#ifndef STORAGE_BACKUP_ARCHIVES_H_
#define STORAGE_BACKUP_ARCHIVES_H_

#include <cstdint>
#include <string>
#include <vector>

#include "storage/backup_record.h"

struct IncrementArchiveResult {
  bool written = false;
  std::int64_t filesWritten = 0;
  std::int64_t attachmentsLeftOut = 0;
};

// Copies source to destination (its folder created), replacing the
// destination at once so it is never seen half written. The entry {file name
// of the destination, its size, Full}; kind None when the copy failed.
BackupFileEntry MakeFullBackup(const std::string& source, const std::string& destination);

// Writes the increment of source against the latest copy to destination
// (its folder created). The kind is Full when no attachment was left out,
// Increment when only the timeline was written, else Partial; {"", 0, None}
// when nothing was written (equal timelines, an invalid document, a failed
// write). A failed write leaves no file at the destination.
BackupFileEntry MakeIncrementalBackup(const std::string& latest, const std::string& source,
                                      const std::string& destination);

// The current document without the attachments the previous one lists (told
// apart by identifier), with the current timeline; nothing is written when
// either is not a valid document or the timelines are byte for byte equal.
IncrementArchiveResult BuildIncrementArchive(const std::string& previous, const std::string& current,
                                             const std::string& destination);

// Writes one document made of the chain (oldest first) to output: every
// attachment of every member, the timeline of the last member that holds one.
// folder is the work folder; created here, it is removed again. False, with
// no file left at output, when a member is not a valid document or the
// output was not written.
bool MergeBackupChain(const std::vector<std::string>& chain, const std::string& folder,
                      const std::string& output);

#endif  // STORAGE_BACKUP_ARCHIVES_H_
