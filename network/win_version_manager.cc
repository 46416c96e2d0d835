/*
 * Implements the Windows version manager over the shared ShellUpdateState and binds the global
 * manager to the update scheduler and the timeline's update services. A download request first
 * stores its completion in the state. It then answers from a later UI task when a verified
 * installer is already there, does nothing while a download runs, and otherwise starts the appcast
 * download. Installing needs an update that is both available and downloaded; it closes the
 * windows through the callback given to SetCloseAllWindows and flags install on exit with
 * relaunch.
 */
#include "network/win_version_manager.h"

#include <stdexcept>
#include <utility>

#include "include/cef_task.h"
#include "include/wrapper/cef_closure_task.h"
#include "network/http_client.h"
#include "network/installer_log.h"
#include "network/server_requests.h"
#include "network/shell_update_state.h"
#include "network/shell_updater.h"
#include "platform/diagnostics.h"
#include "webapp/web_app_archive.h"

namespace {

std::function<void(bool)>& CloseAllWindowsSlot() {
  // A function-local static, so the slot exists before any caller sets it, and an empty slot is
  // skipped.
  static std::function<void(bool)> slot;
  return slot;
}

// Tells a requester, from a later UI task, that an installer downloaded
// earlier waits.
void ReportDownloadedUpdate(const std::function<void(bool)>& onFinished) {
  if (onFinished) onFinished(true);
}

}  // namespace

// The one instance that the scheduler and the service lambdas below call through.
VXVersionManager* const g_versionManager = new VXWINVersionManager;

UpdateCheckScheduler& GetUpdateCheckScheduler() {
  // Built on first use, with a callback that forwards each check and its userInitiated flag to
  // CheckForUpdate.
  static UpdateCheckScheduler scheduler(
      [](bool userInitiated) { g_versionManager->CheckForUpdate(userInitiated); });
  return scheduler;
}

void SetCloseAllWindows(std::function<void(bool force)> closeAllWindows) {
  CloseAllWindowsSlot() = std::move(closeAllWindows);
}

vexatimeline::TimelineUpdateServices VersionManagerUpdateServices() {
  vexatimeline::TimelineUpdateServices services;
  services.checkForUpdate = [](bool userInitiated) {
    g_versionManager->CheckForUpdate(userInitiated);
  };
  services.installUpdateNow = [] { g_versionManager->InstallUpdateNow(); };
  services.setShowUpdateModal = [](bool show) { g_versionManager->SetShowUpdateModal(show); };
  services.markReleaseNotesRead = [] { g_versionManager->MarkReleaseNotesRead(); };
  services.updateStatusJson = [] { return g_versionManager->UpdateStatusJson(); };
  services.releaseNotesJson = [] { return g_versionManager->ReleaseNotesJson(); };
  services.hasReleaseNotes = [] { return g_versionManager->HasReleaseNotes(); };
  services.sendHttpRequest = &SendHttpRequest;
  services.fetchWebsiteUpdates = [](const std::string& url) {
    FetchWebsiteUpdates(url, OnWebsiteUpdatesResponse);
  };
  return services;
}

VXWINVersionManager::~VXWINVersionManager() = default;

void VXWINVersionManager::Unimplemented() {
  LogLine("Error: Not implemented");
  throw std::runtime_error("unknown");
}

void VXWINVersionManager::DownloadShellUpdateIfAvailable(const std::string& appcastUrl,
                                                         std::function<void(bool)> onFinished) {
  ShellUpdateState& state = *g_shellUpdateState;
  // Stored before any branch, so a request made while a download runs replaces the completion
  // stored by the earlier request.
  state._onUpdateFinished = onFinished;
  if (state._isUpdateDownloaded) {
    // No network once an installer is verified. Never inside this call:
    // completions always come in a later UI task.
    CefPostTask(TID_UI, base::Bind(&ReportDownloadedUpdate, onFinished));
    return;
  }
  // A running download is not restarted; the tests expect a single installer request.
  if (state._isDownloading) return;
  DownloadAppcast(state, appcastUrl);
}

void VXWINVersionManager::InstallAvailableUpdate() {
  ShellUpdateState& state = *g_shellUpdateState;
  // Without both flags there is no verified installer to run, so nothing is closed or flagged.
  if (!state._isUpdateAvailable || !state._isUpdateDownloaded) return;
  WriteInstallerLog("InstallAvailableUpdate(): closing windows ready for install and relaunch");
  // false asks for an unforced close; until SetCloseAllWindows has run, the slot is empty and
  // nothing closes.
  if (CloseAllWindowsSlot()) CloseAllWindowsSlot()(false);
  state._installOnExit = true;
  state._relaunchAfterInstall = true;
}

bool VXWINVersionManager::IsUpdateAvailable() { return g_shellUpdateState->_isUpdateAvailable; }

bool VXWINVersionManager::IsUpdateDownloaded() { return g_shellUpdateState->_isUpdateDownloaded; }

std::string VXWINVersionManager::BuiltInEditorVersionJson() {
  return BuiltInWebAppVersionJson(false);
}

std::string VXWINVersionManager::BuiltInReaderVersionJson() {
  return BuiltInWebAppVersionJson(true);
}
