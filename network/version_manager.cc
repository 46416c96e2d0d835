/*
 * Runs the update check on the UI thread. CheckForUpdate posts a signed request naming the
 * operating system and platform. HandleUpdateCheckResponse parses the JSON answer and, through
 * ReadBundleEntry, decides the reader's entry and then the editor's, starting bundle downloads,
 * release-notes downloads or the shell's self-update. Each started job clears a flag or decrements
 * a counter when it completes, then calls FinishUpdateCheckIfIdle. The check ends with
 * SHOW_UPDATE_STATUS only once no flag is set and the counter is zero, while early exits call
 * EndCheck, which posts nothing. UpdateStatusJson turns the shared flags into the Base64 record
 * the web application reads.
 */
#include "network/version_manager.h"

#include "include/cef_task.h"
#include "include/wrapper/cef_closure_task.h"
#include "include/wrapper/cef_helpers.h"

#include "network/bundle_updater.h"
#include "network/server_requests.h"
#include "network/web_app_bundles.h"
#include "platform/diagnostics.h"
#include "platform/encoding_utilities.h"
#include "platform/json_text.h"
#include "platform/text_utilities.h"
#include "platform/user_preference_store.h"
#include "webapp/notification_delegate.h"
#include "webapp/system_queries.h"

namespace {

// Shown in the messages that ask the user to contact support.
const char kProductWebsiteDomain[] = "vexatimeline.com";

// Builds the text for answers that arrive but cannot be used, with the code appended in
// parentheses: "7b" when the body is not a JSON object, "8b" when its type is unknown.
std::string UnexpectedAnswerMessage(const std::string& code) {
  return std::string("We could not check for updates, as an unexpected error occurred. Please "
                     "visit ") +
         kProductWebsiteDomain + " and contact support for assistance. (Error code " + code + ")";
}

}  // namespace

VXVersionManager::VXVersionManager() = default;

VXVersionManager::~VXVersionManager() = default;

// Form-encoded as operatingSystem=<name>&platform=<name>, with both values appended exactly as the
// queries return them.
std::string VXVersionManager::UpdateCheckRequestBody() {
  return "operatingSystem=" + GetOperatingSystemName() + "&platform=" + GetPlatformName();
}

// A kind's bundle waits only when it is ready and either needs no newer shell or the shell's
// installer is already downloaded. For example, an editor that is ready but needs a newer shell,
// with no installer yet, gives false, so a user's request still goes to the server.
bool VXVersionManager::BundleUpdateWaits() const {
  return (_editorBundleReady && (_shellUpdateDownloaded || !_editorNeedsNewerShell)) ||
         (_readerBundleReady && (_shellUpdateDownloaded || !_readerNeedsNewerShell));
}

void VXVersionManager::CheckForUpdate(bool userInitiated) {
  // base::Unretained keeps no reference, which is why the manager must outlive the posted task;
  // the re-posted call then passes the checks below on the UI thread.
  if (!CefCurrentlyOn(TID_UI)) {
    CefPostTask(TID_UI, base::Bind(&VXVersionManager::CheckForUpdate, base::Unretained(this), userInitiated));
    return;
  }
  // A request during a running check sends nothing; a user's request only raises _showUpdateModal,
  // so the running check's end shows the dialog.
  if (_checkInProgress) {
    if (userInitiated) _showUpdateModal = true;
    return;
  }
  // For a user's request, a verified installer or a waiting bundle is shown at once without asking
  // the server; automatic checks skip this and always send a request.
  if (userInitiated && (IsUpdateDownloaded() || BundleUpdateWaits())) {
    _showUpdateModal = true;
    g_notificationDelegate->PostNotification(SHOW_UPDATE_STATUS);
    return;
  }
  // Assigned rather than combined, so an automatic check clears a dialog request left over from an
  // earlier one.
  _showUpdateModal = userInitiated;
  _checkInProgress = true;
  // The lambda captures this raw; HandleUpdateCheckResponse requires the UI thread, so the
  // response must be delivered there.
  PostSignedServerRequest("/update/checkForUpdate", UpdateCheckRequestBody(),
                          [this, userInitiated](const std::string& body, const std::string& error) {
                            HandleUpdateCheckResponse(body, error, userInitiated);
                          });
}

