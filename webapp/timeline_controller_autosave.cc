// Autosave and the question before a window closes: every five seconds a
// changed document is written to the window's own file in the per-user
// "Autosave" folder, beside a companion naming the document's path, so that
// the next start can offer unsaved work back after a crash.

#include <string>

#include "CEF_Container/browser/timeline_window_manager.h"
#include "CEF_Container/browser/timeline_window_registry.h"
#include "platform/file_system_delegate.h"
#include "platform/program_folders.h"
#include "webapp/timeline_controller.h"

namespace vexatimeline {

namespace {

const char kAutosaveFolder[] = "Autosave";
const UINT kAutosavePeriodMs = 5000;

// Called from the timer's callback and from Close, which the destructor
// calls: nothing may be thrown.
std::string AutosaveFile(const std::string& identifier, const std::string& extension) {
  const std::string folder = UserDataPathOrEmpty(kAutosaveFolder);
  if (folder.empty()) return std::string();
  return folder + "/" + identifier + "." + extension;
}

// Without the folder ("" paths) there is no pair to remove.
void RemoveAutosavePair(const std::string& document, const std::string& companion) {
  if (!document.empty()) g_fileSystem->RemoveItem(document);
  if (!companion.empty()) g_fileSystem->RemoveItem(companion);
}

}  // namespace

void CALLBACK AutosaveTimerProc(HWND window, UINT /*message*/, UINT_PTR /*timerId*/,
                                DWORD /*time*/) {
  CefRefPtr<TimelineWindowController> found = TimelineWindowRegistry::FindByWindow(window);
  if (TimelineController* controller = dynamic_cast<TimelineController*>(found.get()))
    controller->Autosave();
}

void TimelineController::StartAutosaveTimer() {
  // A timer without a window would get an id of the system's choosing, which
  // Close could not stop; the next message from the page tries again.
  if (_autosaveTimerStarted || !_windowHandle) return;
  _autosaveTimerId = 1;
  SetTimer(_windowHandle, _autosaveTimerId, kAutosavePeriodMs, &AutosaveTimerProc);
  _autosaveTimerStarted = true;
}

void TimelineController::Autosave() {
  if (!_documentExists || !_webAppInitialized || _newerVersion || !_changedSinceAutosave) return;
  // The companion first: recovery offers a document under the path it
  // names, so no autosave document may exist without one. A failure leaves
  // the flag set and the next tick tries again, as does a folder that
  // cannot be made (the folder's lookup has said why).
  const std::string companion = AutosaveOriginPathFile();
  const std::string document = AutosaveFilePath();
  if (companion.empty() || document.empty()) return;
  if (!g_fileSystem->WriteTextFile(companion, _documentPath)) return;
  if (!SaveFile(document)) return;
  _changedSinceAutosave = false;
  DeletePreviousAutosaveFiles();
}

void TimelineController::OpenPendingDocument() {
  // A window whose document did not open claims no path: another window
  // opening that file would otherwise only bring this empty one forward.
  if (_pendingOpenPath.empty()) return;
  const std::string path = _pendingOpenPath;
  _pendingOpenPath.clear();
  if (!OpenFile(path)) return;
  if (!_pendingDocumentPath.empty()) {
    SetDocumentName(_pendingDocumentPath);
  } else if (!_previousAutosaveId.empty()) {
    // Restored from an autosave whose document was untitled (or whose
    // companion is lost): it stays untitled, so a save asks where to go
    // instead of writing over the autosave copy that this window removes.
    ClearDocumentName();
  }
  if (!_previousAutosaveId.empty()) MarkChanged();
}

std::string TimelineController::AutosaveFilePath() {
  return AutosaveFile(_observerId, kDocumentExtension);
}

std::string TimelineController::AutosaveOriginPathFile() {
  return AutosaveFile(_observerId, "path");
}

std::string TimelineController::PreviousAutosaveFilePath() {
  if (_previousAutosaveId.empty()) return std::string();
  return AutosaveFile(_previousAutosaveId, kDocumentExtension);
}

std::string TimelineController::PreviousAutosaveOriginPathFile() {
  if (_previousAutosaveId.empty()) return std::string();
  return AutosaveFile(_previousAutosaveId, "path");
}

void TimelineController::DeleteAutosaveFiles() {
  RemoveAutosavePair(AutosaveFilePath(), AutosaveOriginPathFile());
  DeletePreviousAutosaveFiles();
}

void TimelineController::DeletePreviousAutosaveFiles() {
  if (_previousAutosaveId.empty()) return;
  RemoveAutosavePair(PreviousAutosaveFilePath(), PreviousAutosaveOriginPathFile());
  _previousAutosaveId.clear();
}

bool TimelineController::PromptSaveBeforeClosing() {
  // Every window stores its placement as it closes, so the next start
  // takes the placement of the window closed last.
  TimelineWindowManager* manager = TimelineWindowManager::Get();
  if (manager && _windowHandle) {
    manager->StoreWindowPlacement(_windowHandle);
    manager->SaveWindowPlacement();
  }
  if (!_documentExists || !_unsavedChanges || _readOnly) return true;
  const std::string answer =
      ShowYesNoCancel("Unsaved changes", "Do you want to save before closing?");
  if (answer == "Cancel") return false;
  // A failed or cancelled save keeps the window and its changes.
  if (answer == "Yes") return HandleFileSaveMessage();
  return true;
}

}  // namespace vexatimeline
