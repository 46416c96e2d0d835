/*
 * Reads a Scrivener project into its representation text and writes the web application's
 * representation back, refusing the write when the project changed on disk since the last read.
 * ReadProject remembers the text's "lastReadHash", the Scrivener 2 flag and the ".scrivx" date.
 * UpdateProjectWithRepresentation first waits until Scrivener has let go of the project, then
 * UpdateUnlockedProject compares hashes and either writes or refuses and asks for a reload.
 * Separately, the first SetReloadCallback starts a watcher thread that debounces folder changes
 * into reload calls. The thread and the callers share only the stop event and the mutex-guarded
 * reload callback.
 */
#include "scrivener/scrivener_manager.h"

#include <exception>
#include <system_error>
#include <utility>

#include <json/reader.h>
#include <json/value.h>

#include "platform/encoding_utilities.h"
#include "platform/file_system_delegate.h"
#include "platform/text_utilities.h"
#include "scrivener/project_file.h"
#include "scrivener/project_lock_wait.h"
#include "scrivener/project_representation.h"
#include "scrivener/project_writer.h"
#include "scrivener/scrivener_application.h"
#include "scrivener/sync_log.h"

namespace vexatimeline {

namespace {

// The package's top level only: Scrivener rewrites the ".scrivx" there.
constexpr DWORD kWatchedChanges =
    FILE_NOTIFY_CHANGE_FILE_NAME | FILE_NOTIFY_CHANGE_SIZE | FILE_NOTIFY_CHANGE_LAST_WRITE;
// Each folder change restarts this wait, so a burst is reported once, 250 ms after its last
// change: changes at 0 and 100 ms give one reload at about 350 ms.
constexpr DWORD kDebounceMs = 250;
// When no change is pending, a timeout only loops back to re-arm and wait again; it never calls
// the callback.
constexpr DWORD kIdleWaitMs = 5000;

// A hash shorter than five characters, or an empty one, is logged whole, since substr stops at the
// string's end.
std::string HashPrefix(const std::string& hash) { return hash.substr(0, 5); }

}  // namespace

// Any parse failure, non-object root, missing member or non-string member yields an empty string
// rather than an error, and so does an exception from the parser.
std::string ReadLastReadHash(const std::string& text) {
  Json::Value root;
  try {
    if (!Json::Reader().parse(text, root) || !root.isObject()) return std::string();
    const Json::Value& hash = root["lastReadHash"];
    return hash.isString() ? hash.asString() : std::string();
  } catch (const std::exception&) {
    return std::string();
  }
}

ScrivenerManager::ScrivenerManager(const std::string& projectPath)
    : _isScrivener2(false), _projectPath(projectPath), _lastSyncModifiedMs(0) {
  // The result is ignored; a failed lookup leaves _defaultAppPath empty, so Scrivener can then not
  // be started.
  FindScrivenerExecutable();
  const std::string projectFile = FindScrivenerProjectFile(_projectPath);
  // A manual-reset event, so once set it stays signalled and is seen both by the watcher's wait
  // and by its later check of the stop event alone.
  _stopEvent.Reset(CreateEventW(nullptr, TRUE, FALSE, nullptr));
  if (!_stopEvent.IsValid()) {
    // Thrown before the folder watch exists, so no notification handle is left open.
    throw std::system_error(static_cast<int>(GetLastError()), std::system_category(), "CreateEventW");
  }
  // Set up here rather than on the watcher thread: a change made from now on
  // stays signalled until the watcher runs.
  if (!projectFile.empty()) {
    // Watches only the folder holding the ".scrivx", not its subfolders (FALSE); on failure
    // _folderChange stays invalid and SetReloadCallback starts no thread.
    _folderChange.Reset(
        FindFirstChangeNotificationW(Utf8ToWide(PathParent(projectFile)).c_str(), FALSE, kWatchedChanges));
  }
}

// The event must be set before the join: the watcher only leaves its loop on the stop event or a
// failure, so joining without it would block.
ScrivenerManager::~ScrivenerManager() {
  SetEvent(_stopEvent.Get());
  if (_watcherThread.joinable()) _watcherThread.join();
}

std::string ScrivenerManager::GetProjectPath() { return _projectPath; }

bool ScrivenerManager::IsScrivener2() { return _isScrivener2; }

// The lock is held while the thread starts, so the watcher's first ReloadCallback waits until the
// new callback is in place. Only the first call with a valid watch starts the thread; later calls
// only replace the callback.
void ScrivenerManager::SetReloadCallback(std::function<void()> callback) {
  std::lock_guard<std::mutex> lock(_reloadCallbackMutex);
  _reloadCallback = std::move(callback);
  if (_folderChange.IsValid() && !_watcherThread.joinable()) {
    _watcherThread = std::thread(&ScrivenerManager::WatchProjectFolder, this);
  }
}

// Hands out a copy so the caller runs the callback with the mutex released; a callback may
// therefore call SetReloadCallback without deadlocking.
std::function<void()> ScrivenerManager::ReloadCallback() {
  std::lock_guard<std::mutex> lock(_reloadCallbackMutex);
  return _reloadCallback;
}

std::uint64_t ScrivenerManager::ProjectFileDate() {
  const std::string projectFile = FindScrivenerProjectFile(_projectPath);
  if (projectFile.empty()) return 0;
  try {
    // LastWriteTime throwing, for example for a deleted file, is reported as 0 like a missing
    // project.
    return static_cast<std::uint64_t>(g_fileSystem->LastWriteTime(projectFile)) + 1000;
  } catch (const std::exception&) {
    return 0;
  }
}

std::string ScrivenerManager::ReadProject() {
  bool isScrivener2 = false;
  const std::string text = ReadProjectRepresentationText(_projectPath, isScrivener2);
  _isScrivener2 = isScrivener2;
  // Stored narrowed to 32 bits; the comparison in UpdateUnlockedProject widens it back to 64.
  _lastSyncModifiedMs = static_cast<std::uint32_t>(ProjectFileDate());
  // This hash is what UpdateUnlockedProject later expects the incoming representation to carry.
  _lastReadHash = ReadLastReadHash(text);
  Log("ScrivenerManager::ReadProject(): Read project, updated _lastReadHash = " + HashPrefix(_lastReadHash) +
      ", _lastSyncModifiedMs = " + std::to_string(_lastSyncModifiedMs));
  return text;
}

void ScrivenerManager::UpdateProjectWithRepresentation(
    const std::string& representation, const std::string& ignoredIds, const std::string& narrativeFolderId,
    const std::string& changedContentIds, std::function<void(const std::string&)> onComplete,
    std::function<void()> bringToFront, std::function<bool(const std::string&, const std::string&)> askRetry,
    std::function<bool(const std::string&, const std::string&)> askYesNo) {
  Log("ScrivenerManager::UpdateProjectWithRepresentation(): User has started a Sync");
  // Kept so ReopenScrivenerProject can raise the window whenever the sync re-opens the project.
  _bringToFront = std::move(bringToFront);
  const std::optional<bool> reopenAfter = WaitUntilProjectClosed(
      {_projectPath, _isScrivener2, [this] { return RunScrivenerAction("close", true); }, std::move(askRetry),
       std::move(askYesNo), [this](const std::string& text) { Log(text); }},
      onComplete);
  // No value ends the sync here without onComplete being called in this method, so that path's
  // reply is left to the wait. A value says whether Scrivener was closed for the sync and must be
  // re-opened.
  if (!reopenAfter) return;
  UpdateUnlockedProject(representation, ignoredIds, narrativeFolderId, changedContentIds, *reopenAfter,
                        std::move(onComplete));
}

void ScrivenerManager::UpdateUnlockedProject(const std::string& representation, const std::string& ignoredIds,
                                             const std::string& narrativeFolderId,
                                             const std::string& changedContentIds, bool reopenAfter,
                                             std::function<void(const std::string&)> onComplete) {
  std::string expected = _lastReadHash;
  const std::string incoming = ReadLastReadHash(representation);
  Log("ScrivenerManager::UpdateUnlockedProject(): Current _lastReadHash = " + HashPrefix(expected) +
      ", _lastSyncModifiedMs = " + std::to_string(_lastSyncModifiedMs) +
      ".hash from incoming data: " + HashPrefix(incoming));
  // Only when the incoming hash matches the remembered one is the disk read again; a mismatch at
  // this point skips the read and goes straight to refusing.
  if (incoming == expected) {
    // Read again even when the ".scrivx" kept its date: a synopsis edited in
    // Scrivener lives beside it and does not move that date.
    if (ProjectFileDate() > _lastSyncModifiedMs) {
      Log("ScrivenerManager::UpdateUnlockedProject(): On-disk date changed, reading new hash");
    } else {
      Log("ScrivenerManager::UpdateUnlockedProject(): On-disk date unchanged, reading the hash again");
    }
    bool isScrivener2 = false;
    // The fresh hash is kept in a local only: _lastReadHash and _isScrivener2 keep the values of
    // the last ReadProject.
    expected = ReadLastReadHash(ReadProjectRepresentationText(_projectPath, isScrivener2));
    Log("ScrivenerManager::UpdateUnlockedProject(): diskHash updated to: " + expected);
  }
  // Example: ReadProject saw hash A, a synopsis is then edited so the disk gives B, and the
  // incoming representation still carries A; A equals A, the re-read gives B, and A differs from
  // B, so the write is refused.
  if (incoming != expected) {
    Log("ScrivenerManager::UpdateUnlockedProject(): *** ABORTING SYNC *** - on disk hash does not match last read "
        "value");
    const std::string reply = ScrivenerFailureReply(
        "The Scrivener project was updated on disk. Please review the changes in the Sync Panel and try again.");
    if (reopenAfter) {
      Log("ScrivenerManager::UpdateUnlockedProject(): Re-opening Scrivener project after aborting sync");
      ReopenScrivenerProject();
    }
    onComplete(reply);
    Log("ScrivenerManager::UpdateUnlockedProject(): Informing UI/JS it needs to get updated Scrivener data");
    // Runs on the calling thread after onComplete, so the UI gets the refusal reply before it is
    // asked to reload.
    if (const std::function<void()> reload = ReloadCallback()) reload();
    return;
  }
  Log("ScrivenerManager::UpdateUnlockedProject(): We are up to date, performing sync");
  const std::string reply =
      WriteProjectRepresentation(_projectPath, representation, ignoredIds, narrativeFolderId, changedContentIds);
  // The write comes before the re-open, so Scrivener opens the updated project.
  if (reopenAfter) {
    Log("ScrivenerManager::UpdateUnlockedProject(): Re-opening Scrivener project after successful sync");
    ReopenScrivenerProject();
  }
  onComplete(reply);
}

bool ScrivenerManager::ReopenScrivenerProject() {
  if (_bringToFront) _bringToFront();
  // Not waited for (false): the sync returns while Scrivener is still starting.
  return RunScrivenerAction("open", false);
}

bool ScrivenerManager::RunScrivenerAction(const std::string& action, bool wait) {
  return ::RunScrivenerAction(action, wait, _projectPath, _defaultAppPath, _lockFileAppPath,
                              [this](const std::string& text) { Log(text); });
}

bool ScrivenerManager::FindScrivenerExecutable() {
  // Only searches while no path is cached, so a failed lookup is tried again on the next call.
  if (!_defaultAppPath.empty()) return true;
  _defaultAppPath = ::FindScrivenerExecutable(_projectPath);
  return !_defaultAppPath.empty();
}

void ScrivenerManager::WatchProjectFolder() {
  const HANDLE handles[] = {_stopEvent.Get(), _folderChange.Get()};
  bool debouncing = false;
  while (true) {
    // With several handles signalled, the lowest index is returned, so the stop event wins over a
    // pending change.
    const DWORD result = WaitForMultipleObjects(2, handles, FALSE, debouncing ? kDebounceMs : kIdleWaitMs);
    if (result == WAIT_OBJECT_0 || result == WAIT_FAILED) break;
    if (result == WAIT_OBJECT_0 + 1) {
      Log("ScrivenerManager thread: Detected change in Scrivener folder, beginning debounce");
      debouncing = true;
    } else {
      // A manager being deleted reports nothing more.
      if (WaitForSingleObject(_stopEvent.Get(), 0) == WAIT_OBJECT_0) break;
      if (debouncing) {
        Log("ScrivenerManager thread: Debounced change, notifying UI thread to update");
        if (const std::function<void()> reload = ReloadCallback()) reload();
      }
      // Cleared on every timeout, so an idle timeout after a report does nothing.
      debouncing = false;
    }
    // The notification is re-armed after every wake-up, timeouts included; a failure ends the
    // thread.
    if (!FindNextChangeNotification(_folderChange.Get())) break;
  }
}

void ScrivenerManager::Log(const std::string& text) { WriteSyncLog(text); }

}  // namespace vexatimeline
