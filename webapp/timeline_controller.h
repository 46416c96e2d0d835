// The controller of one main window: everything the window knows about its
// document, the routing of every message from its page, and the window's
// working, print and autosave locations.
//
// One instance per main window, made by the browser window through
// CreateTimelineBrowserHandler and alive until its browser has closed and
// CEF releases it. It registers in the window registry and with the
// notification hub under its own identifier and leaves both in Close.
//
// UI thread only: construction, Close, the dispatcher and every handler run
// there, and no other thread reads a member but the browser identifier,
// which the registry's look-ups by browser may read on any thread and which
// is atomic for that. Resource requests that need the document come to the UI
// thread for it (see EmbeddedResourceHandler).
#ifndef VX_WEBAPP_TIMELINE_CONTROLLER_H_
#define VX_WEBAPP_TIMELINE_CONTROLLER_H_

#include <windows.h>

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "CEF_Container/browser/client_handler.h"
#include "CEF_Container/browser/timeline_window_controller.h"
#include "include/cef_browser.h"
#include "include/cef_process_message.h"
#include "include/cef_values.h"
#include "platform/scoped_registration.h"
#include "scrivener/scrivener_sync_commands.h"
#include "storage/indexed_archive_data.h"
#include "storage/timeline_document.h"
#include "webapp/file_dialogs.h"
#include "webapp/notification_delegate.h"
#include "webapp/timeline_sync_host.h"
#include "webapp/timeline_web_app_interface.h"

