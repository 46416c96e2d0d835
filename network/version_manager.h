// The version manager: asks the update server which web-application bundles
// exist, downloads, verifies and installs them, and hands the shell's own
// update to the self-updater when a bundle needs a newer program.
//
// One process-wide instance (g_versionManager), made before the program's
// entry and never destroyed. The virtual operations are the self-updater's
// (network/win_version_manager.h); the others are the update check and the
// bundle updater.
//
// Threads: everything runs on the UI thread, which alone reads and writes the
// members below; CheckForUpdate, which the schedule calls from its own
// thread, posts itself there. Completions always run in a later UI task.
//
// Bundle kinds: the editor and the reader (isReader; the server calls the
// reader "readonly").
#ifndef VX_NETWORK_VERSION_MANAGER_H_
#define VX_NETWORK_VERSION_MANAGER_H_

#include <cstdint>
#include <functional>
#include <string>

#include <json/value.h>

#include "network/update_check_scheduler.h"

class VXVersionManager;

// What a bundle download carries to its completion.
struct BundleDownloadRecord {
  VXVersionManager* manager = nullptr;
  std::string version;
  std::string requiredShell;
  // Cache folder + "/" + fileName.
  std::string bundlePath;
  std::int64_t fileVersion = 0;
  std::string fileName;
  // The pending-bundle record: BundleDownloadPath(isReader).
  std::string recordPath;
  bool isReader = false;
};

class VXVersionManager {
 public:
  VXVersionManager();
  virtual ~VXVersionManager();
  VXVersionManager(const VXVersionManager&) = delete;
  VXVersionManager& operator=(const VXVersionManager&) = delete;

  // An operation the program does not provide: nothing calls it.
  virtual void Unimplemented() = 0;
  // Starts the shell's self-update from the appcast at appcastUrl, or reports
  // an installer downloaded earlier. onFinished hears whether a verified
  // installer waits, always in a later UI task.
  virtual void DownloadShellUpdateIfAvailable(const std::string& appcastUrl,
                                              std::function<void(bool)> onFinished) = 0;
  // With a verified installer: closes every window and installs it, then
  // starts the program again, when the program ends. Otherwise nothing.
  virtual void InstallAvailableUpdate() = 0;
  virtual bool IsUpdateAvailable() = 0;
  // A verified installer waits in the AutoUpdate folder.
  virtual bool IsUpdateDownloaded() = 0;
  // "appVersion.json" of the built-in editor and reader web applications.
  virtual std::string BuiltInEditorVersionJson() = 0;
  virtual std::string BuiltInReaderVersionJson() = 0;

  // The update check.

  // Any thread; off the UI thread the call is posted there, and the manager
  // must outlive that task (the process-wide one is never destroyed). Sends a
  // check to the update server unless one is under way (then a user's request
  // only asks for the update dialog when it ends) or, for a user's request,
  // an update already waits to be installed (then the status is posted at
  // once).
  void CheckForUpdate(bool userInitiated);
  // UI thread: the server's answer to the check.
  void HandleUpdateCheckResponse(const std::string& body, const std::string& error,
                                 const bool& userInitiated);
  // Decides one bundle of the answer and starts what it needs. True when an
  // update of that bundle is under way or waits; needsShellUpdate and
  // shellAppcastUrl tell whether it needs a newer program and where that is
  // offered.
  bool ReadBundleEntry(const Json::Value& answer, bool isReader, bool& needsShellUpdate,
                       std::string& shellAppcastUrl);
  // Ends the check when no download and no self-update is running any more,
  // and posts SHOW_UPDATE_STATUS.
  void FinishUpdateCheckIfIdle();
  // Base64 of the compact JSON status record the web application shows.
  std::string UpdateStatusJson();
  // Whether the web application is to show its update dialog; it asks for
  // false when the user closed the dialog.
  void SetShowUpdateModal(bool show);

  // The bundle updater.

  // Downloads a bundle (and its release notes, when notesUrl is not empty)
  // into the Cache folder; its completion verifies it and records it as
  // pending. A download address whose file name is not a bundle file name
  // (IsBundleFileName) starts nothing.
  void DownloadBundleUpdate(const std::string& downloadUrl, const std::string& version,
                            const std::string& requiredShell, const std::string& notesUrl,
                            std::int64_t fileVersion, bool isReader);
  void BundleDownloadComplete(const BundleDownloadRecord& record);
  // Downloads the release notes alone; nothing for an empty address.
  void DownloadReleaseNotes(const std::string& notesUrl, bool isReader);
  // Installs the kind's pending bundle when it still verifies and the running
  // program is new enough for it; otherwise drops it and checks the bundle in
  // use.
  void InstallBundleUpdate(bool isReader);
  // Start-up, before any window, and install-now: installs pending bundles,
  // gives up bundles the program has overtaken, loads pending release notes.
  void ApplyDownloadedBundles();
  // The user asked to install now: a verified shell installer first (closing
  // every window), else any pending bundle the program can run, after which
  // the web applications reload.
  void InstallUpdateNow();
  // Loads the release notes of the last download (the reader's first) and
  // posts SHOW_RELEASE_NOTES_NOTIFICATION when there are some.
  void ShowReleaseNotesIfPending();
  // Base64 of the compact JSON {"html", "isNew"}.
  std::string ReleaseNotesJson();
  // True when loaded release notes are there to be sent to a new window.
  bool HasReleaseNotes();
  // The user has read the notes: they are deleted and "isNew" turns false.
  void MarkReleaseNotesRead();

 private:
  // The body of the check request.
  static std::string UpdateCheckRequestBody();
  // An update waits to be installed (the shell's installer aside).
  bool BundleUpdateWaits() const;
  // The check has ended.
  void EndCheck();
  // Ends the check when nothing runs; true when it did (and posted the
  // status).
  bool EndCheckIfIdle();
  // The self-update's answer to this manager's request.
  void ShellUpdateFinished(bool installerDownloaded);
  void SetBundleReady(bool isReader, bool ready);
  void SetBundleDownloading(bool isReader, bool downloading);
  // The bundle at path is the version offered for it; refusals are logged.
  bool BundleIsVersion(const std::string& path, const std::string& version,
                       const std::string& operation);

  std::string _availableEditorVersion;
  std::string _availableReaderVersion;
  bool _editorDownloading = false;
  bool _readerDownloading = false;
  // The editor's and the reader's notes may download at once.
  int _releaseNotesDownloads = 0;
  bool _shellUpdatePending = false;
  bool _editorNeedsNewerShell = false;
  bool _readerNeedsNewerShell = false;
  bool _editorBundleReady = false;
  bool _readerBundleReady = false;
  bool _shellUpdateDownloaded = false;
  bool _checkInProgress = false;
  bool _showUpdateModal = false;
  bool _reloadWebApp = false;
  bool _releaseNotesFound = false;
  std::string _releaseNotesHtml;
  bool _releaseNotesRead = true;
};

// Posts SHOW_MESSAGE_TO_USER_NOTIFICATION with {"errorMsg": text}.
void PostMessageToUser(const std::string& text);

// The process-wide manager (a VXWINVersionManager).
extern VXVersionManager* const g_versionManager;

// The process-wide schedule of automatic checks through g_versionManager.
// The shell calls Start once when the first main window is created (after
// the downloaded bundles were applied) and Stop before CEF shuts down.
UpdateCheckScheduler& GetUpdateCheckScheduler();

#endif  // VX_NETWORK_VERSION_MANAGER_H_
