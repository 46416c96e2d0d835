#include "platform/plain_file_append.h"

#include <windows.h>

#include "platform/encoding_utilities.h"
#include "platform/shared_folder_access.h"
#include "platform/text_utilities.h"
#include "platform/win_scoped_handle.h"

namespace {

// The opened item's information, when it can be read and the item is no
// reparse point.
bool ReadPlainItem(HANDLE handle, BY_HANDLE_FILE_INFORMATION* info) {
  return GetFileInformationByHandle(handle, info) &&
         (info->dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0;
}

}  // namespace

bool AppendToPlainFile(const std::string& path, const std::string& bytes) {
  const std::string held = HeldFolderAbove(path);
  if (!held.empty()) return AppendBelowHeldFolders(held, path, bytes);
  // Without delete sharing, so that the folder cannot be moved away and
  // replaced by a link between its check and the write; reading the listing
  // takes part in sharing, reading attributes alone does not.
  const VXWINScopedHandle folder(
      CreateFileW(Utf8ToWide(PathParent(path)).c_str(), FILE_LIST_DIRECTORY | FILE_READ_ATTRIBUTES,
                  FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                  FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
  BY_HANDLE_FILE_INFORMATION info;
  if (!folder.IsValid() || !ReadPlainItem(folder.Get(), &info) ||
      (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
    return false;
  }
  // FILE_APPEND_DATA has the system put each write at the end of the file as
  // it is then, so two programs appending at once never overwrite each other.
  const VXWINScopedHandle file(
      CreateFileW(Utf8ToWide(path).c_str(), FILE_APPEND_DATA | FILE_READ_ATTRIBUTES,
                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_ALWAYS,
                  FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
  if (!file.IsValid() || !ReadPlainItem(file.Get(), &info) ||
      (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0 || info.nNumberOfLinks != 1) {
    return false;
  }
  DWORD written = 0;
  return WriteFile(file.Get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
         written == bytes.size();
}
