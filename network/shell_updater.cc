/*
 * Runs the shell's self-update as a chain of callbacks over one ShellUpdateState. DownloadAppcast
 * fetches appcast.json. AppcastDownloadComplete has ReadAppCastJson verify it and, when a newer
 * version is offered, starts the installer download. UpdateDownloadComplete keeps update.exe only
 * when both its signer and its detached signature pass. Each completion sets the record's flags
 * before _onUpdateFinished hears the outcome, which is true only for a verified installer.
 */
#include "network/shell_updater.h"

#include <json/value.h>

#include "network/http_client.h"
#include "network/installer_log.h"
#include "network/signature_checks.h"
#include "network/signer_info.h"
#include "network/update_verification_key.h"
#include "platform/file_system_delegate.h"
#include "platform/json_text.h"
#include "platform/text_utilities.h"
#include "platform/user_preference_store.h"
#include "webapp/system_queries.h"

namespace {

const char* Flag(bool value) { return value ? "1" : "0"; }

// Anything that is not an object (null, an array, a string) reads as the same null value as a
// missing member, so the reads below need no type checks of their own. The static value outlives
// every reference returned.
const Json::Value& Member(const Json::Value& object, const char* name) {
  static const Json::Value missing;
  return object.isObject() ? object[name] : missing;
}

// Reports to the latest requester. The state is complete before it hears,
// so it may ask again at once.
void ReportUpdateFinished(ShellUpdateState& state, bool downloaded) {
  // Copied first, so a callback that asks again and replaces _onUpdateFinished does not destroy
  // the function that is still running.
  const std::function<void(bool)> onFinished = state._onUpdateFinished;
  if (onFinished) onFinished(downloaded);
}

}  // namespace

// The completion holds state by reference, so the record must outlive the download, as the
// never-freed process-wide record does.
void DownloadAppcast(ShellUpdateState& state, const std::string& appcastUrl) {
  WriteInstallerLog("DownloadShellUpdateIfAvailable(): downloading appcast file");
  state._appcastRequestId = DownloadToFile(
      appcastUrl, AppcastFilePath(),
      [&state](bool success) { AppcastDownloadComplete(state, success); }, nullptr);
}

void AppcastDownloadComplete(ShellUpdateState& state, bool success) {
  WriteInstallerLog(std::string("AppcastDownloadComplete(): success: ") + Flag(success));
  // Cleared first, so a failed download or an unusable appcast cannot leave behind an update
  // offered by an earlier check.
  state._isUpdateAvailable = false;
  if (success) {
    ReadAppCastJson(state);
    // An empty version, which ReadAppCastJson leaves on any failure, skips the comparison;
    // otherwise CompareVersions must rank the offered version above the running one.
    state._isUpdateAvailable =
        !state._version.empty() && CompareVersions(state._version, GetApplicationVersion()) > 0;
    WriteInstallerLog(std::string("AppcastDownloadComplete(): _isUpdateAvailable: ") +
                      Flag(state._isUpdateAvailable));
    if (state._isUpdateAvailable) {
      // The installer download's completion reports; until then a further
      // request finds _isDownloading set.
      DownloadAvailableUpdate(state);
      return;
    }
  }
  state._isDownloading = false;
  state._isUpdateDownloaded = false;
  ReportUpdateFinished(state, false);
}

