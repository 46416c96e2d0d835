/*
 * Decides whether two paths name one file-system item: each path is opened without access rights,
 * its handle information is read, and the volume serial number and both halves of the file index
 * are compared.
 */
#include "platform/win_file_identity.h"

#include <windows.h>

#include "platform/win_scoped_handle.h"

namespace {

bool ReadIdentity(const std::wstring& path, BY_HANDLE_FILE_INFORMATION* info) {
  // No access rights are needed to read the identity; backup semantics let
  // folders be opened too.
  const VXWINScopedHandle handle(CreateFileW(path.c_str(), 0,
                                             FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                             nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  return handle.IsValid() && GetFileInformationByHandle(handle.Get(), info) != 0;
}

}  // namespace

std::optional<bool> SameFileSystemItem(const std::wstring& a, const std::wstring& b) {
  BY_HANDLE_FILE_INFORMATION first;
  BY_HANDLE_FILE_INFORMATION second;
  // Either failure returns empty rather than false, so callers can tell unknown from different; b
  // is never opened when a fails.
  if (!ReadIdentity(a, &first) || !ReadIdentity(b, &second)) return std::nullopt;
  return first.dwVolumeSerialNumber == second.dwVolumeSerialNumber &&
         first.nFileIndexHigh == second.nFileIndexHigh &&
         first.nFileIndexLow == second.nFileIndexLow;
}
