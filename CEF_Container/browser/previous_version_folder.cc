/*
 * Builds the old folder's path from the shell's local application-data location, and moves a
 * folder through the shared g_fileSystem only onto a path that is not already a directory.
 */
#include "CEF_Container/browser/previous_version_folder.h"

#include <windows.h>
#include <shlobj.h>
#include <shlwapi.h>

#include "platform/encoding_utilities.h"
#include "platform/file_system_delegate.h"
#include "platform/text_utilities.h"

namespace vexatimeline {

std::string PreviousVersionFolder() {
  wchar_t path[MAX_PATH] = {};
  if (FAILED(SHGetFolderPathW(nullptr, CSIDL_LOCAL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, path)) ||
      !PathAppendW(path, L"Plinthwork/Vexa Timeline 3")) {
    return std::string();
  }
  std::string folder;
  // A failed UTF-8 conversion gives an empty string, which MovePreviousVersionFolder ignores.
  if (!TryWideToUtf8(path, &folder)) return std::string();
  return NormalizeSlashes(folder);
}

void MovePreviousVersionFolder(const std::string& old_folder, const std::string& new_folder) {
  if (old_folder.empty() || new_folder.empty()) return;
  if (g_fileSystem->IsDirectory(old_folder) && !g_fileSystem->IsDirectory(new_folder)) {
    g_fileSystem->MoveItem(old_folder, new_folder);
  }
}

}  // namespace vexatimeline
