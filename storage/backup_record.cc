/*
 * Converts backup index records between structs and JSON text. ParseBackupIndex parses the text
 * and hands each member to BackupRecord::FromJson, which builds entries with EntryFromJson and
 * drops those whose file name fails IsPlainFileName; a member is kept only when its name passes
 * IsBackupKey and equals the guid read back. FormatBackupIndex goes the other way through
 * BackupRecord::ToJson and BackupFileEntry::ToJson, adding derived members that reading ignores.
 * The two lookup helpers scan the whole map instead of using its key.
 */
#include "storage/backup_record.h"

#include "platform/text_utilities.h"
#include "platform/json_text.h"
#include "storage/safe_file_names.h"

namespace {

// Only '0'-'9' and 'A'-'F' pass, so IsBackupKey rejects any key written with lower-case hex
// letters.
bool IsUpperHexDigit(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'); }

// A backupType that is not one of the three names, including one that is not text, ends as None
// here.
BackupFileEntry EntryFromJson(const Json::Value& value) {
  BackupFileEntry entry;
  entry.fileName = JsonText(value["fileName"]);
  entry.fileSize = JsonInt64(value["fileSize"]);
  entry.backupType = BackupTypeFromName(JsonText(value["backupType"]));
  return entry;
}

}  // namespace

BackupType BackupTypeFromName(const std::string& name) {
  if (EqualsIgnoreCase(name, "Full")) return BackupType::Full;
  if (EqualsIgnoreCase(name, "Partial")) return BackupType::Partial;
  if (EqualsIgnoreCase(name, "Increment")) return BackupType::Increment;
  // None also covers empty text and near misses such as "Incremental".
  return BackupType::None;
}

std::string BackupTypeName(BackupType type) {
  switch (type) {
    case BackupType::Full:
      return "Full";
    case BackupType::Partial:
      return "Partial";
    case BackupType::Increment:
      return "Increment";
    default:
      return "None";
  }
}

std::string BackupTypeWord(BackupType type) {
  switch (type) {
    case BackupType::Partial:
      return "partial";
    case BackupType::Increment:
      return "increment";
    // None and any out-of-range value fall back to "full" here, unlike BackupTypeName, which gives
    // "None".
    default:
      return "full";
  }
}

Json::Value BackupFileEntry::ToJson() const {
  Json::Value value(Json::objectValue);
  value["backupType"] = BackupTypeName(backupType);
  value["fileName"] = fileName;
  value["fileSize"] = Json::Int64(fileSize);
  return value;
}

BackupRecord BackupRecord::FromJson(const Json::Value& value) {
  BackupRecord record;
  // A member that is not an object yields a record with an empty guid, which ParseBackupIndex then
  // drops.
  if (!value.isObject()) return record;
  record.guid = JsonText(value["guid"]);
  record.originalFilePath = JsonText(value["originalFilePath"]);
  record.latestBackupDate = JsonText(value["latestBackupDate"]);
  record.latestBackupFileSize = JsonInt64(value["latestBackupFileSize"]);
  const Json::Value& files = value["backupFiles"];
  if (files.isArray()) {
    for (const Json::Value& file : files) {
      if (!file.isObject()) continue;
      BackupFileEntry entry = EntryFromJson(file);
      // The name check runs after the entry is built; a rejected entry vanishes without leaving a
      // gap in the order.
      if (IsPlainFileName(entry.fileName)) record.backupFiles.push_back(entry);
    }
  }
  return record;
}

Json::Value BackupRecord::ToJson() const {
  Json::Value value(Json::objectValue);
  Json::Value files(Json::arrayValue);
  // The latest copy counts toward the total: latestBackupFileSize 110 plus entries of 100 and 20
  // gives 230.
  std::int64_t total = latestBackupFileSize;
  for (const BackupFileEntry& entry : backupFiles) {
    files.append(entry.ToJson());
    total += entry.fileSize;
  }
  value["backupFiles"] = files;
  value["guid"] = guid;
  value["latestBackupDate"] = latestBackupDate;
  value["latestBackupFileSize"] = Json::Int64(latestBackupFileSize);
  // The +1 is the latest copy, so two entries give 3; FromJson reads neither this nor
  // totalBackupSize back.
  value["numBackupFiles"] = Json::Int64(backupFiles.size() + 1);
  value["originalFilePath"] = originalFilePath;
  value["totalBackupSize"] = Json::Int64(total);
  return value;
}

bool IsBackupKey(const std::string& text) {
  // 36 is 32 hex digits plus four dashes, at indexes 8, 13, 18 and 23.
  if (text.size() != 36) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
    if (dash ? text[i] != '-' : !IsUpperHexDigit(text[i])) return false;
  }
  return true;
}

BackupRecord* FindRecordByOriginalPath(BackupRecordMap& records, const std::string& path) {
  // The scan runs in key order, so when several records share a path, the one with the lowest key
  // is returned.
  for (auto& [key, record] : records) {
    if (record.originalFilePath == path) return &record;
  }
  return nullptr;
}

BackupRecord* FindRecordByGuid(BackupRecordMap& records, const std::string& key) {
  for (auto& [name, record] : records) {
    if (record.guid == key) return &record;
  }
  return nullptr;
}

BackupRecordMap ParseBackupIndex(const std::string& text) {
  BackupRecordMap records;
  Json::Value root;
  if (!ParseJsonText(text, &root) || !root.isObject()) return records;
  for (const std::string& name : root.getMemberNames()) {
    BackupRecord record = BackupRecord::FromJson(root[name]);
    // FromJson runs first, but a record is kept only when the name has the key format and also
    // equals the guid inside it.
    if (IsBackupKey(name) && record.guid == name) records.emplace(name, std::move(record));
  }
  return records;
}

std::string FormatBackupIndex(const BackupRecordMap& records) {
  Json::Value root(Json::objectValue);
  for (const auto& [key, record] : records) root[key] = record.ToJson();
  return StyledJsonText(root);
}
