// The Scrivener sync messages of a main window's page.
#include "webapp/timeline_controller.h"

namespace vexatimeline {

// After Close the window syncs nothing more; the messages count as handled.

bool TimelineController::HandlePushSyncConfigMessage(CefRefPtr<CefBrowser>,
                                                     CefRefPtr<CefDictionaryValue> message) {
  return !_scrivenerSync || _scrivenerSync->HandlePushSyncConfigMessage(message);
}

bool TimelineController::HandleBrowseSyncFolderMessage(CefRefPtr<CefBrowser>,
                                                       CefRefPtr<CefDictionaryValue> message) {
  return !_scrivenerSync || _scrivenerSync->HandleBrowseSyncFolderMessage(message);
}

bool TimelineController::HandleSyncReloadRequiredMessage(CefRefPtr<CefBrowser>,
                                                         CefRefPtr<CefDictionaryValue> message) {
  return !_scrivenerSync || _scrivenerSync->HandleSyncReloadRequiredMessage(message);
}

bool TimelineController::HandleUpdateExternalSyncMessage(CefRefPtr<CefBrowser>,
                                                         CefRefPtr<CefDictionaryValue> message) {
  return !_scrivenerSync || _scrivenerSync->HandleUpdateExternalSyncMessage(message);
}

}  // namespace vexatimeline
