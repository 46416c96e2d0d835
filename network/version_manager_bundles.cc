// The version manager's bundle updater: downloads, pending records,
// installation and release notes.
#include <vector>

#include <json/value.h>

#include "include/wrapper/cef_helpers.h"

#include "network/bundle_updater.h"
#include "network/installer_log.h"
#include "network/version_manager.h"
#include "network/web_app_bundles.h"
#include "platform/encoding_utilities.h"
#include "platform/file_system_delegate.h"
#include "platform/json_text.h"
#include "platform/text_utilities.h"
#include "platform/user_preference_store.h"
#include "webapp/notification_delegate.h"
#include "webapp/system_queries.h"

namespace {

// Shown only while the update dialog is asked for, when a downloaded bundle fails verification or
// its pending record cannot be written.
const char kDownloadFailedMessage[] =
    "An error occurred downloading the latest update. Please try again later.";

// Empty paths are skipped, because the path helpers give an empty path when the Cache folder
// cannot be made.
void RemoveIfExists(const std::string& path) {
  if (!path.empty() && g_fileSystem->Exists(path)) g_fileSystem->RemoveItem(path);
}

}  // namespace

bool VXVersionManager::BundleIsVersion(const std::string& path, const std::string& version,
                                       const std::string& operation) {
  // The answer that offered the version is not signed; the bundle is. An old
  // bundle offered under a new version would otherwise be installed.
  const std::string own = BundleAppVersion(path);
  // An exact text match, so a bundle whose own version differs in any way from the offered string
  // is refused.
  if (own == version) return true;
  WriteInstallerLog(operation + "(): bundle " + path + " is version " + own + ", not the " +
                    version + " offered");
  return false;
}

void VXVersionManager::DownloadBundleUpdate(const std::string& downloadUrl,
                                            const std::string& version,
                                            const std::string& requiredShell,
                                            const std::string& notesUrl,
                                            std::int64_t fileVersion, bool isReader) {
  // The file name is taken from the download address. The checks below refuse names that are not
  // bundle file names, and the name of the bundle in use.
  const std::string fileName = BundleFileNameOfUrl(downloadUrl);
  if (!IsBundleFileName(fileName)) {
    WriteInstallerLog("DownloadBundleUpdate(): refused bundle file name: " + fileName);
    return;
  }
  // Its destination would be removed before the download, and again should
  // the download not verify.
  if (IsBundleInUse(fileName)) {
    WriteInstallerLog("DownloadBundleUpdate(): the bundle in use has that name, nothing to download: " +
                      fileName);
    return;
  }
  // The lambda below captures the record by value, so the completion has everything it needs
  // without reading members that a later check may change.
  BundleDownloadRecord record;
  record.manager = this;
  record.version = version;
  record.requiredShell = requiredShell;
  record.bundlePath = BundleFilePath(fileName);
  record.fileVersion = fileVersion;
  record.fileName = fileName;
  record.recordPath = BundleDownloadPath(isReader);
  record.isReader = isReader;
  const std::string notesPath = ReleaseNotesPath(isReader);
  // All three paths lie in the Cache folder, and an empty one means nothing can be written there.
  if (record.bundlePath.empty() || record.recordPath.empty() || notesPath.empty()) {
    WriteInstallerLog("DownloadBundleUpdate(): the Cache folder cannot be made, nothing to download: " +
                      fileName);
    return;
  }

  // Set before the download starts, so EndCheckIfIdle cannot end the check until
  // BundleDownloadComplete clears it.
  SetBundleDownloading(isReader, true);
  std::vector<VXDownloadRequest> downloads{{downloadUrl, record.bundlePath}};
  // A failed download leaves no file, so notes found later always come
  // from a successful one.
  if (!notesUrl.empty()) downloads.push_back({notesUrl, notesPath});
  for (const VXDownloadRequest& download : downloads) RemoveIfExists(download.destination);
  // The success flag is ignored; BundleDownloadComplete verifies the file itself, so a failed
  // download fails there instead.
  g_fileSystem->DownloadFiles(downloads, [record](bool) {
    record.manager->BundleDownloadComplete(record);
  });
}

