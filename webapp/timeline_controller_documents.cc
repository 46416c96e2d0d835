// Opening and saving the window's document, and the page's requests to open,
// save and close.
//
// A document is opened in place: the file is copied (or converted) into the
// window's working copy and its timeline text pushed to the page. Saving
// writes the text the page pushed last into the working copy and puts a copy
// of that in place of the document file in one step, so the file is always
// either the old document or the new one.

#include <windows.h>

#include <string>

#include "CEF_Container/browser/document_windows.h"
#include "CEF_Container/browser/timeline_window_registry.h"
#include "network/web_app_bundles.h"
#include "platform/diagnostics.h"
#include "platform/encoding_utilities.h"
#include "platform/file_system_delegate.h"
#include "platform/recent_files_list.h"
#include "platform/text_utilities.h"
#include "platform/user_preference_store.h"
#include "storage/backup_manager.h"
#include "webapp/file_dialogs.h"
#include "webapp/timeline_controller.h"
#include "webapp/web_app_archive.h"

namespace vexatimeline {

namespace {

const char kUnableToOpen[] = "Unable to open file";
const char kNotRecognised[] = "The selected file is not a recognised timeline format";
const char kNotValid[] = "The selected file does not appear to be valid";
const char kNoData[] = "The selected file does not have any data";
const char kNewerVersion[] =
    "The selected file was created with a newer version of Vexa Timeline. Please update and try "
    "again.";

const FileFilters& OpenFilters() {
  static const FileFilters filters = {
      {"Vexa Timeline", "*.vexa;*.vexazip;*.vexa2;*.vexaxml;*.tsf"}};
  return filters;
}

const FileFilters& SaveAsFilters() {
  static const FileFilters filters = {{"Vexa Timeline 3", "*.vexa"}};
  return filters;
}

// A chosen name without an extension gets the document's; the dialogs add it
// themselves, but not every one does.
std::string WithDocumentExtension(const std::string& path) {
  const size_t separator = path.find_last_of("/\\");
  const size_t dot = path.find_last_of('.');
  if (dot != std::string::npos && (separator == std::string::npos || dot > separator)) return path;
  return path + "." + kDocumentExtension;
}

// The highest document file version the editor's (or reader's) web
// application edits: that of the downloaded bundle in use, else of the
// built-in one. 0 when it cannot be read.
int WebAppFileVersion(bool isReader) {
  const std::string bundle = LaunchBundlePath(isReader);
  if (!bundle.empty()) return ReadWebAppFileVersion(bundle);
  return ParseFileVersion(BuiltInWebAppVersionJson(isReader));
}

BackupManager* Backups() { return g_userPreferenceStore->m_backupManager.get(); }

bool IsReadOnlyFile(const std::string& path) {
  const DWORD attributes = GetFileAttributesW(Utf8ToWide(path).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY);
}

}  // namespace

bool TimelineController::OpenFile(const std::string& path) {
  return OpenDocumentFile(path, false);
}

bool TimelineController::OpenDocumentFile(const std::string& path, bool example) {
  const std::string extension = PathExtension(path);
  std::string text;
  int fileVersion = 0;
  bool zipped = false;
  bool tsf = false;
  if (extension == kDocumentExtension) {
    // A failed copy shows as a copy without text, and the page is told no
    // more than for any file without one; the output keeps the reason.
    if (!_document->CopyFromDocument(path)) LogWin32Error("Opening " + path, GetLastError());
    SetDocumentName(path);
    text = _document->ReadTimelineJson();
    // A version the program cannot read could be anything; the web app
    // would take it for one it edits.
    if (text.empty() || !_document->FileVersionReadable()) return RefuseOpen(kNotValid);
    fileVersion = _document->FileVersion();
    g_recentFilesList->AddRecentFile(path);
  } else if (extension == kZippedDocumentExtension) {
    _document->ImportZippedDocument(path);
    text = _document->ReadTimelineJson();
    if (text.empty()) return RefuseOpen(kNotValid);
    zipped = true;
    ClearDocumentName();
  } else if (extension == kTsfExtension) {
    bool ok = false;
    text = g_fileSystem->ReadTextFile(path, &ok);
    if (!ok) LogLine("Opening " + path + ": the file cannot be read");
    if (text.empty()) return RefuseOpen(kNoData);
    tsf = true;
    ClearDocumentName();
  } else {
    return RefuseOpen(kNotRecognised);
  }

  _newerVersion = false;
  // The web app upgrades older contents as it shows them: keep the file as
  // it was.
  if (fileVersion <= 10) {
    if (BackupManager* backups = Backups()) backups->MakeSpecialBackup(path);
  }
  if (example) {
    // Examples open untitled and are not tested.
    ClearDocumentName();
  } else if (fileVersion > WebAppFileVersion(false)) {
    if (fileVersion > WebAppFileVersion(true)) return RefuseOpen(kNewerVersion);
    _newerVersion = true;
  }

  _documentText = text;
  _zippedDocument = zipped;
  _tsfDocument = tsf;
  EnterDocument();
  MarkSaved();
  _readOnly = _newerVersion;
  LoadWebApp(false);
  if (_webAppInitialized) SendInitialData();
  UpdateFileName();
  return true;
}

bool TimelineController::RefuseOpen(const std::string& message) {
  ClearDocumentName();
  LeaveDocument();
  // Whatever the refused file left in the working copy goes: a document
  // started in this window afterwards begins empty.
  _document->CreateWorkingArchives();
  ShowAlert(kUnableToOpen, message);
  return false;
}

void TimelineController::MarkChanged() {
  _unsavedChanges = true;
  _changedSinceAutosave = true;
}

void TimelineController::MarkSaved() {
  _unsavedChanges = false;
  _changedSinceAutosave = false;
}

void TimelineController::EnterDocument() { _documentExists = true; }

void TimelineController::LeaveDocument() { _documentExists = false; }

bool TimelineController::HasTextToSave() const { return !_readOnly && !_documentText.empty(); }

bool TimelineController::SaveFile(const std::string& path) {
  if (!HasTextToSave()) return false;
  if (PathExtension(path) != kDocumentExtension) {
    LogLine("Still being asked to write an old - style file. Should prevent this from happening");
    return false;
  }
  return _document->SaveToDocument(_documentText, path);
}

bool TimelineController::HandleFileSaveMessage(CefRefPtr<CefBrowser>,
                                               CefRefPtr<CefDictionaryValue>) {
  if (_documentPath.empty()) return HandleFileSaveAsMessage();
  if (!SaveFile(_documentPath)) {
    if (HasTextToSave()) ShowSaveFailure(_documentPath);
    return false;
  }
  FinishSave();
  return true;
}

bool TimelineController::HandleFileSaveAsMessage(CefRefPtr<CefBrowser>,
                                                 CefRefPtr<CefDictionaryValue>) {
  std::string path = ShowSaveFileDialog(SaveAsFilters(), ClassicFilterText(SaveAsFilters()));
  if (path.empty()) return false;
  path = WithDocumentExtension(path);

  const std::string previousPath = _documentPath;
  const std::string previousName = _displayName;
  SetDocumentName(path);
  if (!SaveFile(_documentPath)) {
    // The window goes on showing the document it had.
    _documentPath = previousPath;
    _displayName = previousName;
    UpdateFileName();
    if (HasTextToSave()) ShowSaveFailure(path);
    return false;
  }
  FinishSave();
  return true;
}

void TimelineController::FinishSave() {
  MarkSaved();
  g_recentFilesList->AddRecentFile(_documentPath);
  DeleteAutosaveFiles();
  if (BackupManager* backups = Backups()) backups->NotifyDocumentSaved(_documentPath);
}

void TimelineController::ShowSaveFailure(const std::string& path) {
  ShowAlert("Unable to save file", IsReadOnlyFile(path) ? "The file is read-only."
                                                        : "Vexa Timeline could not write the file.");
}

bool TimelineController::HandleOpenRecentFileMessage(CefRefPtr<CefBrowser>,
                                                     CefRefPtr<CefDictionaryValue> message) {
  const std::string path = message->HasKey("fullPath") ? StringMember(message, "fullPath")
                                                       : StringMember(message, "data");
  if (path.empty() || !g_fileSystem->Exists(path)) {
    ShowAlert("Could not open file", "The specified file no longer exists");
    return true;
  }
  OpenHere(path);
  return true;
}

bool TimelineController::HandleOpenExistingFileMessage(CefRefPtr<CefBrowser>,
                                                       CefRefPtr<CefDictionaryValue>) {
  const std::string path = ShowOpenFileDialog(OpenFilters(), ClassicFilterText(OpenFilters()));
  if (!path.empty()) OpenHere(path);
  return true;
}

void TimelineController::OpenHere(const std::string& path) {
  if (_documentExists || TimelineWindowRegistry::FindByPath(path)) {
    ShowOrOpenPath(path);
  } else {
    OpenFile(path);
  }
}

bool TimelineController::HandleOpenExampleFileMessage(CefRefPtr<CefBrowser>,
                                                      CefRefPtr<CefDictionaryValue> message) {
  const std::string name = StringMember(message, "exampleName");
  if (name.empty()) return true;
  // The example replaces this window's document: unsaved changes are
  // offered for saving first, and Cancel keeps everything.
  if (_documentExists && !PromptSaveBeforeClosing()) return true;
  const std::string path = ExtractExampleFile(name);
  if (path.empty()) return true;
  _sampleDocument = true;
  OpenDocumentFile(path, true);
  return true;
}

bool TimelineController::HandleCloseWindowMessage(CefRefPtr<CefBrowser> browser,
                                                  CefRefPtr<CefDictionaryValue>) {
  return CloseWindowAfterPrompt(browser);
}

bool TimelineController::CloseWindowAfterPrompt(CefRefPtr<CefBrowser> browser) {
  if (!PromptSaveBeforeClosing()) return false;
  browser->GetHost()->CloseBrowser(false);
  return true;
}

}  // namespace vexatimeline
