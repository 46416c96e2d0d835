// Automatic backups of saved documents.
//
// Saved documents are remembered and, at most once a minute, queued for the
// manager's own worker thread, which copies each into the backup store,
// thins old backups and rewrites the backup index. The store at the backup
// location L holds "index.json" and one folder per document key with
// "latest.vexaBk" (a full copy as of the newest backup) and dated backup
// files: date + ".full|partial|increment.vexaBk".
//
// One mutex guards the pending and request queues, the flags, the record map
// and the backup files under L. Every public operation that needs it takes it
// itself; the private ones marked "lock held" expect the caller to hold it.
// The special-backup operations touch only the special-backup folder and
// take no lock.
#ifndef STORAGE_BACKUP_MANAGER_H_
#define STORAGE_BACKUP_MANAGER_H_

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>

#include <json/value.h>

#include "platform/date_time.h"
#include "storage/backup_record.h"

class BackupManager {
 public:
  // The local time that dates backups and ages them.
  using Clock = std::function<DateTime()>;
  using Period = std::chrono::steady_clock::duration;

  // Loads the index and starts the worker; both folders exist already. Saved
  // documents are queued for backup once every period. Throws
  // std::system_error when the thread cannot be started.
  BackupManager(const std::string& backupLocation, const std::string& specialBackupFolder,
                bool enabled, Clock clock = DateTime::Now, Period period = std::chrono::minutes(1));
  // Shutdown, then frees everything.
  ~BackupManager();
  BackupManager(const BackupManager&) = delete;
  BackupManager& operator=(const BackupManager&) = delete;

  // Remembers a saved ".vexa" document for the next queueing; other paths
  // and files that are not valid documents are ignored.
  void NotifyDocumentSaved(const std::string& path);
  // Switches automatic backups on or off; switching on wakes the worker.
  void SetEnabled(bool enabled);
  // The orderly end: stops the worker after it has backed up, when enabled,
  // every document still pending or requested, and waits for it. Meant for
  // the end of the process, so no backup is cut off half written; later
  // calls do nothing.
  void Shutdown();

  // Paths in the store.
  std::string IndexPath() const;
  std::string DocumentFolder(const std::string& key) const;
  std::string BackupFilePath(const std::string& key, const std::string& fileName) const;
  std::string LatestCopyPath(const std::string& key) const;
  std::string TemporaryBackupPath(const std::string& key) const;
  std::string NewBackupFilePath(const std::string& key, BackupType kind) const;
  // As NewBackupFilePath, dated by the date in fileName instead of now.
  std::string BackupFilePathForDate(const std::string& key, const std::string& fileName,
                                    BackupType kind) const;

  // Backs the document up when it changed since its newest backup; true
  // when a backup file was added. The record is left as it was when no
  // backup was made, including on any failure.
  bool BackupDocument(const std::string& path);
  // All records as in "index.json".
  Json::Value ToJson();

  // Restores the named backup of the document (an entry's file name, or
  // "latest.vexaBk") to destination, replacing it only when the whole
  // document could be written.
  bool RestoreBackup(const std::string& document, const std::string& name,
                     const std::string& destination);
  // Removes the document's backups and record; true when it had a record.
  bool DeleteAllBackupsForFile(const std::string& document);
  // Removes the document's backup entries but not its latest copy; true when
  // it had a record.
  bool DeleteAllButLatestBackupForFile(const std::string& document);

  // A path in the special-backup folder for the document: its file name, or
  // with " 2", " 3"... before the extension, the first that is free or (with
  // reuse) holds the document's bytes already.
  std::string SpecialBackupPath(const std::string& document, bool reuse) const;
  // Copies the document there unless an equal copy is there already.
  bool MakeSpecialBackup(const std::string& document);

 private:
  // Reaches the retention steps, which otherwise run only on the worker.
  friend class BackupManagerTestPeer;

  void Run();
  void ScheduleNextRun();
  void QueuePendingDocuments();
  void MovePendingToRequests();  // lock held
  void ProcessRequests();
  // Purge, thin and save the index (lock held); one record's failure does
  // not stop the others.
  void MaintainRecords();
  bool BackupDocumentLocked(const std::string& path);
  bool DocumentChangedSinceLatestBackup(const std::string& path, const BackupRecord& record,
                                        const std::string& latest);
  Json::Value ToJsonLocked() const;
  // The key of the document's record; "" when none (lock held).
  std::string FindDocumentKey(const std::string& path) const;
  // The key of the document's record, made with a new key when none (lock held).
  std::string DocumentKeyFor(const std::string& path);
  // Replaces the records with those of "index.json" (lock held).
  void LoadIndex();
  // Writes the records to "index.json" (lock held).
  void SaveIndex();

  // Retention (lock held). A record whose path is not a ".vexa" document is
  // purged with its folder (true); the caller erases it.
  bool PurgeIfNotDocument(const BackupRecord& record);
  std::map<int, bool> SelectBackupsToKeep(const BackupRecord& record) const;
  // Drops the entries retention does not keep, after rolling what a kept
  // entry needs for a restore forward into it.
  void ThinBackups(BackupRecord& record);
  // Removes a file or folder of the store only when it lies in a document's
  // folder under the backup location.
  void RemoveBackupFile(const std::string& key, const std::string& fileName);
  void RemoveDocumentFolder(const std::string& key);

  Period m_period;
  bool m_enabled;
  bool m_stop = false;
  std::string m_backupLocation;
  std::string m_specialBackupFolder;
  std::set<std::string> m_pending;
  BackupRecordMap m_records;
  std::deque<std::string> m_requests;
  std::thread m_worker;
  std::condition_variable m_wake;
  std::mutex m_lock;
  std::chrono::steady_clock::time_point m_nextRun;
  Clock m_clock;
  bool m_shutDown = false;
};

#endif  // STORAGE_BACKUP_MANAGER_H_
