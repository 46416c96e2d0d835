// The Scrivener manager for web-app editors before 3.2.0: the older
// representation, written back whenever Scrivener has the project closed,
// without a watcher, a change check or a log.
#ifndef VX_SCRIVENER_LEGACY_SCRIVENER_MANAGER_H_
#define VX_SCRIVENER_LEGACY_SCRIVENER_MANAGER_H_

#include <functional>
#include <string>

#include "scrivener/scrivener_manager_interface.h"

namespace vexatimeline {

// The ScrivenerManagerInterface for one project, whose path is fixed at construction. It cannot be
// copied, and update callbacks capture this.
class LegacyScrivenerManager : public ScrivenerManagerInterface {
 public:
  explicit LegacyScrivenerManager(const std::string& projectPath);
  LegacyScrivenerManager(const LegacyScrivenerManager&) = delete;
  LegacyScrivenerManager& operator=(const LegacyScrivenerManager&) = delete;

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
  // Does nothing: the older sync keeps no log.
  void Log(const std::string& text) override;

 private:
  void UpdateUnlockedProject(const std::string& representation, const std::string& ignoredIds,
                             const std::string& narrativeFolderId, const std::string& changedContentIds,
                             bool reopenAfter, std::function<void(const std::string&)> onComplete);
  // Used with "close" (waiting) before a write and "open" (not waiting) after it.
  bool RunScrivenerAction(const std::string& action, bool wait);
  bool FindScrivenerExecutable();

  // The flag from the last ReadProject call; false before any read and after a read that never
  // loaded the binder file.
  bool _isScrivener2;
  const std::string _projectPath;
  // Filled once by FindScrivenerExecutable; empty while no executable has been found.
  std::wstring _defaultAppPath;
  // Passed to every Scrivener action next to the default path.
  std::wstring _lockFileAppPath;
  // The bringToFront from the last update, run just before the project is reopened.
  std::function<void()> _bringToFront;
};

}  // namespace vexatimeline

#endif  // VX_SCRIVENER_LEGACY_SCRIVENER_MANAGER_H_
