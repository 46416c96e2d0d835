// The controller's two dispatch routines, the posted-message name table and
// the messages that need nothing beyond the controller and its window.

#include "CEF_Container/browser/main_context.h"
#include "CEF_Container/browser/root_window.h"
#include "CEF_Container/browser/root_window_manager.h"
#include "CEF_Container/browser/timeline_window_manager.h"
#include "CEF_Container/browser/timeline_window_registry.h"
#include "platform/diagnostics.h"
#include "platform/recent_files_list.h"
#include "webapp/timeline_controller.h"
#include "webapp/update_services.h"

namespace vexatimeline {

namespace {

// The string at `index`; empty when there is none or it is no string.
std::string StringArgument(CefRefPtr<CefListValue> arguments, size_t index) {
  // Checking the size first keeps GetType from being asked about an index past the end. An empty
  // list with index 0 yields an empty string, and so does a number at index 0.
  if (index >= arguments->GetSize() || arguments->GetType(index) != VTYPE_STRING)
    return std::string();
  return arguments->GetString(index).ToString();
}

// Maximises or minimises the window, or restores it when it already is.
void ToggleWindowState(HWND window, bool is_in_state, WPARAM command) {
  if (!window) return;
  // SC_RESTORE undoes either state; otherwise the given SC_MAXIMIZE or SC_MINIMIZE is sent.
  // SendMessageW returns only after the window has handled it.
  SendMessageW(window, WM_SYSCOMMAND, is_in_state ? SC_RESTORE : command, 0);
}

}  // namespace

// The entry point for every process message from the page. The four lifecycle and error names are
// handled here, and only postMessage goes on to the posted-message table. It returns false only
// for a name it does not know; every known name returns true, unless a posted handler returns
// false.
bool TimelineController::RouteProcessMessage(CefRefPtr<CefBrowser> browser,
                                             CefRefPtr<CefProcessMessage> message) {
  // A browser outside a root window has no handle to keep.
  if (HWND window = GetWindowHandle(browser)) _windowHandle = window;
  // Runs for every incoming message, known or not, before its name is examined.
  StartAutosaveTimer();

  const std::string name = message->GetName().ToString();
  CefRefPtr<CefListValue> arguments = message->GetArgumentList();
  if (name == "js-to-cef::JS_ERROR_HANDLER") {
    // The error text is the first argument when that is a string; otherwise the line ends after
    // the colon.
    LogLine("!!!!!!!!!!!!!! Javascript Error !!!!!!!!!!!!!!!: " + StringArgument(arguments, 0));
    return true;
  }
  if (name == "BROWSER_CONTEXT_CREATED") {
    // These three lifecycle names read no arguments; each only calls its controller method.
    OnBrowserContextCreated();
    return true;
  }
  if (name == "js-to-cef::WEB_FRONT_INTERFACE_AVAILABLE") {
    OnInterfaceToWebAppReady();
    return true;
  }
  if (name == "js-to-cef::WEB_FRONT_INIT_COMPLETE") {
    OnWebAppInitComplete();
    return true;
  }
  if (name == "postMessage") {
    // A missing or non-dictionary first argument is logged but still returns true, unlike an
    // unknown name.
    if (arguments->GetSize() == 0 || arguments->GetType(0) != VTYPE_DICTIONARY) {
      LogLine("postMessage without a message object: ignored");
      return true;
    }
    return HandlePostedMessage(browser, arguments->GetDictionary(0));
  }
  // Any other name is logged and reported as unhandled by returning false.
  LogLine("Unknown Message: " + name + ". Cannot process message");
  return false;
}

// Looks up the message's msg string in the static table and calls the mapped member function
// through the pointer-to-member operator. A missing or non-string msg becomes the empty name,
// which is not in the table and so is logged as unknown.
bool TimelineController::HandlePostedMessage(CefRefPtr<CefBrowser> browser,
                                             CefRefPtr<CefDictionaryValue> message) {
  const std::string name = StringMember(message, "msg");
  const std::map<std::string, PostedMessageHandler>& handlers = PostedMessageHandlers();
  auto found = handlers.find(name);
  if (found == handlers.end()) {
    LogLine("TimelineController: Unknown posted message received : " + name);
    // An unknown posted name is logged but still counts as handled.
    return true;
  }
  // A name mapped to nullptr is recognized and ignored silently: nothing is logged and true is
  // returned.
  if (!found->second) return true;
  // The handler's own result becomes the result of RouteProcessMessage.
  return (this->*found->second)(browser, message);
}

// static
std::string TimelineController::StringMember(CefRefPtr<CefDictionaryValue> message,
                                             const char* key) {
  // A key that is absent, or holds another type such as a number, does not have VTYPE_STRING, so
  // both give an empty string. The usage tests rely on this for events: 7.
  if (message->GetType(key) != VTYPE_STRING) return std::string();
  return message->GetString(key).ToString();
}

// static
const std::map<std::string, TimelineController::PostedMessageHandler>&
TimelineController::PostedMessageHandlers() {
  // Built once on first use as a function-local static and shared by every controller. Some names
  // share a handler, such as FILE_CLOSE and CLOSE_WINDOW, or FILE_OPEN and
  // WELCOME_OPEN_EXISTING_FILE. TRACK_EVENTS_GA4 goes to HandleTrackEventsMessage, which sends to
  // both usage services, while TRACK_EVENT_GA4 goes only to the single-event sender.
  static const std::map<std::string, PostedMessageHandler> handlers = {
      {"nativeBroadcast:CONSOLE_LOG", &TimelineController::HandleConsoleLogMessage},
      {"nativeBroadcast:INITIALIZED", &TimelineController::HandleInitializedMessage},
      {"nativeBroadcast:WELCOME_STANDARD_TEMPLATE_OPENED",
       &TimelineController::HandleStandardTemplateOpenedMessage},
      {"nativeBroadcast:UPGRADE_WIZARD_CANCELLED",
       &TimelineController::HandleUpgradeWizardCancelledMessage},
      {"nativeBroadcast:WELCOME_RECENT_FILE_OPENED",
       &TimelineController::HandleOpenRecentFileMessage},
      {"nativeBroadcast:WELCOME_OPEN_EXISTING_FILE",
       &TimelineController::HandleOpenExistingFileMessage},
      {"nativeBroadcast:WELCOME_OPEN_EXAMPLE_FILE",
       &TimelineController::HandleOpenExampleFileMessage},
      {"nativeBroadcast:FILE_OPEN", &TimelineController::HandleOpenExistingFileMessage},
      {"nativeBroadcast:FILE_OPEN_RECENT", &TimelineController::HandleOpenRecentFileMessage},
      {"nativeBroadcast:FILE_SAVE", &TimelineController::HandleFileSaveMessage},
      {"nativeBroadcast:FILE_SAVE_AS", &TimelineController::HandleFileSaveAsMessage},
      {"nativeBroadcast:FILE_CLOSE", &TimelineController::HandleCloseWindowMessage},
      {"nativeBroadcast:CLOSE_WINDOW", &TimelineController::HandleCloseWindowMessage},
      {"nativeBroadcast:PUSH_DATA_TO_NATIVE", &TimelineController::HandlePushDataToNativeMessage},
      {"nativeBroadcast:MAJOR_DATA_ERROR_TO_NATIVE",
       &TimelineController::HandleMajorDataErrorMessage},
      {"nativeBroadcast:APP_STATE_CHANGED", &TimelineController::HandleAppStateChangedMessage},
      {"nativeBroadcast:PREFERENCES_CHANGED",
       &TimelineController::HandlePreferencesChangedMessage},
      {"nativeBroadcast:FILE_CREATED", &TimelineController::HandleFileCreatedMessage},
      {"nativeBroadcast:FILE_NEW", &TimelineController::HandleFileNewMessage},
      {"nativeBroadcast:FILE_CLEAR_RECENT", &TimelineController::HandleClearRecentFilesMessage},
      {"nativeBroadcast:FILE_CLOSE_ALL", &TimelineController::HandleCloseAllMessage},
      {"nativeBroadcast:FILE_EXIT", &TimelineController::HandleExitMessage},
      {"nativeBroadcast:EDIT_CUT", &TimelineController::HandleCutMessage},
      {"nativeBroadcast:EDIT_COPY", &TimelineController::HandleCopyMessage},
      {"nativeBroadcast:EDIT_PASTE", &TimelineController::HandlePasteMessage},
      {"nativeBroadcast:PUSH_SYNC_CONFIG_TO_NATIVE", &TimelineController::HandlePushSyncConfigMessage},
      {"nativeBroadcast:BROWSE_SYNC_FOLDER", &TimelineController::HandleBrowseSyncFolderMessage},
      {"nativeBroadcast:SYNC_RELOAD_REQUIRED", &TimelineController::HandleSyncReloadRequiredMessage},
      {"nativeBroadcast:UPDATE_EXTERNAL_SYNC", &TimelineController::HandleUpdateExternalSyncMessage},
      {"nativeBroadcast:UPDATE_NATIVE_MENUS", nullptr},
      {"nativeBroadcast:PUSH_TYPES_TO_NATIVE", nullptr},
      {"nativeBroadcast:PUSH_MINDMAPS_TO_NATIVE", nullptr},
      {"nativeBroadcast:SETTINGS_OPENED", nullptr},
      {"nativeBroadcast:SETTINGS_CLOSED", nullptr},
      {"nativeBroadcast:PREFERENCES_OPENED", nullptr},
      {"nativeBroadcast:PREFERENCES_CLOSED", nullptr},
      {"nativeBroadcast:MAXIMIZE_WINDOW", &TimelineController::HandleMaximizeWindowMessage},
      {"nativeBroadcast:MINIMIZE_WINDOW", &TimelineController::HandleMinimizeWindowMessage},
      {"nativeBroadcast:REQUEST_PRINT_IMAGES",
       &TimelineController::HandleRequestPrintImagesMessage},
      {"nativeBroadcast:TRACK_EVENT", nullptr},
      {"nativeBroadcast:TRACK_EVENT_GA4", &TimelineController::HandleTrackEventGa4Message},
      {"nativeBroadcast:TRACK_EVENTS_GA4", &TimelineController::HandleTrackEventsMessage},
      {"nativeBroadcast:CHECK_FOR_UPDATE", &TimelineController::HandleCheckForUpdateMessage},
      {"nativeBroadcast:DOWNLOAD_UPDATE", nullptr},
      {"nativeBroadcast:INSTALL_UPDATE_NOW", &TimelineController::HandleInstallUpdateNowMessage},
      {"nativeBroadcast:UPDATE_CLOSED", &TimelineController::HandleUpdateClosedMessage},
      {"nativeBroadcast:RELEASE_NOTES_READ", &TimelineController::HandleReleaseNotesReadMessage},
      {"nativeBroadcast:SHOW_ALERT_DIALOG", &TimelineController::HandleShowAlertDialogMessage},
      {"nativeBroadcast:SHOW_OK_CANCEL_DIALOG",
       &TimelineController::HandleShowOkCancelDialogMessage},
      {"nativeBroadcast:SHOW_YES_NO_DIALOG", &TimelineController::HandleShowYesNoDialogMessage},
      {"nativeBroadcast:SHOW_YES_NO_CANCEL_DIALOG",
       &TimelineController::HandleShowYesNoCancelDialogMessage},
      {"nativeBroadcast:FOCUS_CHANGED", nullptr},
      {"nativeBroadcast:REQUEST_BACKUP_DATA", &TimelineController::HandleRequestBackupDataMessage},
      {"nativeBroadcast:RESTORE_BACKUP", &TimelineController::HandleRestoreBackupMessage},
      {"nativeBroadcast:DELETE_ALL_BUT_LATEST_BACKUP_FOR_FILE",
       &TimelineController::HandleDeleteAllButLatestBackupMessage},
      {"nativeBroadcast:DELETE_ALL_BACKUPS_FOR_FILE",
       &TimelineController::HandleDeleteAllBackupsMessage},
      {"nativeBroadcast:MARK_TUTORIAL_STEPS_COMPLETE",
       &TimelineController::HandleMarkTutorialStepsCompleteMessage},
      {"nativeBroadcast:SILENCE_TUTORIAL", &TimelineController::HandleSilenceTutorialMessage},
      {"nativeBroadcast:SHOW_HELP", &TimelineController::HandleShowHelpMessage},
      {"nativeBroadcast:SAVE_CUSTOM_TEMPLATE_DATA",
       &TimelineController::HandleSaveCustomTemplateDataMessage},
      {"nativeBroadcast:REQUEST_CUSTOM_TEMPLATE_INDEX",
       &TimelineController::HandleRequestCustomTemplateIndexMessage},
      {"nativeBroadcast:REQUEST_CUSTOM_TEMPLATE",
       &TimelineController::HandleRequestCustomTemplateMessage},
      {"nativeBroadcast:DELETE_CUSTOM_TEMPLATE",
       &TimelineController::HandleDeleteCustomTemplateMessage},
      {"nativeBroadcast:EXPORT_CUSTOM_TEMPLATE",
       &TimelineController::HandleExportCustomTemplateMessage},
      {"nativeBroadcast:IMPORT_CUSTOM_TEMPLATE",
       &TimelineController::HandleImportCustomTemplateMessage},
      {"nativeBroadcast:RETRIEVE_WEBSITE_UPDATES",
       &TimelineController::HandleRetrieveWebsiteUpdatesMessage},
      {"nativeBroadcast:USER_INITIATED_CHECK_FOR_LICENSED_UPDATE",
       &TimelineController::HandleUserInitiatedUpdateCheckMessage},
      {"nativeBroadcast:ABOUT_COPY_TO_CLIPBOARD",
       &TimelineController::HandleAboutCopyToClipboardMessage},
      {"nativeBroadcast:FILE_IMPORT_CSV", &TimelineController::HandleImportCsvMessage},
      {"nativeBroadcast:EXPORT_DATA_TSF", &TimelineController::HandleExportTsfMessage},
      {"nativeBroadcast:EXPORT_DATA_CSV", &TimelineController::HandleExportCsvMessage},
      {"nativeBroadcast:EXPORT_DATA_IMAGE", &TimelineController::HandleExportImageMessage},
      {"nativeBroadcast:CONVERT_PATHS_TO_RELATIVE",
       &TimelineController::HandleConvertPathsToRelativeMessage},
      {"nativeBroadcast:CONVERT_PATHS_TO_ABSOLUTE",
       &TimelineController::HandleConvertPathsToAbsoluteMessage},
      {"nativeBroadcast:BROWSE_TO_ADD_IMAGE", &TimelineController::HandleBrowseToAddImageMessage},
      {"nativeBroadcast:BROWSE_TO_ADD_ATTACHMENT",
       &TimelineController::HandleBrowseToAddAttachmentMessage},
      {"nativeBroadcast:BROWSE_TO_ADD_LINK", &TimelineController::HandleBrowseToAddLinkMessage},
      {"nativeBroadcast:BROWSE_TO_ADD_IMAGE_LINK",
       &TimelineController::HandleBrowseToAddImageLinkMessage},
      {"nativeBroadcast:OPEN_EXTERNAL_LINK", &TimelineController::HandleOpenExternalLinkMessage},
      {"nativeBroadcast:OPEN_ATTACHMENT", &TimelineController::HandleOpenAttachmentMessage},
  };
  return handlers;
}

// Finds the root window hosting the browser by the browser's identifier. A null browser, or one
// without a root window, gives nullptr, and every caller here checks for that.
HWND TimelineController::GetWindowHandle(CefRefPtr<CefBrowser> browser) {
  if (!browser) return nullptr;
  scoped_refptr<client::RootWindow> root_window =
      client::RootWindow::GetForBrowser(browser->GetIdentifier());
  return root_window ? root_window->GetWindowHandle() : nullptr;
}

bool TimelineController::HandleMaximizeWindowMessage(CefRefPtr<CefBrowser> browser,
                                                     CefRefPtr<CefDictionaryValue>) {
  HWND window = GetWindowHandle(browser);
  // IsZoomed is asked only about a real handle. When the window is already maximized the toggle
  // sends SC_RESTORE, so repeated messages alternate between maximize and restore.
  ToggleWindowState(window, window && IsZoomed(window), SC_MAXIMIZE);
  return true;
}

bool TimelineController::HandleMinimizeWindowMessage(CefRefPtr<CefBrowser> browser,
                                                     CefRefPtr<CefDictionaryValue>) {
  HWND window = GetWindowHandle(browser);
  // Works the same way with IsIconic: a minimized window is restored, and any other is minimized.
  ToggleWindowState(window, window && IsIconic(window), SC_MINIMIZE);
  return true;
}

bool TimelineController::HandleConsoleLogMessage(CefRefPtr<CefBrowser>,
                                                 CefRefPtr<CefDictionaryValue> message) {
  // A missing or non-string log value logs only the prefix.
  LogLine("Javascript Log: " + StringMember(message, "log"));
  return true;
}

bool TimelineController::HandleInitializedMessage(CefRefPtr<CefBrowser>,
                                                  CefRefPtr<CefDictionaryValue>) {
  // This flag is what TimelineControllerTestPeer::WebAppInitialized reports; a forced LoadWebApp
  // clears it again.
  _webAppInitialized = true;
  LogLine("Initializing Vexa Timeline application");
  SendInitialData();
  return true;
}

bool TimelineController::HandleStandardTemplateOpenedMessage(CefRefPtr<CefBrowser>,
                                                             CefRefPtr<CefDictionaryValue>) {
  LogLine("TODO: HandleOpenStandardTemplateMessage not implemented - is it needed?");
  return true;
}

bool TimelineController::HandleUpgradeWizardCancelledMessage(CefRefPtr<CefBrowser>,
                                                             CefRefPtr<CefDictionaryValue>) {
  // Path and display name are cleared before UpdateFileName, so that call sees the window as
  // untitled.
  LeaveDocument();
  _documentPath.clear();
  _displayName.clear();
  UpdateFileName();
  return true;
}

bool TimelineController::HandleFileCreatedMessage(CefRefPtr<CefBrowser>,
                                                  CefRefPtr<CefDictionaryValue>) {
  // The page reports that it has made a new document, and the controller enters it as the current
  // one.
  EnterDocument();
  return true;
}

bool TimelineController::HandleFileNewMessage(CefRefPtr<CefBrowser>,
                                              CefRefPtr<CefDictionaryValue>) {
  // An empty window, this one included, is used before a new one is made.
  CefRefPtr<TimelineWindowController> empty = TimelineWindowRegistry::FindWithoutDocument();
  if (empty) {
    // A found window without a handle still counts, so no new window is made and nothing is
    // raised.
    if (HWND window = empty->WindowHandle()) BringWindowToTop(window);
    return true;
  }
  // Without a window manager nothing happens, and true is still returned.
  if (TimelineWindowManager* manager = TimelineWindowManager::Get()) manager->CreateMainWindow();
  return true;
}

bool TimelineController::HandleClearRecentFilesMessage(CefRefPtr<CefBrowser>,
                                                       CefRefPtr<CefDictionaryValue>) {
  // The list is global, so clearing it reaches every window registered as its observer, not just
  // this one.
  g_recentFilesList->Clear();
  return true;
}

bool TimelineController::HandleCloseAllMessage(CefRefPtr<CefBrowser>,
                                               CefRefPtr<CefDictionaryValue>) {
  TimelineWindowManager* manager = TimelineWindowManager::Get();
  if (!manager) return true;
  // All windows are closed, passing false, before CreateMainWindow, so the new main window is not
  // among those closed.
  manager->CloseAllWindows(false);
  manager->CreateMainWindow();
  return true;
}

bool TimelineController::HandleExitMessage(CefRefPtr<CefBrowser>,
                                           CefRefPtr<CefDictionaryValue>) {
  // Goes through the CEF client's root window manager instead of the timeline manager, and unlike
  // FILE_CLOSE_ALL it opens no window afterwards.
  if (client::RootWindowManager* manager = client::CurrentRootWindowManager())
    manager->CloseAllWindows(false);
  return true;
}

bool TimelineController::HandleCutMessage(CefRefPtr<CefBrowser> browser,
                                          CefRefPtr<CefDictionaryValue>) {
  // Acts on the focused frame; when no frame has focus, the command is dropped.
  if (CefRefPtr<CefFrame> frame = browser->GetFocusedFrame()) frame->Cut();
  return true;
}

bool TimelineController::HandleCopyMessage(CefRefPtr<CefBrowser> browser,
                                           CefRefPtr<CefDictionaryValue>) {
  // Same as cut: it needs a focused frame, or nothing happens.
  if (CefRefPtr<CefFrame> frame = browser->GetFocusedFrame()) frame->Copy();
  return true;
}

bool TimelineController::HandlePasteMessage(CefRefPtr<CefBrowser> browser,
                                            CefRefPtr<CefDictionaryValue>) {
  // Same as cut: it needs a focused frame, or nothing happens.
  if (CefRefPtr<CefFrame> frame = browser->GetFocusedFrame()) frame->Paste();
  return true;
}

bool TimelineController::HandleCheckForUpdateMessage(CefRefPtr<CefBrowser>,
                                                     CefRefPtr<CefDictionaryValue>) {
  const TimelineUpdateServices& services = GetTimelineUpdateServices();
  // Each update message forwards to an optional callback in the update services. An unset callback
  // turns the message into a no-op that still returns true.
  if (services.checkForUpdate) services.checkForUpdate(true);
  return true;
}

bool TimelineController::HandleInstallUpdateNowMessage(CefRefPtr<CefBrowser>,
                                                       CefRefPtr<CefDictionaryValue>) {
  const TimelineUpdateServices& services = GetTimelineUpdateServices();
  // Forwards to installUpdateNow when it is set; otherwise nothing happens.
  if (services.installUpdateNow) services.installUpdateNow();
  return true;
}

bool TimelineController::HandleUpdateClosedMessage(CefRefPtr<CefBrowser>,
                                                   CefRefPtr<CefDictionaryValue>) {
  const TimelineUpdateServices& services = GetTimelineUpdateServices();
  // Passes false to setShowUpdateModal when it is set.
  if (services.setShowUpdateModal) services.setShowUpdateModal(false);
  return true;
}

bool TimelineController::HandleReleaseNotesReadMessage(CefRefPtr<CefBrowser>,
                                                       CefRefPtr<CefDictionaryValue>) {
  const TimelineUpdateServices& services = GetTimelineUpdateServices();
  // Forwards to markReleaseNotesRead when it is set; otherwise nothing happens.
  if (services.markReleaseNotesRead) services.markReleaseNotesRead();
  return true;
}

}  // namespace vexatimeline
