#include "platform/unsaved_document_recovery.h"

#include <windows.h>

#include <vector>

#include "platform/file_system_delegate.h"
#include "platform/text_utilities.h"

namespace {

std::string AutosaveFolder() { return g_fileSystem->UserDataPath("Autosave"); }

std::vector<std::string> AutosavedCopies(const std::string& folder) {
  return g_fileSystem->ListDirectory(folder, {"vexa"}, false);
}

}  // namespace

void RecoverUnsavedFilesAtStartup(const RecoveryQuestion& ask, const RecoveredDocumentOpener& open) {
  if (AutosavedCopies(AutosaveFolder()).empty()) {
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
    const std::string companion = folder + "/" + PathBaseName(copy) + ".path";
    std::string last_saved_path;
    if (g_fileSystem->Exists(companion)) {
      bool read = false;
      last_saved_path = g_fileSystem->ReadTextFile(companion, &read);
      if (!read) last_saved_path.clear();
    }
    open(copy, last_saved_path);
  }
}

void ClearAutosaveFolder() {
  for (const std::string& file : g_fileSystem->ListDirectory(AutosaveFolder(), {"vexa", "path"}, false)) {
    g_fileSystem->RemoveItem(file);
  }
}

int AskToRecoverUnsavedFiles() {
  return MessageBoxW(nullptr,
                     L"Would you like Vexa Timeline to recover unsaved changes from the last time it ran?",
                     L"Recover unsaved files?", MB_YESNO | MB_ICONWARNING);
}