void VXVersionManager::BundleDownloadComplete(const BundleDownloadRecord& record) {
  CEF_REQUIRE_UI_THREAD();
  bool ready = false;
  // Both checks must pass; if either fails, ready stays false and the file is deleted below.
  if (VerifyBundle(record.bundlePath) &&
      BundleIsVersion(record.bundlePath, record.version, "BundleDownloadComplete")) {
    DiscardSupersededDownload(record.isReader, record.fileName);
    // Holds the fields InstallBundleUpdate reads back (filename, version, requiredShell), plus
    // fileVersion.
    Json::Value pending(Json::objectValue);
    pending["filename"] = record.fileName;
    pending["version"] = record.version;
    pending["requiredShell"] = record.requiredShell;
    pending["fileVersion"] = Json::Int64(record.fileVersion);
    // Without its record nothing would ever install the bundle.
    ready = g_fileSystem->WriteTextFile(record.recordPath, CompactJsonText(pending));
    if (!ready) {
      WriteInstallerLog("BundleDownloadComplete(): *** could not write the pending-bundle record " +
                        record.recordPath + ", deleting bundle: " + record.bundlePath);
    }
  } else {
    WriteInstallerLog("BundleDownloadComplete(): deleting bundle that did not pass verification: " +
                      record.bundlePath);
  }
  if (!ready) RemoveIfExists(record.bundlePath);
  // Readiness is set and the downloading flag is cleared before FinishUpdateCheckIfIdle, so the
  // status it may post already reports this download's outcome.
  SetBundleReady(record.isReader, ready);
  // A failure reaches the user only while the dialog is asked for; background downloads fail
  // silently.
  if (!ready && _showUpdateModal) PostMessageToUser(kDownloadFailedMessage);
  SetBundleDownloading(record.isReader, false);
  FinishUpdateCheckIfIdle();
}

void VXVersionManager::DownloadReleaseNotes(const std::string& notesUrl, bool isReader) {
  const std::string notesPath = ReleaseNotesPath(isReader);
  // For an empty address, or when the Cache folder cannot be made, nothing starts and the counter
  // stays unchanged.
  if (notesUrl.empty() || notesPath.empty()) return;
  // Incremented before the download and decremented in its completion whatever the outcome, so
  // each started download is counted out exactly once.
  ++_releaseNotesDownloads;
  RemoveIfExists(notesPath);
  g_fileSystem->DownloadFiles({{notesUrl, notesPath}}, [this](bool) {
    --_releaseNotesDownloads;
    FinishUpdateCheckIfIdle();
  });
}

// Has three outcomes. Without a record, it only checks the bundle in use. An unreadable record is
// removed. Otherwise the recorded bundle is installed or refused. Every path leaves the kind not
// ready.
void VXVersionManager::InstallBundleUpdate(bool isReader) {
  const std::string recordPath = BundleDownloadPath(isReader);
  if (!g_fileSystem->Exists(recordPath)) {
    VerifyLaunchedBundle(isReader);
    SetBundleReady(isReader, false);
    return;
  }
  bool read = false;
  const std::string text = g_fileSystem->ReadTextFile(recordPath, &read);
  Json::Value record;
  // A record that cannot be read or parsed is deleted, so it is not retried at every start.
  if (!read || !ParseJsonText(text, &record) || !record.isObject()) {
    g_fileSystem->RemoveItem(recordPath);
    VerifyLaunchedBundle(isReader);
    SetBundleReady(isReader, false);
    return;
  }
  const std::string fileName = JsonText(record["filename"]);
  const std::string version = JsonText(record["version"]);
  const std::string requiredShell = JsonText(record["requiredShell"]);
  const std::string bundlePath = BundleFilePath(fileName);
  // An empty path means the recorded name was refused; the bundle then fails the condition below
  // and its record is removed.
  if (bundlePath.empty()) WriteInstallerLog("InstallBundleUpdate(): refused bundle file name: " + fileName);

  // Example: requiredShell 3.4.0 with program 3.3.8 compares above zero, so the bundle is dropped
  // instead of installed.
  if (!bundlePath.empty() && CompareVersions(requiredShell, GetApplicationVersion()) <= 0 &&
      VerifyBundle(bundlePath) && BundleIsVersion(bundlePath, version, "InstallBundleUpdate")) {
    // The bundle being replaced; never the one just verified, should the
    // same file be installed twice.
    const std::string previous = LaunchBundleName(isReader);
    if (previous != fileName) RemoveIfExists(BundleFilePath(previous));
    // These three preferences name the bundle to launch, its version and the minimum shell it
    // needs.
    g_userPreferenceStore->SetString(isReader ? "launchReader" : "launchEditor", fileName);
    g_userPreferenceStore->SetString(isReader ? "readerVersion" : "editorVersion", version);
    g_userPreferenceStore->SetString(isReader ? "readerMinShell" : "editorMinShell",
                                     requiredShell);
    g_fileSystem->RemoveItem(recordPath);
    SetBundleReady(isReader, false);
    // Loads any downloaded notes now that the bundle they describe is in use.
    ShowReleaseNotesIfPending();
    return;
  }
  if (!bundlePath.empty()) {
    WriteInstallerLog("InstallBundleUpdate(): not installing pending bundle: " + bundlePath);
  }
  // Tolerates the empty path left by a refused name.
  RemoveIfExists(bundlePath);
  g_fileSystem->RemoveItem(recordPath);
  VerifyLaunchedBundle(isReader);
  SetBundleReady(isReader, false);
}

