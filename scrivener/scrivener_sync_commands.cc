/*
 * Turns the web application's four sync messages into work on one Scrivener manager and answers
 * with native messages sent through the host. ApplySyncConfiguration decides whether the project
 * is read again, UpdateSyncProject replaces the manager when the sync path changed and sends the
 * project text, and UpdateExternalSyncRepresentation writes the page's representation back through
 * that same manager. A current manager reports changes on disk from its watcher's thread, and
 * ReportProjectChanged moves the reload to the UI thread. Every callback and posted task handed to
 * a manager reaches this object through a weak reference to _self, so nothing runs on it once it
 * is destroyed.
 */
#include "scrivener/scrivener_sync_commands.h"

#include <chrono>
#include <thread>
#include <utility>

#include <json/value.h>

#include "include/cef_task.h"
#include "include/wrapper/cef_closure_task.h"
#include "platform/diagnostics.h"
#include "platform/encoding_utilities.h"
#include "platform/file_system_delegate.h"
#include "platform/json_text.h"
#include "scrivener/legacy_scrivener_manager.h"
#include "scrivener/scrivener_manager.h"

namespace vexatimeline {

namespace {

// Used twice: as the name and pattern pair of the dialog's filter list, and inside the classic
// double-null filter string built in HandleBrowseSyncFolderMessage.
const char kScrivenerFilterName[] = "Scrivener Project";
const char kScrivenerFilterPattern[] = "*.scrivx;";
// The topmost test waits up to 8000 ms for the window to drop back and expects at least 4500 ms to
// have passed.
constexpr std::chrono::seconds kTopmostTime(5);

// Styled JSON text, then base64; SYNC_BROWSE_RESULT and SYNC_DATA_FROM_NATIVE use this, while
// EXTERNAL_SYNC_UPDATE_RESULT base64-encodes the manager's reply text as it comes.
std::string StyledBase64(const Json::Value& value) { return Base64EncodeToString(StyledJsonText(value)); }

// The manager's change report: the watcher's thread touches nothing of the
// window but the manager that runs it, and hands the reload to the UI thread.
// UI thread: ReadSyncProjectRequired, unless the window has gone meanwhile.
void ReadSyncProjectIfAlive(const std::weak_ptr<ScrivenerSyncCommands>& sync) {
  if (const std::shared_ptr<ScrivenerSyncCommands> self = sync.lock()) self->ReadSyncProjectRequired();
}

void ReportProjectChanged(ScrivenerManagerInterface* manager, const std::weak_ptr<ScrivenerSyncCommands>& sync) {
  if (CefCurrentlyOn(TID_UI)) {
    ReadSyncProjectIfAlive(sync);
    return;
  }
  manager->Log("TimelineController::ReadSyncProjectRequired(): Called on non-UI thread, sending to UI thread");
  // The weak reference is copied into the task, so a window closed before the task runs gets no
  // reload.
  CefPostTask(TID_UI, base::Bind(&ReadSyncProjectIfAlive, sync));
}

// Lowers a window that was made topmost once its time is up; holds the
// window, not its controller.
void LowerAfterTopmostTime(HWND window) {
  // Runs on its own detached thread, so the UI thread is not held for the five seconds.
  std::this_thread::sleep_until(std::chrono::steady_clock::now() + kTopmostTime);
  SetWindowPos(window, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

}  // namespace

// The no-op deleter makes _self own nothing; it expires when this object's members are destroyed,
// and from then on every lock() on a copied weak reference returns null.
ScrivenerSyncCommands::ScrivenerSyncCommands(ScrivenerSyncHost* host)
    : _host(host), _self(this, [](ScrivenerSyncCommands*) {}) {}

ScrivenerSyncCommands::~ScrivenerSyncCommands() = default;

bool ScrivenerSyncCommands::HandlePushSyncConfigMessage(CefRefPtr<CefDictionaryValue> message) {
  ApplySyncConfiguration(message->GetBool("syncEnabled"), message->GetString("syncPath").ToString());
  return true;
}

bool ScrivenerSyncCommands::HandleBrowseSyncFolderMessage(CefRefPtr<CefDictionaryValue>) {
  // Name, NUL, pattern, NUL, NUL: 17 + 1 + 9 + 1 + 1 = 29 wide characters, the length the browse
  // test compares against.
  const std::wstring classicFilter = Utf8ToWide(kScrivenerFilterName) + L'\0' +
                                     Utf8ToWide(kScrivenerFilterPattern) + L'\0' + L'\0';
  const std::string path =
      _host->ShowOpenFileDialog({{kScrivenerFilterName, kScrivenerFilterPattern}}, classicFilter);
  // An empty path means no file was chosen: nothing is sent and the message counts as not handled.
  if (path.empty()) return false;
  SendSyncBrowseResult(path);
  return true;
}

bool ScrivenerSyncCommands::HandleSyncReloadRequiredMessage(CefRefPtr<CefDictionaryValue>) {
  // Reads at once and also makes the next ApplySyncConfiguration read again even when its path is
  // unchanged; that call clears the flag.
  _syncReloadRequested = true;
  UpdateSyncProject();
  return true;
}

bool ScrivenerSyncCommands::HandleUpdateExternalSyncMessage(CefRefPtr<CefDictionaryValue> message) {
  const std::string representation = message->GetString("syncExternalRepresentation").ToString();
  if (representation.empty()) return false;
  UpdateExternalSyncRepresentation(representation, message->GetString("ignoredIds").ToString(),
                                   message->GetString("narrativeFolderId").ToString(),
                                   message->GetString("changedContentIds").ToString());
  return true;
}

void ScrivenerSyncCommands::ApplySyncConfiguration(bool syncEnabled, const std::string& syncPath) {
  _syncEnabled = syncEnabled;
  // Example: with the path already A and no reload requested, pushing (false, A) and then (true,
  // A) reads nothing, because turning sync on alone is not a change; a path pushed while sync is
  // off is adopted here, but UpdateSyncProject then returns early.
  if (syncPath.empty() || syncPath != _syncPath || _syncReloadRequested) {
    _syncPath = syncPath;
    UpdateSyncProject();
  }
  _syncReloadRequested = false;
}

std::shared_ptr<ScrivenerManagerInterface> ScrivenerSyncCommands::CreateScrivenerManager(const std::string& path) {
  // The legacy manager gets no reload callback, so nothing reports changes on disk for it.
  if (!_host->EditorVersionAtLeast320()) return std::make_shared<LegacyScrivenerManager>(path);
  auto manager = std::make_shared<ScrivenerManager>(path);
  // A raw pointer rather than the shared manager: capturing the shared_ptr would make the manager
  // own itself through its own callback.
  ScrivenerManagerInterface* watched = manager.get();
  const std::weak_ptr<ScrivenerSyncCommands> sync = _self;
  manager->SetReloadCallback([watched, sync] { ReportProjectChanged(watched, sync); });
  return manager;
}

void ScrivenerSyncCommands::SendSyncBrowseResult(const std::string& path) {
  // A manager of its own, dropped at the end of this call; _syncPath, _syncEnabled and
  // _scrivenerManager stay as they were.
  const std::shared_ptr<ScrivenerManagerInterface> manager = CreateScrivenerManager(path);
  const std::string text = manager->ReadProject();
  if (text.empty()) {
    _host->ShowAlert("Could not read Scrivener file",
                     "Please ensure you have selected a valid Scrivener 3 file. Syncing with earlier versions of "
                     "Scrivener are not supported.");
    return;
  }
  Json::Value result(Json::objectValue);
  result["path"] = path;
  result["externalRep"] = text;
  result["isScrivener2"] = manager->IsScrivener2();
  _host->SendToWebApp("nativeComms:SYNC_BROWSE_RESULT", StyledBase64(result));
}

void ScrivenerSyncCommands::ReadSyncProjectRequired() { UpdateSyncProject(); }

void ScrivenerSyncCommands::UpdateSyncProject() {
  if (!_syncEnabled || _syncPath.empty()) return;
  if (_scrivenerManager) _scrivenerManager->Log("TimelineController::UpdateSyncProject(): called");
  if (!_scrivenerManager || _scrivenerManager->GetProjectPath() != _syncPath) {
    // The old manager is released only after the new one exists; a write-back running inside a
    // question holds its own reference, so the old manager lives on until that sync returns.
    std::shared_ptr<ScrivenerManagerInterface> previous = std::move(_scrivenerManager);
    _scrivenerManager = CreateScrivenerManager(_syncPath);
    previous.reset();
  }
  // Reports a missing file once; the flag clears only when the file exists again at a later call.
  if (!g_fileSystem->Exists(_syncPath)) {
    if (!_syncFileMissingReported) _host->SendToWebApp("nativeComms:SYNC_FILE_MISSING", "");
    _syncFileMissingReported = true;
    return;
  }
  _syncFileMissingReported = false;
  const std::shared_ptr<ScrivenerManagerInterface> manager = _scrivenerManager;
  manager->Log("TimelineController::UpdateSyncProject(): Reading project data again");
  const std::string text = manager->ReadProject();
  if (text.empty()) return;
  Json::Value data(Json::objectValue);
  data["syncRep"] = text;
  data["isScrivener2"] = manager->IsScrivener2();
  manager->Log("TimelineController::UpdateSyncProject(): Sending project data to JS");
  _host->SendToWebApp("nativeComms:SYNC_DATA_FROM_NATIVE", StyledBase64(data));
}

void ScrivenerSyncCommands::UpdateExternalSyncRepresentation(const std::string& representation,
                                                            const std::string& ignoredIds,
                                                            const std::string& narrativeFolderId,
                                                            const std::string& changedContentIds) {
  if (!_syncEnabled) return;
  // Example: the manager serves A while the sync path is now B because the path changed with sync
  // off; nothing is written until UpdateSyncProject replaces the manager.
  if (!_scrivenerManager || _scrivenerManager->GetProjectPath() != _syncPath) {
    LogLine("UpdateExternalSyncRepresentation blocked because project path has changed");
    return;
  }
  // Held by this call: a new sync path from inside a question replaces the
  // member, and the window may close there too, ending this object.
  const std::shared_ptr<ScrivenerManagerInterface> manager = _scrivenerManager;
  const std::weak_ptr<ScrivenerSyncCommands> sync = _self;
  manager->UpdateProjectWithRepresentation(
      representation, ignoredIds, narrativeFolderId, changedContentIds,
      [sync](const std::string& reply) {
        if (const std::shared_ptr<ScrivenerSyncCommands> self = sync.lock()) self->SendExternalSyncUpdateResult(reply);
      },
      [sync] {
        if (const std::shared_ptr<ScrivenerSyncCommands> self = sync.lock()) self->BringWindowToFront();
      },
      [sync](const std::string& title, const std::string& text) {
        const std::shared_ptr<ScrivenerSyncCommands> self = sync.lock();
        // A destroyed window answers every question with false, so the manager neither retries nor
        // gets a yes.
        return self && self->AskRetry(title, text);
      },
      [sync](const std::string& title, const std::string& text) {
        const std::shared_ptr<ScrivenerSyncCommands> self = sync.lock();
        return self && self->_host->ShowYesNo(title, text);
      });
}

void ScrivenerSyncCommands::SendExternalSyncUpdateResult(const std::string& reply) {
  _host->SendToWebApp("nativeComms:EXTERNAL_SYNC_UPDATE_RESULT", Base64EncodeToString(reply));
}

void ScrivenerSyncCommands::BringWindowToFront() {
  _host->RunWithWindow([](HWND window) {
    // Only raises a window that is already in front; otherwise returns 0 and changes nothing.
    if (window == nullptr || GetForegroundWindow() != window) return 0;
    SetWindowPos(window, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    std::thread(LowerAfterTopmostTime, window).detach();
    return 1;
  });
}

bool ScrivenerSyncCommands::AskRetry(const std::string& title, const std::string& text) {
  const std::wstring wideTitle = Utf8ToWide(title);
  const std::wstring wideText = Utf8ToWide(text);
  // RunWithWindow's result is MessageBoxW's and is compared with IDRETRY; the by-reference capture
  // relies on body running before RunWithWindow returns.
  return _host->RunWithWindow([&](HWND window) {
           return MessageBoxW(window, wideText.c_str(), wideTitle.c_str(),
                              MB_RETRYCANCEL | MB_ICONQUESTION | MB_SETFOREGROUND);
         }) == IDRETRY;
}

}  // namespace vexatimeline
