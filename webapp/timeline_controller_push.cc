// What the controller pushes to its page: the state sent once the page is
// initialised, and the senders the preference store, the recent-files list
// and the update machinery call again whenever their part changes.

#include <windows.h>

#include "network/web_app_bundles.h"
#include "platform/encoding_utilities.h"
#include "platform/json_text.h"
#include "platform/recent_files_list.h"
#include "platform/text_utilities.h"
#include "platform/user_preference_store.h"
#include "webapp/timeline_controller.h"
#include "webapp/update_services.h"

namespace vexatimeline {

namespace {

// Used alone as the window title with no document, or after "name - " when a document exists.
const char kProgramTitle[] = "Vexa Timeline";
// Sent to the page base64-encoded by SendFontServerUrl.
const char kFontServerUrl[] = "http://editor/";

}  // namespace

void TimelineController::SendInitialData() {
  // Before the page is initialised nothing is sent; the page has to call this again once it is.
  if (!_webAppInitialized) return;
  SendToWebApp("nativeComms:ENABLE_SENTRY_LOG", std::string());

  std::string name = "nativeComms:WELCOME_UPDATE_ALL";
  std::string data;
  if (_documentExists) {
    // Zipped wins over TSF, and TSF wins over sample, so a zipped sample file is sent as V2 data.
    if (_zippedDocument) {
      name = "nativeComms:V2_DATA_FROM_NATIVE";
    } else if (_tsfDocument) {
      name = "nativeComms:STANDARD_DATA_FROM_NATIVE";
    } else if (_sampleDocument && EditorVersionAtLeast320()) {
      name = "nativeComms:SAMPLE_DATA_FROM_NATIVE";
    } else {
      name = "nativeComms:DATA_FROM_NATIVE";
    }
    data = Base64EncodeToString(_documentText);
    if (_newerVersion) {
      // Modal: the page gets the document once the box is dismissed. A page
      // reloaded or a window closed meanwhile is no longer waiting for it.
      ShowAlert("File opened in read-only mode",
                "This file was created with a newer version of Vexa Timeline.\n\n"
                "Update Vexa Timeline to edit this file.");
      // ShowAlert blocks, and the window may close or the page reload while it is up, so both
      // flags are checked again.
      if (_closed || !_webAppInitialized) return;
    }
  } else {
    // Without a document the welcome screen gets the preference store's file lists.
    data = g_userPreferenceStore->FileListsToBase64Json();
  }
  // Taken before the sends below so that the sync update matches the case chosen above.
  const bool documentSent = _documentExists;
  SendToWebApp(name, data);

  // Each sender checks _webAppInitialized again, so it can be called on its own later.
  SendPreferences();
  SendTutorialState();
  SendRecentFiles();
  UpdateFileName();
  SendFontServerUrl();
  if (documentSent && _scrivenerSync) _scrivenerSync->UpdateSyncProject();
  SendUpdateStatus();
  const TimelineUpdateServices& services = GetTimelineUpdateServices();
  // An empty hasReleaseNotes means no notes; it is tested before it is called.
  if (services.hasReleaseNotes && services.hasReleaseNotes()) SendReleaseNotes();
}

void TimelineController::SendPreferences() {
  if (!_webAppInitialized) return;
  SendToWebApp("nativeComms:PREFERENCE_DATA_FROM_NATIVE", g_userPreferenceStore->ToBase64Json());
}

void TimelineController::SendRecentFiles() {
  if (!_webAppInitialized) return;
  const Json::Value rows = RecentFileRows(g_recentFilesList->GetRecentFiles());
  SendToWebApp("nativeComms:WELCOME_UPDATE_RECENT_FILES", Base64EncodeToString(StyledJsonText(rows)));
}

void TimelineController::SendFontServerUrl() {
  if (!_webAppInitialized) return;
  SendToWebApp("nativeComms:SET_FONT_SERVER_URL", Base64EncodeToString(kFontServerUrl));
}

void TimelineController::UpdateFileName() {
  // The page hears only once it is initialised, but the window title is updated regardless.
  if (_webAppInitialized) SendToWebApp("nativeComms:SET_FILE_NAME", _displayName);
  if (!_windowHandle) return;
  const std::string title =
      _documentExists ? _displayName + " - " + kProgramTitle : std::string(kProgramTitle);
  // The Windows call takes UTF-16, so the UTF-8 title is converted first.
  SetWindowTextW(_windowHandle, Utf8ToWide(title).c_str());
}

void TimelineController::SetDocumentName(const std::string& path) {
  _documentPath = path;
  // An empty path shows "Untitled"; otherwise the base name of the path is shown.
  _displayName = path.empty() ? "Untitled" : PathBaseName(path);
  UpdateFileName();
}

void TimelineController::ClearDocumentName() { SetDocumentName(std::string()); }

void TimelineController::SendUpdateStatus() {
  if (!_webAppInitialized) return;
  const TimelineUpdateServices& services = GetTimelineUpdateServices();
  // An empty updateStatusJson means there is no status, and nothing is sent.
  if (!services.updateStatusJson) return;
  SendToWebApp("nativeComms:CHECK_FOR_LICENSED_UPDATE_RESPONSE", services.updateStatusJson());
}

void TimelineController::SendReleaseNotes() {
  if (!_webAppInitialized) return;
  const TimelineUpdateServices& services = GetTimelineUpdateServices();
  if (!services.releaseNotesJson) return;
  SendToWebApp("nativeComms:SHOW_RELEASE_NOTES", services.releaseNotesJson());
}

}  // namespace vexatimeline