void ReadAppCastJson(ShellUpdateState& state) {
  bool read = false;
  const std::string text = g_fileSystem->ReadTextFile(AppcastFilePath(), &read);
  if (!read) {
    WriteInstallerLog("ReadAppCastJson(): failed to read contents of app cast file");
    state._version.clear();
    return;
  }
  Json::Value appcast;
  if (!ParseJsonText(text, &appcast)) {
    WriteInstallerLog("ReadAppCastJson(): failed to parse contents of app cast file");
    state._version.clear();
    return;
  }
  // Only a verified appcast reaches the fields below. On a failure just _version is emptied, so
  // older fields stay but the check offers nothing.
  if (!VerifyAppcastSignature(appcast, kUpdateVerificationPublicKey)) {
    WriteInstallerLog("ReadAppCastJson(): app cast failed validation");
    g_fileSystem->RemoveItem(AppcastFilePath());
    state._version.clear();
    return;
  }
  const std::string running = GetApplicationVersion();
  // A patch is chosen only when "patchFromVersion" is an object keyed by exactly the running
  // version. Running "3.3.9" with {"3.3.9": {...}} takes that entry, while any other version, or a
  // missing or non-object member, takes "fullInstaller".
  const Json::Value& patches = Member(appcast, "patchFromVersion");
  const bool patchAvailable = patches.isObject() && patches.isMember(running);
  const Json::Value& installer =
      patchAvailable ? patches[running] : Member(appcast, "fullInstaller");
  state._version = JsonText(Member(appcast, "version"));
  state._releaseNotesUrl = JsonText(Member(appcast, "releaseNotesUrl"));
  state._downloadUrl = JsonText(Member(installer, "downloadUrl"));
  state._appcastSignature = JsonText(Member(appcast, "appcastSignature"));
  state._updateSignature = JsonText(Member(installer, "updateSignature"));
  state._fileSize = JsonInt64(Member(installer, "fileSize"));
  WriteInstallerLog(std::string("ReadAppCastJson(): patch available = ") + Flag(patchAvailable) +
                    "; will download from url: " + state._downloadUrl);
}

void DownloadAvailableUpdate(ShellUpdateState& state) {
  if (!state._isUpdateAvailable || state._isUpdateDownloaded) return;
  DeleteDownloadedUpdate();
  state._isDownloading = true;
  WriteInstallerLog("DownloadAvailableUpdate(): downloading available update");
  state._installerRequestId = DownloadToFile(
      state._downloadUrl, UpdateInstallerPath(),
      [&state](bool success) { UpdateDownloadComplete(state, success); }, nullptr);
}

void UpdateDownloadComplete(ShellUpdateState& state, bool success) {
  WriteInstallerLog(std::string("UpdateDownloadComplete(): success = ") + Flag(success));
  if (success) {
    const SignerInfo signer = QuerySignerInfo(UpdateInstallerPath());
    const bool signerAccepted = signer.found && IsAcceptedUpdateSigner(signer.signerName);
    // The detached signature is tested only for an accepted signer.
    const bool verified =
        signerAccepted && VerifyFileSignature(UpdateInstallerPath(), kUpdateVerificationPublicKey,
                                              state._updateSignature);
    WriteInstallerLog(std::string("UpdateDownloadComplete(): downloadVerified = ") +
                      Flag(verified));
    if (verified) {
      state._isDownloading = false;
      state._isUpdateDownloaded = true;
      // The "autoDownloadUpdates" preference decides whether the verified installer is handed over
      // at exit.
      state._installOnExit = GetBoolPreference("autoDownloadUpdates");
      ReportUpdateFinished(state, true);
      return;
    }
  }
  // A failed download, a refused signer and a bad signature all end here. Clearing
  // _isUpdateAvailable stops DownloadAvailableUpdate from fetching again until a new appcast
  // offers an update.
  WriteInstallerLog("UpdateDownloadComplete(): deleting file since it didn't pass verification");
  DeleteDownloadedUpdate();
  state._isUpdateAvailable = false;
  state._isDownloading = false;
  ReportUpdateFinished(state, false);
}

bool IsAcceptedUpdateSigner(const std::string& signerName) {
  WriteInstallerLog("downloaded installer is signed by: " + signerName);
  return signerName == "Plinthwork" || signerName == "Corvane Pty Ltd";
}

void DeleteDownloadedUpdate() {
  const std::string path = UpdateInstallerPath();
  if (g_fileSystem->Exists(path)) g_fileSystem->RemoveItem(path);
}
