// A window's Scrivener sync: the settings the web application pushes, the
// one manager that serves them, and the four web-app messages about sync
// with the four native messages that answer them. Everything runs on the UI
// thread; the manager's watcher reaches it through a task posted there.
//
// A sync blocks in its questions, whose message loops can deliver a new sync
// path or close the window: the manager is shared with the running sync, so
// a replaced one lives until its sync returns, and the sync's callbacks and
// posted tasks hold this object weakly and do nothing once it is gone.
#ifndef VX_SCRIVENER_SCRIVENER_SYNC_COMMANDS_H_
#define VX_SCRIVENER_SCRIVENER_SYNC_COMMANDS_H_

#include <memory>
#include <string>

#include "include/cef_values.h"
#include "scrivener/scrivener_manager_interface.h"
#include "scrivener/scrivener_sync_host.h"

namespace vexatimeline {

class ScrivenerSyncCommands {
 public:
  // host outlives this object.
  explicit ScrivenerSyncCommands(ScrivenerSyncHost* host);
  virtual ~ScrivenerSyncCommands();
  ScrivenerSyncCommands(const ScrivenerSyncCommands&) = delete;
  ScrivenerSyncCommands& operator=(const ScrivenerSyncCommands&) = delete;

  // "nativeBroadcast:PUSH_SYNC_CONFIG_TO_NATIVE": "syncEnabled", "syncPath".
  bool HandlePushSyncConfigMessage(CefRefPtr<CefDictionaryValue> message);
  // "nativeBroadcast:BROWSE_SYNC_FOLDER": true when a project was chosen.
  bool HandleBrowseSyncFolderMessage(CefRefPtr<CefDictionaryValue> message);
  // "nativeBroadcast:SYNC_RELOAD_REQUIRED".
  bool HandleSyncReloadRequiredMessage(CefRefPtr<CefDictionaryValue> message);
  // "nativeBroadcast:UPDATE_EXTERNAL_SYNC": true when a non-empty
  // "syncExternalRepresentation" was handed on.
  bool HandleUpdateExternalSyncMessage(CefRefPtr<CefDictionaryValue> message);

  // The sync configuration rule, also applied by PUSH_DATA_TO_NATIVE: the
  // project is read again when the path is empty or new, or a reload was
  // requested.
  void ApplySyncConfiguration(bool syncEnabled, const std::string& syncPath);
  // Reads the project and sends it, or reports it missing once, when sync
  // is on with a path; replaces the manager when the path changed.
  void UpdateSyncProject();
  // On the UI thread: UpdateSyncProject.
  void ReadSyncProjectRequired();
  void SendSyncBrowseResult(const std::string& path);
  // Writes the web application's representation back through the manager;
  // nothing when sync is off, and only a line on standard output when the
  // manager is missing or serves another path.
  void UpdateExternalSyncRepresentation(const std::string& representation, const std::string& ignoredIds,
                                        const std::string& narrativeFolderId,
                                        const std::string& changedContentIds);
  void SendExternalSyncUpdateResult(const std::string& reply);

 protected:
  // A current manager (its reload reported here) when the installed editor
  // is 3.2.0 or later, else a legacy one.
  virtual std::shared_ptr<ScrivenerManagerInterface> CreateScrivenerManager(const std::string& path);

 private:
  // Keeps the window above others for 5 seconds while Scrivener, started
  // without activation, re-opens the project; only when it is in front.
  void BringWindowToFront();
  bool AskRetry(const std::string& title, const std::string& text);

  bool _syncEnabled = false;
  bool _syncFileMissingReported = false;
  bool _syncReloadRequested = false;
  std::shared_ptr<ScrivenerManagerInterface> _scrivenerManager;
  std::string _syncPath;
  ScrivenerSyncHost* _host;
  // Owns nothing: its weak references tell whether this object still exists.
  std::shared_ptr<ScrivenerSyncCommands> _self;
};

}  // namespace vexatimeline

#endif  // VX_SCRIVENER_SCRIVENER_SYNC_COMMANDS_H_
