// The program's root-window manager: main windows with a larger minimum
// size, created at the saved window placement, and messages that other parts
// of the program address to the user. The main context owns the one
// instance from CEF's initialisation to the end of the message loop.

#ifndef CEF_CONTAINER_BROWSER_TIMELINE_WINDOW_MANAGER_H_
#define CEF_CONTAINER_BROWSER_TIMELINE_WINDOW_MANAGER_H_

#include <windows.h>

#include <string>

#include "CEF_Container/browser/root_window_manager.h"
#include "CEF_Container/browser/window_placement.h"
#include "platform/scoped_registration.h"

struct NotificationObject;

namespace vexatimeline {

class TimelineWindowManager : public client::RootWindowManager {
 public:
  // Loads the window placement and starts observing messages to the user.
  TimelineWindowManager();
  ~TimelineWindowManager() override;

  // The main context's manager; null while it has none.
  static TimelineWindowManager* Get();

  int GetMinimumWindowWidth() override { return 700; }
  int GetMinimumWindowHeight() override { return 300; }

  // Main thread: a main window on the editor's start page at the placement,
  // fitted onto its monitor (the fitted rectangle becomes the placement).
  // The window's controller exists when this returns.
  scoped_refptr<client::RootWindow> CreateMainWindow();

  // The placement of the next main window, in screen coordinates.
  const WindowPlacement& window_placement() const { return window_placement_; }
  void set_window_placement(const WindowPlacement& placement) { window_placement_ = placement; }
  // Takes the placement from a main window about to close.
  void StoreWindowPlacement(HWND window);
  // Reads "windowPlacement.json"; the defaults when it is absent or unreadable.
  void LoadWindowPlacement();
  // Writes the placement to "windowPlacement.json"; a failed write is ignored.
  void SaveWindowPlacement();

  // Shows the notification's "errorMsg" on the foreground main window, else
  // on the first one; dropped when no main window exists.
  void ShowMessageToUser(const NotificationObject& notification);

 private:
  WindowPlacement window_placement_;
  // Messages to the user, for the manager's life.
  ScopedRegistration message_observation_;

  DISALLOW_COPY_AND_ASSIGN(TimelineWindowManager);
};

// "windowPlacement.json" in the per-user data folder (created when missing);
// "" when that folder cannot be made.
std::string GetWindowPlacementPath();

}  // namespace vexatimeline

#endif  // CEF_CONTAINER_BROWSER_TIMELINE_WINDOW_MANAGER_H_
