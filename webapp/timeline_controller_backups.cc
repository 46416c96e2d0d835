// The page's requests about automatic backups, the tutorial's progress and
// the help site, and the sender of the tutorial state.

#include <string>

#include "platform/completed_tutorials.h"
#include "platform/diagnostics.h"
#include "platform/encoding_utilities.h"
#include "platform/json_text.h"
#include "platform/user_preference_store.h"
#include "storage/backup_manager.h"
#include "webapp/file_dialogs.h"
#include "webapp/help_site.h"
#include "webapp/open_with_shell.h"
#include "webapp/timeline_controller.h"

namespace vexatimeline {

namespace {

const char kTutorialSilencedKey[] = "tutorialSilenced";
const char kHelpQuery[] =
    "?utm_source=desktop_app&utm_medium=in_app_link&utm_campaign=app_help_menu";

// The backup manager exists from the preference store's start on; a
// request before it (or in a program run without one) is logged and dropped.
BackupManager* Backups() {
  BackupManager* manager = g_userPreferenceStore->m_backupManager.get();
  if (!manager) LogLine("TimelineController: no backup manager");
  return manager;
}

}  // namespace

bool TimelineController::HandleRequestBackupDataMessage(CefRefPtr<CefBrowser>,
                                                        CefRefPtr<CefDictionaryValue>) {
  if (BackupManager* manager = Backups())
    SendToWebApp("nativeComms:BACKUP_DATA_RESULT", Base64EncodeToString(StyledJsonText(manager->ToJson())));
  return true;
}

bool TimelineController::HandleRestoreBackupMessage(CefRefPtr<CefBrowser>,
                                                    CefRefPtr<CefDictionaryValue> message) {
  BackupManager* manager = Backups();
  if (!manager) return true;
  const std::string original = StringMember(message, "origPath");
  const std::string backupFile = StringMember(message, "backupFile");
  const FileFilters filters = {{"Vexa Timeline 3", "*.vexa"}};
  const std::string destination = ShowSaveFileDialog(filters, ClassicFilterText(filters));
  if (destination.empty()) return true;
  // The manager restores only backups its index lists for that document.
  if (!manager->RestoreBackup(original, backupFile, destination))
    ShowAlert("Recover backup failed", "We were unable to recover the backup file");
  return true;
}

bool TimelineController::HandleDeleteAllButLatestBackupMessage(
    CefRefPtr<CefBrowser>, CefRefPtr<CefDictionaryValue> message) {
  if (BackupManager* manager = Backups())
    manager->DeleteAllButLatestBackupForFile(StringMember(message, "filepath"));
  return true;
}

bool TimelineController::HandleDeleteAllBackupsMessage(CefRefPtr<CefBrowser>,
                                                       CefRefPtr<CefDictionaryValue> message) {
  if (BackupManager* manager = Backups())
    manager->DeleteAllBackupsForFile(StringMember(message, "filepath"));
  return true;
}

bool TimelineController::HandleMarkTutorialStepsCompleteMessage(
    CefRefPtr<CefBrowser>, CefRefPtr<CefDictionaryValue> message) {
  // Kept as one entry, however many ids the text holds; every window hears.
  AppendCompletedTutorialStep(StringMember(message, "stepIds"));
  return true;
}

bool TimelineController::HandleSilenceTutorialMessage(CefRefPtr<CefBrowser>,
                                                      CefRefPtr<CefDictionaryValue> message) {
  const bool silenced =
      message->GetType("silenced") == VTYPE_BOOL && message->GetBool("silenced");
  SetBoolPreference(silenced, kTutorialSilencedKey);
  for (const auto& observer : g_userPreferenceStore->m_tutorialObservers) observer.second();
  return true;
}

bool TimelineController::HandleShowHelpMessage(CefRefPtr<CefBrowser>,
                                               CefRefPtr<CefDictionaryValue>) {
  OpenWithShell(HelpSiteAddress(kHelpQuery));
  return true;
}

void TimelineController::SendTutorialState() {
  if (!_webAppInitialized) return;
  SendToWebApp("nativeComms:SET_COMPLETED_TUTORIAL_STEPS", Base64EncodeToString(ReadCompletedTutorialSteps()));
  // Only "silenced" is news: the page has the preference itself already.
  if (GetBoolPreference(kTutorialSilencedKey))
    SendToWebApp("nativeComms:SET_TUTORIAL_SILENCED", std::string());
}

}  // namespace vexatimeline
