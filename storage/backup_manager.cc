/*
 * Runs the backup manager's worker thread and its queues. Saves go into a pending set. When the
 * period elapses, or at Shutdown, the set is moved into the request deque. The worker pops
 * requests one at a time and backs each one up, then, holding the lock, purges, thins and saves
 * the index. It then waits for the next period or a wake-up. Every step runs inside RunGuarded, so
 * an exception is logged and the worker carries on with the next step.
 */
#include "storage/backup_manager.h"

#include <exception>
#include <utility>

#include "platform/diagnostics.h"
#include "platform/text_utilities.h"
#include "storage/document_layout.h"
#include "storage/indexed_archive.h"

namespace {

// The worker lives as long as the process: a failure in one backup is
// logged and the next one goes ahead.
template <typename Step>
void RunGuarded(const char* what, const std::string& subject, Step step) {
  try {
    step();
  } catch (const std::exception& error) {
    // The line reads "Backup: <what> <subject> failed: <reason>"; the exception goes no further
    // than this step.
    LogLine(std::string("Backup: ") + what + " " + subject + " failed: " + error.what());
  } catch (...) {
    LogLine(std::string("Backup: ") + what + " " + subject + " failed");
  }
}

}  // namespace

BackupManager::BackupManager(const std::string& backupLocation,
                             const std::string& specialBackupFolder, bool enabled, Clock clock,
                             Period period)
    : m_period(period),
      m_enabled(enabled),
      m_backupLocation(backupLocation),
      m_specialBackupFolder(specialBackupFolder),
      m_clock(std::move(clock)) {
  LoadIndex();
  ScheduleNextRun();
  m_worker = std::thread(&BackupManager::Run, this);
}

BackupManager::~BackupManager() { Shutdown(); }

void BackupManager::Shutdown() {
  {
    // One step: a worker that saw the stop before the pending documents
    // were queued would end without backing them up.
    std::lock_guard<std::mutex> lock(m_lock);
    // A repeated call returns here without a second join.
    if (m_shutDown) return;
    m_shutDown = true;
    m_stop = true;
    MovePendingToRequests();
    m_wake.notify_all();
  }
  m_worker.join();
}

void BackupManager::NotifyDocumentSaved(const std::string& path) {
  // A path with no dot is rejected before PathExtension is called; the extension must equal
  // kDocumentExtension exactly.
  if (path.find('.') == std::string::npos || PathExtension(path) != kDocumentExtension) return;
  if (!IndexedArchive::IsValidDocument(path)) return;
  std::lock_guard<std::mutex> lock(m_lock);
  // A set, so several saves of one path before the next queueing give a single request.
  m_pending.insert(path);
}

void BackupManager::SetEnabled(bool enabled) {
  std::lock_guard<std::mutex> lock(m_lock);
  if (m_enabled == enabled) return;
  m_enabled = enabled;
  // Only switching on notifies; the worker sees a switch-off on its next pass.
  if (enabled) m_wake.notify_all();
}

void BackupManager::ScheduleNextRun() {
  m_nextRun = std::chrono::steady_clock::now() + m_period;
}

void BackupManager::QueuePendingDocuments() {
  std::lock_guard<std::mutex> lock(m_lock);
  MovePendingToRequests();
}

void BackupManager::MovePendingToRequests() {
  m_requests.insert(m_requests.end(), m_pending.begin(), m_pending.end());
  m_pending.clear();
}

void BackupManager::ProcessRequests() {
  for (;;) {
    std::string path;
    {
      std::lock_guard<std::mutex> lock(m_lock);
      if (m_requests.empty()) return;
      // The lock is released before the backup runs, because BackupDocument takes it itself.
      path = std::move(m_requests.front());
      m_requests.pop_front();
    }
    RunGuarded("backup of", path, [&] { BackupDocument(path); });
  }
}

void BackupManager::MaintainRecords() {
  for (auto it = m_records.begin(); it != m_records.end();) {
    bool purged = false;
    RunGuarded("purge of", it->first, [&] { purged = PurgeIfNotDocument(it->second); });
    // erase returns the following iterator; a purge that threw leaves purged false and keeps the
    // record.
    it = purged ? m_records.erase(it) : std::next(it);
  }
  for (auto& [key, record] : m_records) {
    RunGuarded("thinning of", key, [&, &record = record] { ThinBackups(record); });
  }
  RunGuarded("writing of", IndexPath(), [&] { SaveIndex(); });
}

void BackupManager::Run() {
  for (;;) {
    bool stop = false;
    bool enabled = false;
    {
      std::lock_guard<std::mutex> lock(m_lock);
      stop = m_stop;
      enabled = m_enabled;
    }
    // On stop, the requests Shutdown queued are backed up only when enabled; otherwise they are
    // dropped.
    if (stop) {
      if (enabled) ProcessRequests();
      return;
    }
    if (enabled) {
      // Pending saves are queued only once the period has passed, so several saves within one
      // period give one backup of the last version.
      if (m_nextRun < std::chrono::steady_clock::now()) {
        QueuePendingDocuments();
        ScheduleNextRun();
      }
      ProcessRequests();
      std::unique_lock<std::mutex> lock(m_lock);
      MaintainRecords();
      // m_stop is checked under the lock, so a Shutdown that came earlier is not missed; the wait
      // ends at m_nextRun or on a notify from SetEnabled or Shutdown.
      if (!m_stop) m_wake.wait_until(lock, m_nextRun);
    } else {
      std::unique_lock<std::mutex> lock(m_lock);
      // The predicate covers spurious wake-ups and a notify sent before this wait began.
      m_wake.wait(lock, [this] { return m_enabled || m_stop; });
    }
  }
}