void VXVersionManager::HandleUpdateCheckResponse(const std::string& body, const std::string& error,
                                                 const bool& userInitiated) {
  CEF_REQUIRE_UI_THREAD();
  // The request failed. The error text is appended to the user's message, background checks fail
  // silently, and no status is posted on this exit.
  if (!error.empty()) {
    if (userInitiated) PostMessageToUser("We could not check for updates. " + error);
    EndCheck();
    return;
  }
  Json::Value answer;
  // Unparsable text and JSON of another shape, such as the array [1], both give code 7b.
  if (!ParseJsonText(body, &answer) || !answer.isObject()) {
    if (userInitiated) PostMessageToUser(UnexpectedAnswerMessage("7b"));
    EndCheck();
    return;
  }
  // Stored before the type is examined, so an answer of unknown type still records its id; a
  // missing or non-string member is stored as whatever JsonText yields for it.
  g_userPreferenceStore->SetString("analyticsUserId", JsonText(answer["analyticsUserId"]));
  const std::string type = JsonText(answer["type"]);
  // No releases: the check ends without any status or message, even when the user asked.
  if (type == "NO_VERSIONS_RELEASED") {
    EndCheck();
    return;
  }
  if (type != "LICENSED_VERSIONS") {
    if (userInitiated) PostMessageToUser(UnexpectedAnswerMessage("8b"));
    EndCheck();
    return;
  }
  // Cleared for this answer; ReadBundleEntry sets it only when it removes an installed editor
  // bundle that the server no longer offers.
  _reloadWebApp = false;

  // The reader first: the editor's decision reads what the reader's set.
  bool readerNeedsShell = false;
  bool editorNeedsShell = false;
  std::string readerAppcastUrl;
  std::string editorAppcastUrl;
  // Each call first sets its needsShell output to false, so a kind without an entry in the answer
  // never asks for a shell update.
  const bool readerAvailable = ReadBundleEntry(answer, true, readerNeedsShell, readerAppcastUrl);
  const bool editorAvailable = ReadBundleEntry(answer, false, editorNeedsShell, editorAppcastUrl);
  LogLine("HandleUpdateCheckResponse():");
  LogLine("\t readerUpdateAvailable " + std::to_string(readerAvailable));
  LogLine("\t readerShellUpdateRequired " + std::to_string(readerNeedsShell));
  LogLine("\t editorUpdateAvailable " + std::to_string(editorAvailable));
  LogLine("\t editorShellUpdateRequired " + std::to_string(editorNeedsShell));

  // When both kinds need a newer shell, only the reader's appcast is used. _shellUpdatePending is
  // set before the call so the check cannot look idle while the self-update runs.
  const bool shellUpdateAsked = readerNeedsShell || editorNeedsShell;
  if (shellUpdateAsked) {
    _shellUpdatePending = true;
    DownloadShellUpdateIfAvailable(readerNeedsShell ? readerAppcastUrl : editorAppcastUrl,
                                   [this](bool downloaded) { ShellUpdateFinished(downloaded); });
  }

  bool statusPosted = false;
  // Nothing offered and no self-update: end quietly and leave the status to the dialog check
  // below.
  if (!readerAvailable && !editorAvailable && !shellUpdateAsked) {
    EndCheck();
  } else {
    // An entry may count as available and yet start nothing (a refused file
    // name, no release notes to fetch): then no completion would end the
    // check.
    statusPosted = EndCheckIfIdle();
  }

  // Posts for a user's dialog only when EndCheckIfIdle has not already posted. When downloads
  // still run, this early post shows isDownloading true, and the download's completion posts again
  // when the check ends.
  if (_showUpdateModal && !statusPosted) {
    g_notificationDelegate->PostNotification(SHOW_UPDATE_STATUS);
  }
  // Asks the web applications to reload because an installed editor bundle was removed.
  if (_reloadWebApp) g_notificationDelegate->PostNotification(JAVASCRIPT_UPDATED_NOTIFICATION);
}

bool VXVersionManager::ReadBundleEntry(const Json::Value& answer, bool isReader,
                                       bool& needsShellUpdate, std::string& shellAppcastUrl) {
  needsShellUpdate = false;
  if (!answer.isObject()) return false;
  const Json::Value& entry = answer[isReader ? "readonly" : "editor"];
  if (!entry.isObject()) return false;

  // Members of another type than the server should send read as missing.
  const std::string offered = JsonText(entry["version"]);
  // An entry that offers no version is malformed: no offer.
  if (offered.empty()) return false;
  const std::string minShellVersion = JsonText(entry["minShellVersion"]);
  // A non-integral fileVersion, such as the string "x", is recorded as 0.
  const std::int64_t fileVersion = entry["fileVersion"].isIntegral() ? JsonInt64(entry["fileVersion"]) : 0;
  const std::string notesUrl = JsonText(entry["releaseNotesUrl"]);
  const std::string application = GetApplicationVersion();
  std::string installed = isReader ? InstalledReaderVersion() : InstalledEditorVersion();
  (isReader ? _availableReaderVersion : _availableEditorVersion) = offered;

  // Example: with 3.3.9 installed and 3.3.7 offered, the launched editor is removed and the
  // installed version is read again. That now gives the built-in editor's version, which the
  // comparisons below use.
  if (!isReader && CompareVersions(installed, offered) > 0) {
    // The server no longer offers the installed editor bundle.
    RemoveLaunchedBundle(false);
    installed = InstalledEditorVersion();
    _reloadWebApp = true;
  }

  // available means the offer is newer than the installed bundle; newerThanShell means it is newer
  // than the running program's version.
  const bool available = CompareVersions(offered, installed) > 0;
  const bool newerThanShell = CompareVersions(offered, application) > 0;
  // forced applies only to the editor, after the reader's call of this same answer. If the reader
  // needs a newer shell and offers a newer version than the editor, the editor takes the same
  // path, provided it is available or the installed editor matches the program's version.
  const bool forced = !isReader && _readerNeedsNewerShell &&
                     CompareVersions(_availableReaderVersion, _availableEditorVersion) > 0 &&
                     (available || CompareVersions(installed, application) == 0);
  if (!available && !forced) return false;

  if (newerThanShell || forced) {
    // Example: minShellVersion 3.4.0 against program 3.3.8 gives true, so only the notes are
    // fetched unless the entry is forced.
    const bool needs = CompareVersions(minShellVersion, application) > 0;
    needsShellUpdate = needs;
    (isReader ? _readerNeedsNewerShell : _editorNeedsNewerShell) = needs;
    shellAppcastUrl = JsonText(entry["shellAppcastUrl"]);
    // A forced editor downloads its bundle even when it needs a newer shell.
    if (!needs || forced) {
      DownloadBundleUpdate(JsonText(entry["downloadLink"]), offered, minShellVersion, notesUrl,
                           fileVersion, isReader);
    } else {
      // Only the notes now, so they are at hand when the new program starts.
      DownloadReleaseNotes(notesUrl, isReader);
    }
    return true;
  }

  // The downloaded bundle has an update, but the built-in one is at least as
  // new as the offer.
  RemoveLaunchedBundle(isReader);
  // Marked ready without any download, so BundleUpdateWaits and the status report it. Returning
  // true lets the caller wait for the notes download before ending the check.
  DownloadReleaseNotes(notesUrl, isReader);
  SetBundleReady(isReader, true);
  return true;
}