// Both kinds are installed, the reader first, before RevertStaleBundle runs for each of them.
void VXVersionManager::ApplyDownloadedBundles() {
  InstallBundleUpdate(true);
  InstallBundleUpdate(false);
  RevertStaleBundle(true);
  RevertStaleBundle(false);
  // Either preference asks for the notes: showNotesAfterLaunch, or readonlyFileVersion, which is
  // removed from the stored preferences once handled.
  if (GetBoolPreference("showNotesAfterLaunch") || GetBoolPreference("readonlyFileVersion")) {
    ShowReleaseNotesIfPending();
    SetBoolPreference(false, "showNotesAfterLaunch");
    Json::Value preferences = g_userPreferenceStore->GetPreferences();
    preferences.removeMember("readonlyFileVersion");
    g_userPreferenceStore->Save(preferences);
  }
}

void VXVersionManager::InstallUpdateNow() {
  CEF_REQUIRE_UI_THREAD();
  // A downloaded installer takes precedence over waiting bundles; showNotesAfterLaunch is set
  // first so the restarted program shows the notes.
  if (IsUpdateDownloaded()) {
    SetBoolPreference(true, "showNotesAfterLaunch");
    InstallAvailableUpdate();
    return;
  }
  // With nothing waiting, it returns without posting a reload.
  if (!BundleUpdateWaits()) return;
  ApplyDownloadedBundles();
  // Posted after ApplyDownloadedBundles, so the web applications reload with the bundles just
  // installed.
  g_notificationDelegate->PostNotification(JAVASCRIPT_UPDATED_NOTIFICATION);
}

void VXVersionManager::ShowReleaseNotesIfPending() {
  bool found = false;
  std::string html = g_fileSystem->ReadTextFile(ReleaseNotesPath(true), &found);
  // The reader's notes win when both files exist. With neither file, the HTML is cleared and
  // nothing is posted, but isNew still turns true.
  if (!found) html = g_fileSystem->ReadTextFile(ReleaseNotesPath(false), &found);
  if (!found) html.clear();
  _releaseNotesHtml = html;
  _releaseNotesFound = found;
  _releaseNotesRead = false;
  // Cleared here as well, so notes shown once are not shown again at the next start.
  SetBoolPreference(false, "showNotesAfterLaunch");
  if (found) g_notificationDelegate->PostNotification(SHOW_RELEASE_NOTES_NOTIFICATION);
}

std::string VXVersionManager::ReleaseNotesJson() {
  CEF_REQUIRE_UI_THREAD();
  Json::Value notes(Json::objectValue);
  notes["html"] = _releaseNotesHtml;
  notes["isNew"] = !_releaseNotesRead;
  const std::string text = CompactJsonText(notes);
  return Base64EncodeToString(text.data(), text.size());
}

// Requires notes that were found and are not empty, so an empty notes file counts as none.
bool VXVersionManager::HasReleaseNotes() {
  CEF_REQUIRE_UI_THREAD();
  return _releaseNotesFound && !_releaseNotesHtml.empty();
}

void VXVersionManager::MarkReleaseNotesRead() {
  CEF_REQUIRE_UI_THREAD();
  _releaseNotesRead = true;
  RemoveIfExists(ReleaseNotesPath(true));
  RemoveIfExists(ReleaseNotesPath(false));
  // Posted again after reading, so observers see the notes marked read even when none were loaded.
  g_notificationDelegate->PostNotification(SHOW_RELEASE_NOTES_NOTIFICATION);
}
