/*
 * Serves the older sync for one project. ReadProject returns the legacy representation as compact
 * JSON, or an empty string when it cannot be read, and records the project's Scrivener 2 flag. An
 * update first waits for the project to be closed, passing that flag and a callback that runs
 * Scrivener's "close" action. It then writes the representation, reopens the project if the wait
 * asked for that, and reports the writer's reply through onComplete. _isScrivener2 stays false
 * until ReadProject has run, so a read should come before an update.
 */
#include "scrivener/legacy_scrivener_manager.h"

#include <utility>

#include <json/value.h>
#include <json/writer.h>

#include "platform/diagnostics.h"
#include "scrivener/legacy_representation.h"
#include "scrivener/project_lock_wait.h"
#include "scrivener/project_writer.h"
#include "scrivener/scrivener_application.h"

namespace vexatimeline {

namespace {

// The older sync keeps no log, but a refused lock-file application is still
// worth a diagnostic line.
void PrintDiagnostic(const std::string& text) { LogLine(text); }

// Handed to WaitUntilProjectClosed as its text callback, so nothing it reports is printed.
void Silent(const std::string&) {}

}  // namespace

// Looks for the executable at once; an empty _defaultAppPath means none was found, and the result
// is not checked here.
LegacyScrivenerManager::LegacyScrivenerManager(const std::string& projectPath)
    : _isScrivener2(false), _projectPath(projectPath) {
  FindScrivenerExecutable();
}

std::string LegacyScrivenerManager::GetProjectPath() { return _projectPath; }

bool LegacyScrivenerManager::IsScrivener2() { return _isScrivener2; }

// The flag is overwritten on every read, even a failed one. It stays false when the binder file
// never loaded, because the local starts false.
std::string LegacyScrivenerManager::ReadProject() {
  bool isScrivener2 = false;
  const Json::Value representation = ReadLegacyRepresentation(_projectPath, isScrivener2);
  _isScrivener2 = isScrivener2;
  if (representation.isNull()) return std::string();
  return Json::FastWriter().write(representation);
}

// bringToFront is kept in a member because it is only run later, when the project is reopened
// after the write.
void LegacyScrivenerManager::UpdateProjectWithRepresentation(
    const std::string& representation, const std::string& ignoredIds, const std::string& narrativeFolderId,
    const std::string& changedContentIds, std::function<void(const std::string&)> onComplete,
    std::function<void()> bringToFront, std::function<bool(const std::string&, const std::string&)> askRetry,
    std::function<bool(const std::string&, const std::string&)> askYesNo) {
  _bringToFront = std::move(bringToFront);
  // onComplete is passed as an lvalue rather than moved, so it is still valid for the call below.
  // When the wait yields no value, this method returns without calling onComplete.
  const std::optional<bool> reopenAfter = WaitUntilProjectClosed(
      {_projectPath, _isScrivener2, [this] { return RunScrivenerAction("close", true); }, std::move(askRetry),
       std::move(askYesNo), Silent},
      onComplete);
  if (!reopenAfter) return;
  UpdateUnlockedProject(representation, ignoredIds, narrativeFolderId, changedContentIds, *reopenAfter,
                        std::move(onComplete));
}

// The project is reopened before onComplete gets the writer's reply, so the reply comes after
// Scrivener has been asked to open again.
void LegacyScrivenerManager::UpdateUnlockedProject(const std::string& representation,
                                                   const std::string& ignoredIds,
                                                   const std::string& narrativeFolderId,
                                                   const std::string& changedContentIds, bool reopenAfter,
                                                   std::function<void(const std::string&)> onComplete) {
  const std::string reply = LegacyUpdateProjectFromRepresentation(_projectPath, representation, ignoredIds,
                                                                   narrativeFolderId, changedContentIds);
  if (reopenAfter) {
    if (_bringToFront) _bringToFront();
    RunScrivenerAction("open", false);
  }
  onComplete(reply);
}

void LegacyScrivenerManager::Log(const std::string&) {}

// Passes both the found application path and the one from the lock file, and prints the action's
// diagnostics.
bool LegacyScrivenerManager::RunScrivenerAction(const std::string& action, bool wait) {
  return ::RunScrivenerAction(action, wait, _projectPath, _defaultAppPath, _lockFileAppPath, PrintDiagnostic);
}

// Cached: the search runs only while no path has been found, so a failed search is retried on the
// next call.
bool LegacyScrivenerManager::FindScrivenerExecutable() {
  if (!_defaultAppPath.empty()) return true;
  _defaultAppPath = ::FindScrivenerExecutable(_projectPath);
  return !_defaultAppPath.empty();
}

}  // namespace vexatimeline
