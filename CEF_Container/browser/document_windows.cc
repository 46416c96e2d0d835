/*
 * Sends a document path to a main window. The window already showing the path is brought to the
 * top; failing that, a window with no document opens it; failing that, the path is queued in the
 * registry and a new main window is made to pick it up. Command-line text and recovered autosaves
 * both enter here, and the start page of a main window is chosen here too.
 */
#include "CEF_Container/browser/document_windows.h"

#include <windows.h>

#include "CEF_Container/browser/timeline_window_manager.h"
#include "CEF_Container/browser/timeline_window_registry.h"
#include "platform/file_system_delegate.h"
#include "platform/text_utilities.h"

namespace vexatimeline {

namespace {

void BringToTop(const CefRefPtr<TimelineWindowController>& controller) {
  HWND window = controller->WindowHandle();
  if (window) BringWindowToTop(window);
}

void OpenInNewWindow(const PendingOpenRequest& request) {
  // The request is queued before the window is made, so the new window can find it. With no
  // manager, the request stays queued.
  TimelineWindowRegistry::PushPendingRequest(request);
  TimelineWindowManager* manager = TimelineWindowManager::Get();
  if (manager) manager->CreateMainWindow();
}

}  // namespace

void OpenDocumentInWindow(const std::string& text, bool create_if_none) {
  std::string path = text;
  // Quotes from a command line, as in "C:\a b\doc", are stripped. Empty text falls through to the
  // empty-window case.
  ReplaceAll(path, "\"", "");
  if (!path.empty() && g_fileSystem->Exists(path)) {
    ShowOrOpenPath(path);
    return;
  }
  if (!create_if_none || TimelineWindowRegistry::First()) return;
  TimelineWindowManager* manager = TimelineWindowManager::Get();
  if (manager) manager->CreateMainWindow();
}

void ShowOrOpenPath(const std::string& path) {
  CefRefPtr<TimelineWindowController> controller = TimelineWindowRegistry::FindByPath(path);
  if (controller) {
    BringToTop(controller);
    return;
  }
  controller = TimelineWindowRegistry::FindWithoutDocument();
  if (controller) {
    BringToTop(controller);
    controller->OpenFile(path);
    return;
  }
  OpenInNewWindow({path, std::string(), std::string()});
}

void OpenRecoveredDocuments(const std::string& autosave_path, const std::string& last_saved_path) {
  // The lookup uses the last saved path, not the autosave, since a window already open shows the
  // saved document.
  CefRefPtr<TimelineWindowController> controller =
      TimelineWindowRegistry::FindByPath(last_saved_path);
  if (controller) {
    BringToTop(controller);
    return;
  }
  OpenInNewWindow({autosave_path, last_saved_path, PathBaseName(autosave_path)});
}

std::string GetWebAppStartUrl(bool read_only) {
  return std::string("http://") + (read_only ? "reader" : "editor") + "/index.html";
}

}  // namespace vexatimeline
