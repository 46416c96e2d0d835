/*
 * Keeps one window placement that is read from the per-user placement file when the manager is
 * made, fitted onto a monitor and written back each time a main window is created, taken from a
 * closing window and saved to the file again. Messages that other parts of the program address to
 * the user go to a main window's controller, found through the window registry. The placement
 * passes from LoadWindowPlacement to CreateMainWindow, then through StoreWindowPlacement to
 * SaveWindowPlacement.
 */
#include "CEF_Container/browser/timeline_window_manager.h"

#include <functional>

#include <json/value.h>

#include "CEF_Container/browser/document_windows.h"
#include "CEF_Container/browser/main_context.h"
#include "CEF_Container/browser/timeline_window_registry.h"
#include "platform/file_system_delegate.h"
#include "platform/identifiers.h"
#include "platform/json_text.h"
#include "platform/program_folders.h"
#include "webapp/notification_delegate.h"

namespace vexatimeline {

TimelineWindowManager::TimelineWindowManager() {
  LoadWindowPlacement();
  // The callback binds `this`, so the registration is kept in a member and goes with the manager.
  message_observation_ = g_notificationDelegate->Observe(
      SHOW_MESSAGE_TO_USER_NOTIFICATION, GenerateUuidString(),
      std::bind(&TimelineWindowManager::ShowMessageToUser, this, std::placeholders::_1));
}

TimelineWindowManager::~TimelineWindowManager() = default;

TimelineWindowManager* TimelineWindowManager::Get() {
  return dynamic_cast<TimelineWindowManager*>(client::CurrentRootWindowManager());
}

scoped_refptr<client::RootWindow> TimelineWindowManager::CreateMainWindow() {
  client::RootWindowConfig config;
  config.always_on_top = false;
  config.with_controls = false;
  config.with_osr = false;
  config.with_extension = false;
  config.initially_hidden = false;
  config.url = GetWebAppStartUrl(false);
  // The fitted rectangle is written back into the placement, so the next main window starts from
  // it rather than from the unfitted values.
  const CefRect bounds = ClampRectToMonitor(CefRect(window_placement_.left, window_placement_.top,
                                                    window_placement_.width,
                                                    window_placement_.height));
  window_placement_.left = bounds.x;
  window_placement_.top = bounds.y;
  window_placement_.width = bounds.width;
  window_placement_.height = bounds.height;
  config.bounds = bounds;
  config.initially_maximized = window_placement_.maximized;
  return CreateRootWindow(config);
}

void TimelineWindowManager::StoreWindowPlacement(HWND window) {
  window_placement_ = PlacementOfWindow(window);
}

void TimelineWindowManager::LoadWindowPlacement() {
  // Reset first, so a missing or unreadable file gives the defaults and not whatever placement the
  // manager held before.
  window_placement_ = WindowPlacement();
  const std::string path = GetWindowPlacementPath();
  if (path.empty() || !g_fileSystem->Exists(path)) return;
  bool read = false;
  const std::string text = g_fileSystem->ReadTextFile(path, &read);
  if (!read) return;
  // With the minimums 700 and 300, the tests expect "{}" to give an unmaximized (0, 0, 700, 300),
  // while non-object text such as "[1, 2]" gives the maximized default (40, 40, 1600, 900).
  window_placement_ =
      ParseWindowPlacement(text, GetMinimumWindowWidth(), GetMinimumWindowHeight());
}

void TimelineWindowManager::SaveWindowPlacement() {
  const std::string path = GetWindowPlacementPath();
  if (path.empty()) return;
  g_fileSystem->WriteTextFile(path, WindowPlacementText(window_placement_));
}

void TimelineWindowManager::ShowMessageToUser(const NotificationObject& notification) {
  const Json::Value& payload = notification.payload;
  // A payload that is not an object gives an empty message, which is still shown when a main
  // window exists.
  const std::string message = payload.isObject() ? JsonText(payload["errorMsg"]) : std::string();
  CefRefPtr<TimelineWindowController> controller =
      TimelineWindowRegistry::FindByWindow(GetForegroundWindow());
  // With no main window in the foreground, for example when every window is hidden, the registry's
  // first controller is used.
  if (!controller) controller = TimelineWindowRegistry::First();
  if (!controller) return;
  controller->ShowAlert("Vexa Timeline", message);
}

std::string GetWindowPlacementPath() {
  // Asked for on the way to a window's close prompt, where nothing may be
  // thrown.
  const std::string folder = UserDataDirectoryOrEmpty();
  // An empty path makes both LoadWindowPlacement and SaveWindowPlacement do nothing.
  if (folder.empty()) return std::string();
  return folder + "/windowPlacement.json";
}

}  // namespace vexatimeline
