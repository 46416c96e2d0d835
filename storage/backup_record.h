// The records of the backup index: one per backed-up document, each with the
// backup files kept for it.
#ifndef STORAGE_BACKUP_RECORD_H_
#define STORAGE_BACKUP_RECORD_H_

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include <json/value.h>

// What one backup file holds. The value is stored in the index by name.
enum class BackupType : int {
  Full = 0,       // a complete document
  Partial = 1,    // the timeline and the attachments new at that backup
  Increment = 2,  // the timeline only
  None = 3,       // nothing was written; never stored in an entry
};

// "Full", "Partial", "Increment" compared without regard to case; any other
// text gives None.
BackupType BackupTypeFromName(const std::string& name);
// The index's name of a type: "Full", "Partial", "Increment", else "None".
std::string BackupTypeName(BackupType type);
// The word that names a type in backup file names: "partial", "increment",
// and "full" for any other type.
std::string BackupTypeWord(BackupType type);

// One backup file of a document, inside the document's backup folder.
struct BackupFileEntry {
  std::string fileName;
  std::int64_t fileSize = 0;
  BackupType backupType = BackupType::None;

  // {"backupType", "fileName", "fileSize"}.
  Json::Value ToJson() const;
};

// One backed-up document. guid is the document key and the name of its
// backup folder; backupFiles run oldest first.
struct BackupRecord {
  std::string guid;
  std::string originalFilePath;
  std::vector<BackupFileEntry> backupFiles;
  std::string latestBackupDate;
  std::int64_t latestBackupFileSize = 0;

  // Members of the wrong type read as empty text or 0; entries whose
  // "fileName" is not a plain file name are left out, so no name read back
  // can reach outside the record's folder.
  static BackupRecord FromJson(const Json::Value& value);
  // The index form, with "numBackupFiles" (entries + 1 for the latest copy)
  // and "totalBackupSize" (latest copy + every entry).
  Json::Value ToJson() const;
};

// Records by document key, in ascending key order.
using BackupRecordMap = std::map<std::string, BackupRecord>;

// True for a document key: upper-case hexadecimal in groups 8-4-4-4-12.
bool IsBackupKey(const std::string& text);

// The first record, in key order, whose originalFilePath equals path byte
// for byte; null when there is none.
BackupRecord* FindRecordByOriginalPath(BackupRecordMap& records, const std::string& path);
// The first record, in key order, whose guid equals key; null when none.
BackupRecord* FindRecordByGuid(BackupRecordMap& records, const std::string& key);

// The records of an index text. Only members that are objects, whose name is
// a document key equal to their "guid", are taken: the key names a folder
// that may be removed with everything in it. Text that does not parse, or
// whose root is not an object, gives no records.
BackupRecordMap ParseBackupIndex(const std::string& text);
// The index text: one member per record, written by the styled writer.
std::string FormatBackupIndex(const BackupRecordMap& records);

#endif  // STORAGE_BACKUP_RECORD_H_
