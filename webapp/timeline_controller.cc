/*
 * Implements the controller of one main window. The constructor registers the window with the
 * registry and takes its pending open request, then builds a working document in a cache folder
 * named by a fresh identifier. It also subscribes to preference, tutorial, recent-file and
 * notification changes, each entry held in _registrations. Close undoes all of this once, and the
 * destructor calls it too. The remaining methods read embedded resources from the document's
 * archives or from local drives, and convert paths to and from the document's folder.
 */
#include "webapp/timeline_controller.h"

#include "CEF_Container/browser/document_windows.h"
#include "CEF_Container/browser/resource_setup.h"
#include "CEF_Container/browser/timeline_browser_handler.h"
#include "CEF_Container/browser/timeline_window_registry.h"
#include "platform/diagnostics.h"
#include "platform/encoding_utilities.h"
#include "platform/file_system_delegate.h"
#include "platform/identifiers.h"
#include "platform/program_folders.h"
#include "platform/recent_files_list.h"
#include "platform/text_utilities.h"
#include "platform/user_preference_store.h"
#include "storage/indexed_archive.h"
#include "webapp/analytics_client_id.h"
#include "webapp/notification_delegate.h"
#include "webapp/timeline_browser_handler_win.h"

namespace vexatimeline {

const char kAnalyticsUserIdKey[] = "analyticsUserId";
const char kDocumentExtension[] = "vexa";
const char kZippedDocumentExtension[] = "vexazip";
const char kTsfExtension[] = "tsf";

// Here rather than beside the handler: the shell reaches the controller only
// through this function, so whatever links the controller links it too.
CefRefPtr<client::ClientHandler> CreateTimelineBrowserHandler(
    client::ClientHandler::Delegate* delegate, const std::string& startup_url) {
  return new TimelineBrowserHandlerWin(delegate, startup_url);
}

TimelineController::TimelineController(client::ClientHandler::Delegate* delegate,
                                       const std::string& startup_url)
    : client::ClientHandler(delegate, false, startup_url, true) {
  // The request's display name is kept as the previous autosave id, which later names the pair the
  // document was restored from.
  const PendingOpenRequest pending = TimelineWindowRegistry::Register(this);
  _pendingOpenPath = pending.documentPath;
  _pendingDocumentPath = pending.lastSavedPath;
  _previousAutosaveId = pending.displayName;

  AddWebViewLoadCompleteCallback(
      [] { LogLine("Initializing Vexa Timeline application"); });
  // The identifier must exist before the document is made, because WorkingCopyFolder names the
  // folder after it; an identifier "abc" gives the cache path "OpenDocuments/abc". The same
  // identifier keys every observer registration below.
  _observerId = GenerateUuidString();
  _document.reset(new TimelineDocument(WorkingCopyFolder()));
  _document->CreateWorkingArchives();
  _analyticsClientId = ReadAnalyticsClientId();

  typedef std::function<void()> Observer;
  // Each callback captures this, so it must stop firing once the controller closes; clearing
  // _registrations in Close removes every entry.
  _registrations.push_back(RegisterObserver(g_userPreferenceStore->m_preferenceObservers,
                                            _observerId, Observer([this] { SendPreferences(); })));
  _registrations.push_back(RegisterObserver(g_userPreferenceStore->m_tutorialObservers,
                                            _observerId, Observer([this] { SendTutorialState(); })));
  _registrations.push_back(RegisterObserver(g_recentFilesList->m_observers, _observerId,
                                            Observer([this] { SendRecentFiles(); })));
  _registrations.push_back(g_notificationDelegate->Observe(
      SHOW_UPDATE_STATUS, _observerId, [this](const NotificationObject&) { SendUpdateStatus(); }));
  _registrations.push_back(
      g_notificationDelegate->Observe(SHOW_RELEASE_NOTES_NOTIFICATION, _observerId,
                                      [this](const NotificationObject&) { SendReleaseNotes(); }));
  // A new web-app bundle was applied: every window shows it.
  _registrations.push_back(
      g_notificationDelegate->Observe(JAVASCRIPT_UPDATED_NOTIFICATION, _observerId,
                                      [this](const NotificationObject&) { LoadWebApp(true); }));
  _registrations.push_back(g_notificationDelegate->Observe(
      SHOW_WEBSITE_UPDATES_NOTIFICATION, _observerId,
      [this](const NotificationObject& notification) { SendWebsiteUpdates(notification); }));
  LogLine("appStart");
}

TimelineController::~TimelineController() { Close(); }

void TimelineController::Close() {
  // The flag lets an explicit Close be followed by the destructor's call without doing the work
  // twice.
  if (_closed) return;
  _closed = true;
  TimelineWindowRegistry::Unregister(this);
  _registrations.clear();
  // This deletes the working archives that the constructor created inside the working folder.
  g_fileSystem->RemoveDirectoryRecursively(_document->Folder());
  // The timer is killed only when one was set, since the window handle stays null until the page's
  // first message.
  if (_autosaveTimerStarted) KillTimer(_windowHandle, _autosaveTimerId);
  DeleteAutosaveFiles();
  _scrivenerSync.reset();
}

void TimelineController::LoadWebApp(bool force) {
  CefRefPtr<CefBrowser> browser = GetBrowser();
  if (!browser) return;
  const std::string url = GetWebAppStartUrl(_readOnly);
  CefRefPtr<CefFrame> frame = browser->GetMainFrame();
  // Without force, a frame already showing the start URL is left alone; a read-only window
  // compares against the reader's URL instead.
  if (!force && frame->GetURL().ToString() == url) return;
  // The reload restarts the page, which must report its initialisation again before any state is
  // sent to it.
  _webAppInitialized = false;
  frame->LoadURL(url);
}

std::string TimelineController::WorkingCopyFolder() {
  return CachePathOrEmpty("OpenDocuments/" + _observerId);
}

std::string TimelineController::PrintCacheFolder() {
  return CachePathOrEmpty("OpenDocuments/" + _observerId + "/PrintCache");
}

IndexedArchiveData TimelineController::ReadEmbeddedResource(const std::string& url) {
  // Both prefix tests ignore case, so "VexaEmbedded:" also matches.
  if (StartsWithIgnoreCase(url, "vexaembedded")) return ReadAttachment(url);
  if (StartsWithIgnoreCase(url, "local")) {
    const std::string path = StripUrlScheme(url);
    // The page may name files on the user's drives, never devices or shares.
    if (!utilities::IsLocalDrivePath(path)) return IndexedArchiveData();
    bool ok = false;
    return g_fileSystem->ReadBinaryFile(path, &ok);
  }
  return IndexedArchiveData();
}

IndexedArchiveData TimelineController::ReadAttachment(const std::string& url) {
  // Only the URL's last component names the attachment, so "…/my%20pic.png" looks up "my pic.png"
  // in the "attachments" section.
  const std::string name = PercentDecode(PathFileName(url));
  const IndexedArchiveFileKey key{"attachments", name};
  // The working archive is checked first, so its copy of an attachment wins over the store's copy.
  if (IndexedArchive::HasFile(_document->ArchivePath(), key))
    return IndexedArchive::ReadFile(_document->ArchivePath(), key);
  return IndexedArchive::ReadFile(_document->AttachmentStorePath(), key);
}

std::string TimelineController::MakeDocumentRelativePath(const std::string& path) {
  // An untitled document has no folder to be relative to.
  if (_documentPath.empty()) return std::string();
  // For a document at "C:/T/a.vexa", the path is made relative to "C:/T".
  return g_fileSystem->RelativePath(PathParent(_documentPath), path);
}

std::string TimelineController::ResolveDocumentRelativePath(const std::string& relativePath) {
  if (_documentPath.empty()) return std::string();
  return g_fileSystem->AbsolutePath(PathParent(_documentPath), relativePath);
}

}  // namespace vexatimeline
