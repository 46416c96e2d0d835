// The Scrivener manager for web-app editors from 3.2.0 on: the hashed
// representation, a write-back refused when the project changed on disk
// since the web application read it, a watcher that reports changes of the
// project folder, and "sync.log".
#ifndef VX_SCRIVENER_SCRIVENER_MANAGER_H_
#define VX_SCRIVENER_SCRIVENER_MANAGER_H_

#include <windows.h>

#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include "platform/win_scoped_handle.h"
#include "scrivener/scrivener_manager_interface.h"

namespace vexatimeline {

class ScrivenerManager : public ScrivenerManagerInterface {
 public:
  // Finds the registered Scrivener and starts watching the folder of the
  // project's ".scrivx" file: changes from here on are reported once the
  // reload callback is set. Throws std::system_error when the watcher cannot
  // be set up.
  explicit ScrivenerManager(const std::string& projectPath);
  // Stops the watcher at once (it waits on a stop event) and joins it; a
  // reload callback that is running is waited for, so the callback must not
  // wait for the thread that deletes the manager.
  ~ScrivenerManager() override;
  ScrivenerManager(const ScrivenerManager&) = delete;
  ScrivenerManager& operator=(const ScrivenerManager&) = delete;

  std::string GetProjectPath() override;
  bool IsScrivener2() override;
  std::string ReadProject() override;
  void UpdateProjectWithRepresentation(const std::string& representation, const std::string& ignoredIds,
                                       const std::string& narrativeFolderId,
                                       const std::string& changedContentIds,
                                       std::function<void(const std::string&)> onComplete,
                                       std::function<void()> bringToFront,
                                       std::function<bool(const std::string&, const std::string&)> askRetry,
                                       std::function<bool(const std::string&, const std::string&)> askYesNo) override;
  void Log(const std::string& text) override;

  // Called when the project folder changed on disk, 250 ms after the last
  // change of a burst, on the watcher thread; and on the calling thread after
  // a write-back refused because the project had changed. The first call
  // starts the watcher thread, which reports changes made since
  // construction. The callback runs with no lock of the manager held.
  // Throws std::system_error when the watcher thread cannot be started.
  void SetReloadCallback(std::function<void()> callback);

 private:
  void UpdateUnlockedProject(const std::string& representation, const std::string& ignoredIds,
                             const std::string& narrativeFolderId, const std::string& changedContentIds,
                             bool reopenAfter, std::function<void(const std::string&)> onComplete);
  bool ReopenScrivenerProject();
  bool RunScrivenerAction(const std::string& action, bool wait);
  bool FindScrivenerExecutable();
  void WatchProjectFolder();
  std::function<void()> ReloadCallback();
  // The ".scrivx" file's last write in seconds plus 1000; 0 when it cannot
  // be read (the project moved or vanished).
  std::uint64_t ProjectFileDate();

  bool _isScrivener2;
  const std::string _projectPath;
  std::wstring _defaultAppPath;
  std::wstring _lockFileAppPath;
  std::function<void()> _bringToFront;
  std::uint32_t _lastSyncModifiedMs;
  std::string _lastReadHash;
  // Set by the destructor so that the watcher's wait ends at once.
  VXWINScopedHandle _stopEvent;
  // Invalid when the project has no ".scrivx" or its folder cannot be watched.
  VXWINScopedChangeNotification _folderChange;
  std::thread _watcherThread;
  std::mutex _reloadCallbackMutex;
  std::function<void()> _reloadCallback;
};

// The "lastReadHash" member of the representation text; empty when the text
// does not parse or has none.
std::string ReadLastReadHash(const std::string& text);

}  // namespace vexatimeline

#endif  // VX_SCRIVENER_SCRIVENER_MANAGER_H_
