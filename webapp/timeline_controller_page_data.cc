// What the page tells the controller about its document: the whole text
// after every change, a report of broken data, the link setting, and
// preferences edited in the page. Nothing is answered.

#include <string>
#include <vector>

#include <json/value.h>

#include "platform/user_preference_store.h"
#include "storage/backup_manager.h"
#include "webapp/help_site.h"
#include "webapp/open_with_shell.h"
#include "webapp/timeline_controller.h"

namespace vexatimeline {

namespace {

// A missing or mistyped bool reads as false.
bool BoolMember(CefRefPtr<CefDictionaryValue> message, const char* key) {
  return message->GetType(key) == VTYPE_BOOL && message->GetBool(key);
}

BackupManager* Backups() { return g_userPreferenceStore->m_backupManager.get(); }

// A copy of the document file as it is on disk, in the special-backup folder.
void MakeSpecialBackup(const std::string& documentPath) {
  if (documentPath.empty()) return;
  if (BackupManager* backups = Backups()) backups->MakeSpecialBackup(documentPath);
}

}  // namespace

bool TimelineController::HandlePushDataToNativeMessage(CefRefPtr<CefBrowser> browser,
                                                       CefRefPtr<CefDictionaryValue> message) {
  // A read-only window keeps neither text nor attachments nor sync settings.
  if (!_readOnly) {
    const std::string json = StringMember(message, "json");
    if (json.empty()) {
      // Broken data from the page: keep what is on disk and change nothing.
      MakeSpecialBackup(_documentPath);
      return false;
    }
    // A sharp shrink may be a page gone wrong rather than an edit.
    if (json.size() < _documentText.size() / 2) MakeSpecialBackup(_documentPath);

    const bool syncEnabled = BoolMember(message, "syncEnabled");
    const std::string syncPath = StringMember(message, "syncPath");
    if (message->GetType("attachments") == VTYPE_LIST) {
      CefRefPtr<CefListValue> list = message->GetList("attachments");
      std::vector<std::string> identifiers;
      for (size_t i = 0; i < list->GetSize(); ++i) {
        if (list->GetType(i) == VTYPE_STRING) identifiers.push_back(list->GetString(i).ToString());
      }
      if (_document->KeepOnlyAttachments(identifiers)) MarkChanged();
    }
    if (json != _documentText) {
      _documentText = json;
      MarkChanged();
      // The text is in the current format from now on.
      _zippedDocument = false;
      _tsfDocument = false;
    }
    if (_scrivenerSync) _scrivenerSync->ApplySyncConfiguration(syncEnabled, syncPath);
  }
  _storeRelativePaths = BoolMember(message, "storeRelativePaths");
  HandlePushSyncConfigMessage(browser, message);
  return true;
}

bool TimelineController::HandleMajorDataErrorMessage(CefRefPtr<CefBrowser>,
                                                     CefRefPtr<CefDictionaryValue>) {
  if (!_documentPath.empty()) {
    MakeSpecialBackup(_documentPath);
    // The unsaved text too, as a document of its own beside that copy.
    if (_unsavedChanges) {
      if (BackupManager* backups = Backups()) SaveFile(backups->SpecialBackupPath(_documentPath, false));
    }
  }
  ShowAlert("An unexpected error has occurred",
            "Please close and reopen your file.\nA backup of your file has been created.\nError "
            "code 3091.\n\nClick OK to learn more.");
  OpenWithShell(HelpSiteAddress("/article/266-error-3091-recovery-steps"));
  return true;
}

bool TimelineController::HandleAppStateChangedMessage(CefRefPtr<CefBrowser>,
                                                      CefRefPtr<CefDictionaryValue> message) {
  if (message->HasKey("storeRelativePaths"))
    _storeRelativePaths = BoolMember(message, "storeRelativePaths");
  return true;
}

bool TimelineController::HandlePreferencesChangedMessage(CefRefPtr<CefBrowser>,
                                                         CefRefPtr<CefDictionaryValue> message) {
  // Only listed keys, each as the type the store keeps for it.
  Json::Value values(Json::objectValue);
  for (const std::string& key : g_userPreferenceStore->m_boolKeys) {
    if (message->HasKey(key)) values[key] = message->GetBool(key);
  }
  for (const std::string& key : g_userPreferenceStore->m_numberKeys) {
    if (message->HasKey(key)) values[key] = message->GetDouble(key);
  }
  for (const std::string& key : g_userPreferenceStore->m_stringKeys) {
    if (message->HasKey(key)) values[key] = message->GetString(key).ToString();
  }
  g_userPreferenceStore->ApplyFromWebApp(values);
  return true;
}

}  // namespace vexatimeline
