/*
 * Forwards each ScrivenerSyncHost call to the window's controller, which must outlive this object,
 * except the editor version check, which goes to the global function of the same name.
 */
#include "webapp/timeline_sync_host.h"

#include "network/web_app_bundles.h"
#include "webapp/timeline_controller.h"

namespace vexatimeline {

bool TimelineSyncHost::SendToWebApp(const std::string& name, const std::string& data) {
  return _controller->SendToWebApp(name, data);
}

std::string TimelineSyncHost::ShowOpenFileDialog(const FileDialogFilters& filters,
                                                 const std::wstring& classicFilter) {
  return _controller->ShowOpenFileDialog(filters, classicFilter);
}

void TimelineSyncHost::ShowAlert(const std::string& title, const std::string& message) {
  _controller->ShowAlert(title, message);
}

bool TimelineSyncHost::ShowYesNo(const std::string& title, const std::string& message) {
  return _controller->ShowYesNo(title, message);
}

int TimelineSyncHost::RunWithWindow(const std::function<int(HWND)>& body) {
  return _controller->RunWithWindow(body);
}

// The leading :: selects the free function rather than this member, which would otherwise call
// itself.
bool TimelineSyncHost::EditorVersionAtLeast320() { return ::EditorVersionAtLeast320(); }

}  // namespace vexatimeline