namespace vexatimeline {

// The preference key of the analytics client id, and the document
// extensions: current documents, older zipped documents, timeline text files.
extern const char kAnalyticsUserIdKey[];
extern const char kDocumentExtension[];
extern const char kZippedDocumentExtension[];
extern const char kTsfExtension[];

// The autosave timer's procedure: autosaves the document of the window's
// controller; nothing for a window no controller claims. UI thread.
void CALLBACK AutosaveTimerProc(HWND window, UINT message, UINT_PTR timerId, DWORD time);

class TimelineController : public client::ClientHandler,
                           public TimelineWebAppInterface,
                           public TimelineWindowController {
 public:
  // Registers in the window registry and takes the newest pending open
  // request; makes the window's identifier, working folder and document.
  TimelineController(client::ClientHandler::Delegate* delegate, const std::string& startup_url);

  // The window's browser; null before it exists.
  virtual CefRefPtr<CefBrowser> GetBrowser() = 0;

  // Leaves the registry and every observer list, deletes the working folder,
  // stops the autosave timer and removes the autosave files. Only the first
  // call does anything.
  void Close();
  // Loads the web app's start page (the reader's when read-only) into the
  // main frame; unless `force`, nothing when the frame shows it already.
  void LoadWebApp(bool force);

  // The window's working folder and its print folder, created; "" when one
  // cannot be made (a window without a working folder holds no document).
  std::string WorkingCopyFolder();
  std::string PrintCacheFolder();

  // The attachment ("vexaembedded" URLs) or the file on a local drive
  // ("local" URLs) that the URL names; empty data for anything else.
  IndexedArchiveData ReadEmbeddedResource(const std::string& url);
  // The document's attachment named by the URL's last component,
  // percent-decoded: from the working archive, else from the attachment
  // store; empty data when neither holds it.
  IndexedArchiveData ReadAttachment(const std::string& url);
  // Paths relative to the document's folder and back; "" while the
  // document is untitled.
  std::string MakeDocumentRelativePath(const std::string& path);
  std::string ResolveDocumentRelativePath(const std::string& relativePath);

  // Routes a process message from the page's renderer; its result becomes
  // OnProcessMessageReceived's. Stores the window handle first.
  bool RouteProcessMessage(CefRefPtr<CefBrowser> browser, CefRefPtr<CefProcessMessage> message);
  // Dispatches a posted message by its "msg" name; true unless a handler
  // says otherwise.
  bool HandlePostedMessage(CefRefPtr<CefBrowser> browser,
                           CefRefPtr<CefDictionaryValue> message);
  // The native handle of the main window that hosts `browser`; null when no
  // root window holds it.
  HWND GetWindowHandle(CefRefPtr<CefBrowser> browser);

  bool HandleMaximizeWindowMessage(CefRefPtr<CefBrowser> browser,
                                   CefRefPtr<CefDictionaryValue> message);
  bool HandleMinimizeWindowMessage(CefRefPtr<CefBrowser> browser,
                                   CefRefPtr<CefDictionaryValue> message);

  // The window's message boxes and file dialogs (webapp/message_boxes.h,
  // webapp/file_dialogs.h), owned by its main window; modal. Before the
  // page's first message has stored the window handle they have no owner.
  // Calls `call` with the window handle and returns what it returned.
  int RunWithWindow(const std::function<int(HWND)>& call);
  bool ShowOkCancel(const std::string& title, const std::string& message);
  bool ShowYesNo(const std::string& title, const std::string& message);
  std::string ShowYesNoCancel(const std::string& title, const std::string& message);
  std::string ShowOpenFileDialog(const FileFilters& filters, const std::wstring& classicFilters);
  std::string ShowSaveFileDialog(const FileFilters& filters, const std::wstring& classicFilters);

  // TimelineWindowController
  std::string DocumentPath() const override { return _documentPath; }
  // A window about to open the document it was made for is not free to
  // take another.
  bool HasDocument() const override { return _documentExists || !_pendingOpenPath.empty(); }
  HWND WindowHandle() const override { return _windowHandle; }
  int BrowserIdentifier() const override { return _browserIdentifier; }
  bool OpenFile(const std::string& path) override;
  void ShowAlert(const std::string& title, const std::string& message) override;
  bool PromptSaveBeforeClosing() override;

  // What the page is told of the window's state. Each sends nothing before
  // the page has reported its initialisation (INITIALIZED), and nothing is
  // kept for later: the next INITIALIZED sends everything again.
  //
  // The whole state: the document (or the welcome screen's lists), the
  // preferences, tutorial, recent files, name, font server, sync project,
  // update status and pending release notes. A document opened for reading
  // only is announced by a box first.
  void SendInitialData();
  void SendPreferences();
  // The recent files, with the entries whose files are gone dropped.
  void SendRecentFiles();
  void SendFontServerUrl();
  // Sends the display name and puts it in the window title ("Vexa
  // Timeline" while no document is open); the title also before
  // initialisation.
  void UpdateFileName();
  // The document takes `path` as its file and that file's base name as its
  // display name ("Untitled" for an empty path); then UpdateFileName.
  void SetDocumentName(const std::string& path);
  void ClearDocumentName();
  // The update machinery's status and its pending release notes.
  void SendUpdateStatus();
  void SendReleaseNotes();
  // Sends the completed tutorial steps, and "silenced" while the tutorial
  // is switched off; nothing before the page has reported its
  // initialisation. Called for every change of either, in every window.
  void SendTutorialState();
  // Sends the stored template index when there is one, and the welcome
  // screen's lists while the window has no document.
  void SendCustomTemplateIndex();

  // Receives one picture URL's bytes for printing: empty when there are none.
  typedef std::function<void(const std::string& url, const IndexedArchiveData& data)>
      PrintImageCallback;
  // Gets the bytes of one picture for printing and calls `callback` once:
  // at once for attachments and local files, when the download has ended
  // for anything else (downloads go to the print folder). A download that
  // ends after the window has closed reports nothing.
  void FetchPrintImage(const std::string& url, PrintImageCallback callback);
  // Answers a print request with "nativeComms:PRINT_DATA_FROM_NATIVE": each
  // URL of `results` with its bytes in base64 and the text after the URL's
  // last "." as its type. Sent whether or not the page has initialised.
  void SendPrintData(const std::map<std::string, std::string>& results);

  // Forwards the news feed's answer (the hub's {"response": feed text}) to
  // the page; nothing before the page has reported its initialisation.
  void SendWebsiteUpdates(const NotificationObject& notification);

  // Writes the text the page pushed last, with the working copy's
  // attachments, as the ".vexa" document at path, replacing the file whole
  // or not at all. False, writing nothing, in a read-only window, before the
  // page has pushed any text, for a path of another kind, and when writing
  // failed. Shows nothing.
  bool SaveFile(const std::string& path);
  // False in a read-only window and before the page has pushed any text:
  // a save then refuses without trying, and without telling the user of a
  // failure.
  bool HasTextToSave() const;
  // FILE_SAVE: saves to the document's path, or asks for one when it is
  // untitled. FILE_SAVE_AS: asks for a path (a name without extension gets
  // ".vexa"), which the window keeps only when the save succeeded. A saved
  // document is clean, in the recent files and handed to the backups; a
  // failed write (not a cancel, nor a window with nothing to save) tells the
  // user. True when saved.
  bool HandleFileSaveMessage(CefRefPtr<CefBrowser> browser = nullptr,
                             CefRefPtr<CefDictionaryValue> message = nullptr);
  bool HandleFileSaveAsMessage(CefRefPtr<CefBrowser> browser = nullptr,
                               CefRefPtr<CefDictionaryValue> message = nullptr);
  // Asks to close the browser when the save prompt lets the window close;
  // true when it did.
  bool CloseWindowAfterPrompt(CefRefPtr<CefBrowser> browser);

  // Writes the document to the window's autosave pair when it changed since
  // the last autosave: the companion holding the document's path first,
  // then the document. Called by the window's timer (AutosaveTimerProc).
  void Autosave();
  // Once the browser exists: opens the document the window was made for.
  // A document restored from an autosave counts as unsaved and takes the
  // path it was last saved under; untitled when that is not known.
  void OpenPendingDocument();
  // The window's autosave document and its companion in the per-user
  // "Autosave" folder, named by the window's identifier; "" when the folder
  // cannot be made.
  std::string AutosaveFilePath();
  std::string AutosaveOriginPathFile();
  // The pair the window's document was restored from; "" when none.
  std::string PreviousAutosaveFilePath();
  std::string PreviousAutosaveOriginPathFile();
  // Removes the window's autosave pair (missing files are no error), then
  // the pair its document was restored from.
  void DeleteAutosaveFiles();
  void DeletePreviousAutosaveFiles();

  bool ReadOnly() const { return _readOnly; }
  const std::string& ObserverId() const { return _observerId; }

 protected:
  ~TimelineController() override;

  bool _closed = false;
  std::unique_ptr<TimelineDocument> _document;
  HWND _windowHandle = nullptr;
  std::string _pendingOpenPath;
  std::string _pendingDocumentPath;
  std::string _previousAutosaveId;
  std::string _documentPath;
  // A window without a document shows "Untitled" until a name is set.
  std::string _displayName = "Untitled";
  std::string _documentText;
  std::string _analyticsClientId;
  std::string _observerId;
  bool _webAppInitialized = false;
  bool _newerVersion = false;
  bool _readOnly = false;
  bool _documentExists = false;
  bool _unsavedChanges = false;
  bool _changedSinceAutosave = false;
  bool _zippedDocument = false;
  bool _tsfDocument = false;
  bool _sampleDocument = false;
  bool _storeRelativePaths = false;
  int _autosaveTimerId = 1;
  bool _autosaveTimerStarted = false;
  // Set with the browser; the one member read on other threads (by the
  // registry's look-ups by browser).
  std::atomic<int> _browserIdentifier{0};
  // The controller's entries in the preference, tutorial, recent-files and
  // notification observer lists; emptied by Close.
  std::vector<ScopedRegistration> _registrations;

 private:
  // A handler of posted messages; its result becomes HandlePostedMessage's.
  typedef bool (TimelineController::*PostedMessageHandler)(CefRefPtr<CefBrowser>,
                                                          CefRefPtr<CefDictionaryValue>);
  // Every posted message name the controller knows, with its handler; a
  // null handler accepts the message without doing anything.
  static const std::map<std::string, PostedMessageHandler>& PostedMessageHandlers();
  // The string under `key` of a posted message; empty when there is none or
  // it is no string.
  static std::string StringMember(CefRefPtr<CefDictionaryValue> message, const char* key);

  // The window's document state; the paired change flags are set here only.
  // The page changed the document: it differs from its file and from its
  // autosave.
  void MarkChanged();
  // The document is as its file holds it: nothing to save or autosave.
  void MarkSaved();
  // The window shows a document from now on, or no longer shows one.
  void EnterDocument();
  void LeaveDocument();
  // OpenFile; an example opens untitled and without the version test.
  bool OpenDocumentFile(const std::string& path, bool example);

  // Sets the window's autosave timer the first time a window handle is known.
  void StartAutosaveTimer();

  // Handlers of posted messages that need nothing beyond the controller.
  bool HandleConsoleLogMessage(CefRefPtr<CefBrowser> browser,
                               CefRefPtr<CefDictionaryValue> message);
  bool HandleInitializedMessage(CefRefPtr<CefBrowser> browser,
                                CefRefPtr<CefDictionaryValue> message);
  bool HandleStandardTemplateOpenedMessage(CefRefPtr<CefBrowser> browser,
                                           CefRefPtr<CefDictionaryValue> message);
  bool HandleUpgradeWizardCancelledMessage(CefRefPtr<CefBrowser> browser,
                                           CefRefPtr<CefDictionaryValue> message);
  bool HandleFileCreatedMessage(CefRefPtr<CefBrowser> browser,
                                CefRefPtr<CefDictionaryValue> message);
  bool HandleFileNewMessage(CefRefPtr<CefBrowser> browser, CefRefPtr<CefDictionaryValue> message);
  bool HandleClearRecentFilesMessage(CefRefPtr<CefBrowser> browser,
                                     CefRefPtr<CefDictionaryValue> message);
  bool HandleCloseAllMessage(CefRefPtr<CefBrowser> browser, CefRefPtr<CefDictionaryValue> message);
  bool HandleExitMessage(CefRefPtr<CefBrowser> browser, CefRefPtr<CefDictionaryValue> message);
  bool HandleCutMessage(CefRefPtr<CefBrowser> browser, CefRefPtr<CefDictionaryValue> message);
  bool HandleCopyMessage(CefRefPtr<CefBrowser> browser, CefRefPtr<CefDictionaryValue> message);
  bool HandlePasteMessage(CefRefPtr<CefBrowser> browser, CefRefPtr<CefDictionaryValue> message);
  bool HandleCheckForUpdateMessage(CefRefPtr<CefBrowser> browser,
                                   CefRefPtr<CefDictionaryValue> message);
  bool HandleInstallUpdateNowMessage(CefRefPtr<CefBrowser> browser,
                                     CefRefPtr<CefDictionaryValue> message);
  bool HandleUpdateClosedMessage(CefRefPtr<CefBrowser> browser,
                                 CefRefPtr<CefDictionaryValue> message);
  bool HandleReleaseNotesReadMessage(CefRefPtr<CefBrowser> browser,
                                     CefRefPtr<CefDictionaryValue> message);
  // The Scrivener sync messages, handled by _scrivenerSync.
  bool HandlePushSyncConfigMessage(CefRefPtr<CefBrowser> browser, CefRefPtr<CefDictionaryValue> message);
  bool HandleBrowseSyncFolderMessage(CefRefPtr<CefBrowser> browser, CefRefPtr<CefDictionaryValue> message);
  bool HandleSyncReloadRequiredMessage(CefRefPtr<CefBrowser> browser, CefRefPtr<CefDictionaryValue> message);
  bool HandleUpdateExternalSyncMessage(CefRefPtr<CefBrowser> browser, CefRefPtr<CefDictionaryValue> message);

  // The window's Scrivener sync; ended by Close, so that a sync still
  // running in a question box, and its watcher's reports, reach nothing.
  TimelineSyncHost _syncHost{this};
  std::unique_ptr<ScrivenerSyncCommands> _scrivenerSync{new ScrivenerSyncCommands(&_syncHost)};

  // The page's own boxes: "title" and "message" shown, the answer sent back.
  bool HandleShowAlertDialogMessage(CefRefPtr<CefBrowser> browser,
                                    CefRefPtr<CefDictionaryValue> message);
  bool HandleShowOkCancelDialogMessage(CefRefPtr<CefBrowser> browser,
                                       CefRefPtr<CefDictionaryValue> message);
  bool HandleShowYesNoDialogMessage(CefRefPtr<CefBrowser> browser,
                                    CefRefPtr<CefDictionaryValue> message);
  bool HandleShowYesNoCancelDialogMessage(CefRefPtr<CefBrowser> browser,
                                          CefRefPtr<CefDictionaryValue> message);

  // Usage events, forwarded to the analytics services without waiting for
  // an answer. One event ("name", "parameters") to the Measurement Protocol.
  bool HandleTrackEventGa4Message(CefRefPtr<CefBrowser> browser,
                                  CefRefPtr<CefDictionaryValue> message);
  // A batch ("events") to the Measurement Protocol.
  bool HandleTrackEventsGa4Message(CefRefPtr<CefBrowser> browser,
                                   CefRefPtr<CefDictionaryValue> message);
  // A batch ("events") to Amplitude; false when it does not parse.
  bool SendAmplitudeEvents(CefRefPtr<CefBrowser> browser, CefRefPtr<CefDictionaryValue> message);
  // A batch goes to Amplitude, then to the Measurement Protocol, whose
  // result answers.
  bool HandleTrackEventsMessage(CefRefPtr<CefBrowser> browser,
                                CefRefPtr<CefDictionaryValue> message);

  // Automatic backups, the tutorial and the help site.
  bool HandleRequestBackupDataMessage(CefRefPtr<CefBrowser> browser,
                                      CefRefPtr<CefDictionaryValue> message);
  bool HandleRestoreBackupMessage(CefRefPtr<CefBrowser> browser,
                                  CefRefPtr<CefDictionaryValue> message);
  bool HandleDeleteAllButLatestBackupMessage(CefRefPtr<CefBrowser> browser,
                                             CefRefPtr<CefDictionaryValue> message);
  bool HandleDeleteAllBackupsMessage(CefRefPtr<CefBrowser> browser,
                                     CefRefPtr<CefDictionaryValue> message);
  bool HandleMarkTutorialStepsCompleteMessage(CefRefPtr<CefBrowser> browser,
                                              CefRefPtr<CefDictionaryValue> message);
  bool HandleSilenceTutorialMessage(CefRefPtr<CefBrowser> browser,
                                    CefRefPtr<CefDictionaryValue> message);
  bool HandleShowHelpMessage(CefRefPtr<CefBrowser> browser, CefRefPtr<CefDictionaryValue> message);

  // Printing: the bytes of every picture named by "urls", answered once all
  // have reported.
  bool HandleRequestPrintImagesMessage(CefRefPtr<CefBrowser> browser,
                                       CefRefPtr<CefDictionaryValue> message);

  // The About and update screens: the website's news feed, an update check
  // the user asked for, and the About text ("version", "shellVersion",
  // "mode") on the clipboard.
  bool HandleRetrieveWebsiteUpdatesMessage(CefRefPtr<CefBrowser> browser,
                                           CefRefPtr<CefDictionaryValue> message);
  bool HandleUserInitiatedUpdateCheckMessage(CefRefPtr<CefBrowser> browser,
                                             CefRefPtr<CefDictionaryValue> message);
  bool HandleAboutCopyToClipboardMessage(CefRefPtr<CefBrowser> browser,
                                         CefRefPtr<CefDictionaryValue> message);

  // What the page tells of its document: the whole text with its sync and
  // link settings after every change (false when it holds no text), broken
  // data, the link setting alone, and preferences edited in the page.
  bool HandlePushDataToNativeMessage(CefRefPtr<CefBrowser> browser,
                                     CefRefPtr<CefDictionaryValue> message);
  bool HandleMajorDataErrorMessage(CefRefPtr<CefBrowser> browser,
                                   CefRefPtr<CefDictionaryValue> message);
  bool HandleAppStateChangedMessage(CefRefPtr<CefBrowser> browser,
                                    CefRefPtr<CefDictionaryValue> message);
  bool HandlePreferencesChangedMessage(CefRefPtr<CefBrowser> browser,
                                       CefRefPtr<CefDictionaryValue> message);

  // Opening and closing documents at the page's request.
  bool HandleOpenRecentFileMessage(CefRefPtr<CefBrowser> browser,
                                   CefRefPtr<CefDictionaryValue> message);
  bool HandleOpenExistingFileMessage(CefRefPtr<CefBrowser> browser,
                                     CefRefPtr<CefDictionaryValue> message);
  bool HandleOpenExampleFileMessage(CefRefPtr<CefBrowser> browser,
                                    CefRefPtr<CefDictionaryValue> message);
  bool HandleCloseWindowMessage(CefRefPtr<CefBrowser> browser,
                                CefRefPtr<CefDictionaryValue> message);
  // The window that shows path comes to the front; else this window opens
  // it when it has no document; else another window does.
  void OpenHere(const std::string& path);
  // A refused open: the window is left untitled, without a document and
  // with an empty working copy, and the user is told why. False.
  bool RefuseOpen(const std::string& message);
  // What every successful save does after writing.
  void FinishSave();
  // Tells the user that writing path failed, and whether it is read-only.
  void ShowSaveFailure(const std::string& path);

  // Custom templates.
  bool HandleSaveCustomTemplateDataMessage(CefRefPtr<CefBrowser> browser,
                                           CefRefPtr<CefDictionaryValue> message);
  bool HandleRequestCustomTemplateIndexMessage(CefRefPtr<CefBrowser> browser,
                                               CefRefPtr<CefDictionaryValue> message);
  bool HandleRequestCustomTemplateMessage(CefRefPtr<CefBrowser> browser,
                                          CefRefPtr<CefDictionaryValue> message);
  bool HandleDeleteCustomTemplateMessage(CefRefPtr<CefBrowser> browser,
                                         CefRefPtr<CefDictionaryValue> message);
  bool HandleExportCustomTemplateMessage(CefRefPtr<CefBrowser> browser,
                                         CefRefPtr<CefDictionaryValue> message);
  bool HandleImportCustomTemplateMessage(CefRefPtr<CefBrowser> browser,
                                         CefRefPtr<CefDictionaryValue> message);

  // Import and export: delimited text in; the timeline out as TSF with the
  // document's attachments beside it, as delimited text, or as the picture
  // or PDF the page rendered; the page's links between their absolute and
  // document-relative forms.
  bool HandleImportCsvMessage(CefRefPtr<CefBrowser> browser, CefRefPtr<CefDictionaryValue> message);
  bool HandleExportTsfMessage(CefRefPtr<CefBrowser> browser, CefRefPtr<CefDictionaryValue> message);
  bool HandleExportCsvMessage(CefRefPtr<CefBrowser> browser, CefRefPtr<CefDictionaryValue> message);
  bool HandleExportImageMessage(CefRefPtr<CefBrowser> browser,
                                CefRefPtr<CefDictionaryValue> message);
  bool HandleConvertPathsToRelativeMessage(CefRefPtr<CefBrowser> browser,
                                           CefRefPtr<CefDictionaryValue> message);
  bool HandleConvertPathsToAbsoluteMessage(CefRefPtr<CefBrowser> browser,
                                           CefRefPtr<CefDictionaryValue> message);

  // Attachments, pictures and links.
  bool HandleBrowseToAddImageMessage(CefRefPtr<CefBrowser> browser,
                                     CefRefPtr<CefDictionaryValue> message);
  bool HandleBrowseToAddAttachmentMessage(CefRefPtr<CefBrowser> browser,
                                          CefRefPtr<CefDictionaryValue> message);
  bool HandleBrowseToAddLinkMessage(CefRefPtr<CefBrowser> browser,
                                    CefRefPtr<CefDictionaryValue> message);
  bool HandleBrowseToAddImageLinkMessage(CefRefPtr<CefBrowser> browser,
                                         CefRefPtr<CefDictionaryValue> message);
  bool HandleOpenExternalLinkMessage(CefRefPtr<CefBrowser> browser,
                                     CefRefPtr<CefDictionaryValue> message);
  bool HandleOpenAttachmentMessage(CefRefPtr<CefBrowser> browser,
                                   CefRefPtr<CefDictionaryValue> message);
  // The picked file stored as the attachment "attachmentId" of the message,
  // and the reply {"id", "name", "path"}; nothing sent when cancelled or not
  // stored.
  void BrowseToAddAttachment(const std::string& replyName, const FileFilters& filters,
                             CefRefPtr<CefDictionaryValue> message);
  // The picked file as a link {"name", "path"}: document-relative when the
  // page stores links so and the file has a relative form, else absolute.
  // False when the dialog was cancelled.
  bool SendLinkBrowseResult(const std::string& replyName, const FileFilters& filters,
                            const std::wstring& classicFilters);
  // Hands an existing file to the shell; one that can run code only after
  // the user agreed.
  void OpenFileWithShell(const std::string& path);

  friend class TimelineControllerTestPeer;
  DISALLOW_COPY_AND_ASSIGN(TimelineController);
};

}  // namespace vexatimeline

#endif  // VX_WEBAPP_TIMELINE_CONTROLLER_H_