void VXVersionManager::FinishUpdateCheckIfIdle() { EndCheckIfIdle(); }

bool VXVersionManager::EndCheckIfIdle() {
  CEF_REQUIRE_UI_THREAD();
  // The notes counter can exceed one when both kinds fetch notes at once; every completion reaches
  // this method, and only the last one ends the check.
  if (_shellUpdatePending || _editorDownloading || _readerDownloading || _releaseNotesDownloads > 0) {
    return false;
  }
  _checkInProgress = false;
  g_notificationDelegate->PostNotification(SHOW_UPDATE_STATUS);
  // The notes of the bundles the new program brings are shown after its
  // first start.
  if (_shellUpdateDownloaded) SetBoolPreference(true, "showNotesAfterLaunch");
  return true;
}

// Ends the check without posting the status; used on the exits where nothing was started.
void VXVersionManager::EndCheck() { _checkInProgress = false; }

// The installer's result is stored before the pending flag is cleared, so the idle end sees both
// and can set showNotesAfterLaunch.
void VXVersionManager::ShellUpdateFinished(bool installerDownloaded) {
  _shellUpdateDownloaded = installerDownloaded;
  _shellUpdatePending = false;
  FinishUpdateCheckIfIdle();
}

std::string VXVersionManager::UpdateStatusJson() {
  CEF_REQUIRE_UI_THREAD();
  Json::Value status(Json::objectValue);
  status["availableEditor"] = _availableEditorVersion;
  status["availableReader"] = _availableReaderVersion;
  status["isDownloading"] = _editorDownloading || _readerDownloading || _shellUpdatePending;
  // True either when the installer that an editor needing a newer shell waits for is downloaded,
  // or when the editor's bundle is ready and runnable by the same rule as BundleUpdateWaits.
  status["isEditingUpdateAvailable"] =
      (_shellUpdateDownloaded && _editorNeedsNewerShell) ||
      (_editorBundleReady && (_shellUpdateDownloaded || !_editorNeedsNewerShell));
  status["isReadonlyUpdateAvailable"] =
      (_shellUpdateDownloaded && _readerNeedsNewerShell) ||
      (_readerBundleReady && (_shellUpdateDownloaded || !_readerNeedsNewerShell));
  status["showUpdateModal"] = _showUpdateModal;
  status["updateRequiresShellUpdate"] = _editorNeedsNewerShell || _readerNeedsNewerShell;
  status["currentEditor"] = InstalledEditorVersion();
  status["currentReader"] = InstalledReaderVersion();
  status["currentShell"] = GetApplicationVersion();
  const std::string text = CompactJsonText(status);
  // Encoded the same way as ReleaseNotesJson: compact JSON text, then Base64.
  return Base64EncodeToString(text.data(), text.size());
}

void VXVersionManager::SetShowUpdateModal(bool show) {
  CEF_REQUIRE_UI_THREAD();
  _showUpdateModal = show;
}

void VXVersionManager::SetBundleReady(bool isReader, bool ready) {
  (isReader ? _readerBundleReady : _editorBundleReady) = ready;
}

void VXVersionManager::SetBundleDownloading(bool isReader, bool downloading) {
  (isReader ? _readerDownloading : _editorDownloading) = downloading;
}

// A free function; the web application reads the text from the errorMsg member of the payload.
void PostMessageToUser(const std::string& text) {
  Json::Value payload(Json::objectValue);
  payload["errorMsg"] = text;
  g_notificationDelegate->PostNotification(SHOW_MESSAGE_TO_USER_NOTIFICATION, payload);
}
