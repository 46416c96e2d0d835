// A main window's controller as its Scrivener sync commands see it: the
// page, the window's boxes and open dialog, and the installed editor.
#ifndef VX_WEBAPP_TIMELINE_SYNC_HOST_H_
#define VX_WEBAPP_TIMELINE_SYNC_HOST_H_

#include <string>

#include "scrivener/scrivener_sync_host.h"

namespace vexatimeline {

class TimelineController;

class TimelineSyncHost : public ScrivenerSyncHost {
 public:
  // controller outlives this object.
  explicit TimelineSyncHost(TimelineController* controller) : _controller(controller) {}

  bool SendToWebApp(const std::string& name, const std::string& data) override;
  std::string ShowOpenFileDialog(const FileDialogFilters& filters, const std::wstring& classicFilter) override;
  void ShowAlert(const std::string& title, const std::string& message) override;
  bool ShowYesNo(const std::string& title, const std::string& message) override;
  int RunWithWindow(const std::function<int(HWND)>& body) override;
  bool EditorVersionAtLeast320() override;

 private:
  TimelineController* _controller;
};

}  // namespace vexatimeline

#endif  // VX_WEBAPP_TIMELINE_SYNC_HOST_H_
