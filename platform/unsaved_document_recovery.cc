/*
 * Recovers documents left in the per-user autosave folder at start-up. The start-up pass lists the
 * ".vexa" copies, asks only when there are some, then either hands each copy to the opener or
 * clears the folder. Every entry point looks the folder up again through AutosaveFolder, so a
 * folder that cannot be made turns each of them into a no-op.
 */
#include "platform/unsaved_document_recovery.h"

#include <windows.h>

#include <vector>

#include "platform/file_system_delegate.h"
#include "platform/program_folders.h"
#include "platform/text_utilities.h"

namespace {

// Empty when the folder cannot be made; then it holds nothing.
std::string AutosaveFolder() { return UserDataPathOrEmpty("Autosave"); }

std::vector<std::string> AutosaveFiles(const std::string& folder,
                                       const std::vector<std::string>& extensions) {
  // An empty folder name means the folder is unavailable, so callers get no files instead of a
  // listing.
  if (folder.empty()) return {};
  return g_fileSystem->ListDirectory(folder, extensions, false);
}

std::vector<std::string> AutosavedCopies(const std::string& folder) {
  return AutosaveFiles(folder, {"vexa"});
}

}  // namespace

void RecoverUnsavedFilesAtStartup(const RecoveryQuestion& ask, const RecoveredDocumentOpener& open) {
  const std::string folder = AutosaveFolder();
  if (folder.empty()) return;
  // With no copies there is nothing to ask, but leftover ".path" companions are still removed.
  if (AutosavedCopies(folder).empty()) {
    ClearAutosaveFolder();
    return;
  }
  switch (ask()) {
    case IDYES:
      RecoverAutosavedFiles(open);
      break;
    case IDNO:
      ClearAutosaveFolder();
      break;
    default:
      break;
  }
}

void RecoverAutosavedFiles(const RecoveredDocumentOpener& open) {
  const std::string folder = AutosaveFolder();
  for (const std::string& copy : AutosavedCopies(folder)) {
    // The companion has the copy's base name, e.g. ".../Autosave/A.vexa" gives
    // ".../Autosave/A.path".
    const std::string companion = folder + "/" + PathBaseName(copy) + ".path";
    std::string last_saved_path;
    if (g_fileSystem->Exists(companion)) {
      bool read = false;
      last_saved_path = g_fileSystem->ReadTextFile(companion, &read);
      // A failed read leaves the path empty, so the copy is handed over as having no saved path.
      if (!read) last_saved_path.clear();
    }
    open(copy, last_saved_path);
  }
}

void ClearAutosaveFolder() {
  for (const std::string& file : AutosaveFiles(AutosaveFolder(), {"vexa", "path"})) {
    g_fileSystem->RemoveItem(file);
  }
}

int AskToRecoverUnsavedFiles() {
  return MessageBoxW(nullptr,
                     L"Would you like Vexa Timeline to recover unsaved changes from the last time it ran?",
                     L"Recover unsaved files?", MB_YESNO | MB_ICONWARNING);
}
