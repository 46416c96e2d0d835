// What the Scrivener sync commands need of the window's timeline controller:
// the page, the window's message boxes and file dialog, and the installed
// editor's version.
#ifndef VX_SCRIVENER_SCRIVENER_SYNC_HOST_H_
#define VX_SCRIVENER_SCRIVENER_SYNC_HOST_H_

#include <windows.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace vexatimeline {

class ScrivenerSyncHost {
 public:
  // (description, pattern) pairs of an open-file dialog.
  using FileDialogFilters = std::vector<std::pair<std::string, std::string>>;

  virtual ~ScrivenerSyncHost() = default;

  // Runs window.nativeCommsReceiver(name, data) in the page.
  virtual bool SendToWebApp(const std::string& name, const std::string& data) = 0;
  // The chosen path with "/" separators; empty when cancelled.
  virtual std::string ShowOpenFileDialog(const FileDialogFilters& filters, const std::wstring& classicFilter) = 0;
  // The warning alert; the sync does not look at how it was closed.
  virtual void ShowAlert(const std::string& title, const std::string& message) = 0;
  virtual bool ShowYesNo(const std::string& title, const std::string& message) = 0;
  // Calls body with the window's handle (null before the window exists).
  virtual int RunWithWindow(const std::function<int(HWND)>& body) = 0;
  // The installed web-app editor is version 3.2.0 or later.
  virtual bool EditorVersionAtLeast320() = 0;
};

}  // namespace vexatimeline

#endif  // VX_SCRIVENER_SCRIVENER_SYNC_HOST_H_
