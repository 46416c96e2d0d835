#include <set>
#include <stdexcept>
#include <vector>

#include "platform/file_system_delegate.h"
#include "platform/identifiers.h"
#include "platform/text_utilities.h"
#include "storage/backup_archives.h"
#include "storage/backup_manager.h"
#include "storage/backup_retention.h"
#include "storage/document_layout.h"

bool BackupManager::PurgeIfNotDocument(const BackupRecord& record) {
  const std::string& path = record.originalFilePath;
  if (path.find('.') != std::string::npos && PathExtension(path) == kDocumentExtension) return false;
  RemoveDocumentFolder(record.guid);
  return true;
}

std::map<int, bool> BackupManager::SelectBackupsToKeep(const BackupRecord& record) const {
  return ::SelectBackupsToKeep(record.backupFiles, m_clock());
}

void BackupManager::ThinBackups(BackupRecord& record) {
  const std::string& key = record.guid;
  std::map<int, bool> keep = SelectBackupsToKeep(record);
  bool dropsAny = false;
  for (const auto& [index, kept] : keep) dropsAny = dropsAny || !kept;
  if (!dropsAny) return;

  // Roll dropped backups that carry attachments or a whole document forward
  // into the next survivor, so that every survivor stays restorable.
  std::vector<BackupFileEntry>& entries = record.backupFiles;
  int previous = -1;
  for (int h = 0; h < static_cast<int>(entries.size()); ++h) {
    if (!keep[h]) continue;
    BackupFileEntry& survivor = entries[h];
    if (survivor.backupType == BackupType::Full) {
      previous = h;
      continue;
    }
    std::vector<int> chain;
    for (int j = previous + 1; j < h; ++j) {
      if (entries[j].backupType != BackupType::Increment) chain.push_back(j);
    }
    chain.push_back(h);
    BackupType merged = survivor.backupType;
    for (const int j : chain) {
      if (entries[j].backupType == BackupType::Full) {
        merged = BackupType::Full;
      } else if (entries[j].backupType == BackupType::Partial && merged == BackupType::Increment) {
        merged = BackupType::Partial;
      }
    }
    if (chain.size() >= 2) {
      bool rolled = false;
      std::vector<std::string> paths;
      for (const int j : chain) paths.push_back(BackupFilePath(key, entries[j].fileName));
      const std::string folder = BackupFilePath(key, "rollForward" + GenerateUuidString());
      const std::string output = BackupFilePath(key, GenerateUuidString());
      try {
        const std::string target = BackupFilePathForDate(key, survivor.fileName, merged);
        if (MergeBackupChain(paths, folder, output)) {
          // The merged file takes its place before the old one goes, so the
          // entry never names a missing file.
          if (g_fileSystem->MoveItem(output, target)) {
            if (target != paths.back()) g_fileSystem->RemoveItem(paths.back());
            survivor = BackupFileEntry{PathFileName(target),
                                       static_cast<std::int64_t>(g_fileSystem->FileSize(target)),
                                       merged};
            rolled = true;
          } else {
            g_fileSystem->RemoveItem(output);
          }
        }
      } catch (const std::logic_error&) {
        rolled = false;
      }
      // Without the merge the survivor still needs the dropped members for a
      // restore: they stay until a later pass merges them.
      if (!rolled) {
        for (const int j : chain) keep[j] = true;
      }
    }
    previous = h;
  }

  // A merge dated like a dropped member of its chain (two backups within one
  // second) has taken that member's file name: the file is the survivor's now.
  std::set<std::string> keptFiles;
  for (int i = 0; i < static_cast<int>(entries.size()); ++i) {
    if (keep[i]) keptFiles.insert(entries[i].fileName);
  }
  for (int i = static_cast<int>(entries.size()) - 1; i >= 0; --i) {
    if (keep[i]) continue;
    if (keptFiles.count(entries[i].fileName) == 0) RemoveBackupFile(key, entries[i].fileName);
    entries.erase(entries.begin() + i);
  }
}
