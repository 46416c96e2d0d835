/*
 * Restores, deletes and copies aside a document's backups. Each operation except the special
 * copies runs under m_lock and finds the record by the document's original path. A restore either
 * copies one file to the destination, or merges a chain of backup files into a temporary file and
 * copies that. Special backups go into m_specialBackupFolder under the document's own name,
 * numbered when that name is taken.
 */
#include <vector>

#include "platform/file_replace.h"
#include "platform/file_system_delegate.h"
#include "platform/identifiers.h"
#include "platform/text_utilities.h"
#include "storage/backup_archives.h"
#include "storage/backup_manager.h"

bool BackupManager::RestoreBackup(const std::string& document, const std::string& name,
                                  const std::string& destination) {
  std::lock_guard<std::mutex> lock(m_lock);
  const BackupRecord* found = FindRecordByOriginalPath(m_records, document);
  if (found == nullptr) return false;
  const std::string key = found->guid;
  const std::string path = BackupFilePath(key, name);
  // The destination may be an existing document: it is replaced only once
  // the whole restored document has been written beside it.
  if (path == LatestCopyPath(key)) return ReplaceFileWithCopy(path, destination);

  const BackupRecord* record = FindRecordByGuid(m_records, key);
  if (record == nullptr || record->backupFiles.empty()) return false;
  const std::vector<BackupFileEntry>& entries = record->backupFiles;
  int requested = -1;
  // The first entry with this name wins, and the loop stops as soon as requested is set.
  for (int i = 0; i < static_cast<int>(entries.size()) && requested < 0; ++i) {
    if (entries[i].fileName == name) requested = i;
  }
  if (requested < 0) return false;
  int full = requested;
  while (full >= 0 && entries[full].backupType != BackupType::Full) --full;
  if (full < 0) return false;
  if (full == requested) return ReplaceFileWithCopy(path, destination);

  // Increment entries between the Full and the request are left out and only Partial ones join.
  // For [Full a, Increment b, Partial c, Increment d], restoring d merges a, c, d.
  std::vector<std::string> chain{BackupFilePath(key, entries[full].fileName)};
  for (int i = full + 1; i < requested; ++i) {
    if (entries[i].backupType == BackupType::Partial) chain.push_back(BackupFilePath(key, entries[i].fileName));
  }
  chain.push_back(path);
  const std::string unique = GenerateUuidString();
  const std::string folder = BackupFilePath(key, "cache_" + unique);
  const std::string merged = BackupFilePath(key, "cache_" + unique + ".restore");
  const bool restored =
      MergeBackupChain(chain, folder, merged) && ReplaceFileWithCopy(merged, destination);
  // The merged file is removed whether or not the copy to the destination succeeded.
  g_fileSystem->RemoveItem(merged);
  return restored;
}

bool BackupManager::DeleteAllBackupsForFile(const std::string& document) {
  std::lock_guard<std::mutex> lock(m_lock);
  const BackupRecord* record = FindRecordByOriginalPath(m_records, document);
  if (record == nullptr) return false;
  const std::string key = record->guid;
  // The whole folder goes, latest copy included, and the record is forgotten, so the next backup
  // of this path gets a new key.
  RemoveDocumentFolder(key);
  m_records.erase(key);
  SaveIndex();
  return true;
}

bool BackupManager::DeleteAllButLatestBackupForFile(const std::string& document) {
  std::lock_guard<std::mutex> lock(m_lock);
  const BackupRecord* found = FindRecordByOriginalPath(m_records, document);
  if (found == nullptr) return false;
  BackupRecord* record = FindRecordByGuid(m_records, found->guid);
  if (record == nullptr) return false;
  // The latest copy is not among backupFiles, so it stays on disk. The record also stays, now with
  // no backup files.
  for (const BackupFileEntry& entry : record->backupFiles) RemoveBackupFile(record->guid, entry.fileName);
  record->backupFiles.clear();
  SaveIndex();
  return true;
}

std::string BackupManager::SpecialBackupPath(const std::string& document, bool reuse) const {
  const std::string base = PathBaseName(document);
  const bool hasExtension = document.find('.') != std::string::npos;
  const std::string extension = PathExtension(document);
  // With n = 1 the name is plain, then "base 2", "base 3" and so on. The loop ends only at a free
  // name or, with reuse, at a copy equal to the document.
  for (int n = 1;; ++n) {
    std::string name = base;
    if (n >= 2) name += " " + std::to_string(n);
    if (hasExtension) name += "." + extension;
    const std::string candidate = JoinPath(m_specialBackupFolder, name);
    if (!g_fileSystem->Exists(candidate)) return candidate;
    if (reuse && g_fileSystem->FilesEqual(candidate, document)) return candidate;
  }
}

bool BackupManager::MakeSpecialBackup(const std::string& document) {
  const std::string candidate = SpecialBackupPath(document, true);
  // An existing equal copy counts as done, so repeated calls do not pile up numbered duplicates.
  if (g_fileSystem->FilesEqual(candidate, document)) return true;
  return g_fileSystem->CopyFile(document, candidate);
}
