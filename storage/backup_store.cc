/*
 * Names the files under m_backupLocation and takes new backups. Each document has a folder named
 * by a generated key, holding dated backup files and a latest copy that the next increment is
 * measured against. index.json holds every record. BackupDocument locks m_lock and skips unchanged
 * or invalid documents. It snapshots the document, writes an increment against the latest copy, or
 * a full backup when that copy is damaged, gives it its dated name, then moves the snapshot over
 * the latest copy and saves the index.
 */
#include "storage/backup_manager.h"

#include <filesystem>
#include <stdexcept>
#include <tuple>

#include "platform/file_system_delegate.h"
#include "platform/identifiers.h"
#include "platform/text_utilities.h"
#include "storage/backup_archives.h"
#include "storage/document_layout.h"
#include "storage/indexed_archive.h"
#include "storage/safe_file_names.h"

namespace {

// The kind's word sits between the date and the extension, so backups of different kinds in the
// same second get different names.
std::string BackupFileName(const DateTime& date, BackupType kind) {
  return DateTime::Format(date) + "." + BackupTypeWord(kind) + "." + kBackupExtension;
}

// A tuple, so that < compares year first and second last, in calendar order.
auto Fields(const DateTime& date) {
  return std::make_tuple(date.year, date.month, date.day, date.hour, date.minute, date.second);
}

// The file's last write as local calendar time to the second.
DateTime LocalModificationTime(const std::string& path) {
  return DateTime::FromLocalTime(g_fileSystem->LastWriteTime(path));
}

}  // namespace

std::string BackupManager::IndexPath() const { return m_backupLocation + "/index.json"; }

std::string BackupManager::DocumentFolder(const std::string& key) const {
  return m_backupLocation + "/" + key;
}

std::string BackupManager::BackupFilePath(const std::string& key, const std::string& fileName) const {
  return DocumentFolder(key) + "/" + fileName;
}

std::string BackupManager::LatestCopyPath(const std::string& key) const {
  return BackupFilePath(key, std::string(kLatestBackupName) + "." + kBackupExtension);
}

std::string BackupManager::TemporaryBackupPath(const std::string& key) const {
  // This name carries no kind word, so it differs from any final backup name made in the same
  // second.
  return BackupFilePath(key, DateTime::Format(m_clock()) + "." + kBackupExtension);
}

std::string BackupManager::NewBackupFilePath(const std::string& key, BackupType kind) const {
  return BackupFilePath(key, BackupFileName(m_clock(), kind));
}

std::string BackupManager::BackupFilePathForDate(const std::string& key, const std::string& fileName,
                                                 BackupType kind) const {
  return BackupFilePath(key, BackupFileName(DateTime::Parse(fileName), kind));
}

std::string BackupManager::FindDocumentKey(const std::string& path) const {
  for (const auto& [key, record] : m_records) {
    if (record.originalFilePath == path) return key;
  }
  // Empty when no record has this path, and callers test for empty.
  return std::string();
}

std::string BackupManager::DocumentKeyFor(const std::string& path) {
  std::string key = FindDocumentKey(path);
  if (!key.empty()) return key;
  // The new record lives only in memory and reaches index.json at the next SaveIndex, even if this
  // backup then fails.
  key = GenerateUuidString();
  BackupRecord record;
  record.guid = key;
  record.originalFilePath = path;
  m_records[key] = record;
  return key;
}

bool BackupManager::BackupDocument(const std::string& path) {
  std::lock_guard<std::mutex> lock(m_lock);
  return BackupDocumentLocked(path);
}

bool BackupManager::DocumentChangedSinceLatestBackup(const std::string& path,
                                                     const BackupRecord& record,
                                                     const std::string& latest) {
  // Every uncertain case counts as changed: no backups yet, an undated newest name, or a write
  // time that cannot be read.
  if (record.backupFiles.empty()) return true;
  DateTime newest;
  try {
    newest = DateTime::Parse(PathBaseName(record.backupFiles.back().fileName));
  } catch (const std::logic_error&) {
    return true;
  }
  DateTime modified;
  try {
    modified = LocalModificationTime(path);
  } catch (const std::filesystem::filesystem_error&) {
    return true;
  }
  // A write in the same second as the newest backup or later counts as changed without reading
  // either file. With the newest at 10:20:05 and a write at 10:20:05 the result is true. Only an
  // older write leads to a content compare with the latest copy.
  if (!(Fields(modified) < Fields(newest))) return true;
  return !g_fileSystem->FilesEqual(path, latest);
}

bool BackupManager::BackupDocumentLocked(const std::string& path) {
  if (!g_fileSystem->Exists(path)) return false;
  const std::string key = DocumentKeyFor(path);
  BackupRecord& record = m_records[key];
  const std::string latest = LatestCopyPath(key);
  if (!DocumentChangedSinceLatestBackup(path, record, latest)) return false;
  if (!IndexedArchive::IsValidDocument(path)) return false;

  // The document may be saved again at any moment. The backup file and the
  // latest copy come from one snapshot of it: attachments of a save in
  // between would otherwise reach the latest copy and no backup file, and
  // later increments would leave them out for good.
  const std::string snapshot =
      BackupFilePath(key, "snapshot-" + GenerateUuidString() + "." + kBackupExtension);
  // Removes a leftover file, and a missing one is no error.
  const auto discard = [](const std::string& file) {
    if (g_fileSystem->Exists(file)) g_fileSystem->RemoveItem(file);
  };
  // A torn file must never become the latest copy that later increments are
  // measured against.
  if (MakeFullBackup(path, snapshot).backupType == BackupType::None ||
      !IndexedArchive::IsValidDocument(snapshot)) {
    discard(snapshot);
    return false;
  }

  const std::string temporary = TemporaryBackupPath(key);
  // A damaged latest copy would stop every later increment: start afresh.
  BackupFileEntry entry = IndexedArchive::IsValidDocument(latest)
                              ? MakeIncrementalBackup(latest, snapshot, temporary)
                              : MakeFullBackup(snapshot, temporary);
  // Named by the clock and the kind actually made, which is Full when the latest copy was damaged.
  const std::string final = NewBackupFilePath(key, entry.backupType);
  // A second backup of the same kind within one second would take the name,
  // and the place, of a file that an entry already names.
  if (entry.backupType == BackupType::None || g_fileSystem->Exists(final) ||
      !g_fileSystem->MoveItem(temporary, final)) {
    discard(temporary);
    discard(snapshot);
    return false;
  }
  // The entry takes its final name only after the move, so no entry names the temporary file.
  entry.fileName = PathFileName(final);
  record.backupFiles.push_back(entry);
  // If the snapshot cannot replace the latest copy, it is dropped and the previous latest copy
  // stays, while the new entry is still recorded.
  if (!g_fileSystem->MoveItem(snapshot, latest)) discard(snapshot);
  // Size and date describe the latest copy as it is on disk now.
  record.latestBackupFileSize = static_cast<std::int64_t>(g_fileSystem->FileSize(latest));
  record.latestBackupDate = DateTime::Format(m_clock());
  SaveIndex();
  return true;
}

void BackupManager::LoadIndex() {
  m_records.clear();
  bool ok = false;
  const std::string text = g_fileSystem->ReadTextFile(IndexPath(), &ok);
  // m_records stays empty when the file cannot be read.
  if (ok) m_records = ParseBackupIndex(text);
}

void BackupManager::SaveIndex() { g_fileSystem->WriteTextFile(IndexPath(), FormatBackupIndex(m_records)); }

Json::Value BackupManager::ToJson() {
  std::lock_guard<std::mutex> lock(m_lock);
  return ToJsonLocked();
}

// ToJson calls this with m_lock held, and the JSON keys are the record keys.
Json::Value BackupManager::ToJsonLocked() const {
  Json::Value root(Json::objectValue);
  for (const auto& [key, record] : m_records) root[key] = record.ToJson();
  return root;
}

void BackupManager::RemoveBackupFile(const std::string& key, const std::string& fileName) {
  // Removes nothing unless the key passes IsBackupKey and the name passes IsPlainFileName.
  if (IsBackupKey(key) && IsPlainFileName(fileName)) g_fileSystem->RemoveItem(BackupFilePath(key, fileName));
}

void BackupManager::RemoveDocumentFolder(const std::string& key) {
  if (IsBackupKey(key)) g_fileSystem->RemoveDirectoryRecursively(DocumentFolder(key));
}
