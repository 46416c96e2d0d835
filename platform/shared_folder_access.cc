#include "platform/shared_folder_access.h"

#include <windows.h>

#include <algorithm>
#include <atomic>
#include <exception>
#include <vector>

#include "platform/encoding_utilities.h"
#include "platform/file_system_delegate.h"
#include "platform/full_path_name.h"
#include "platform/win_scoped_handle.h"

namespace {

std::atomic<bool> g_sharedDataFolderHeld{false};

std::wstring WithBackslashes(const std::string& path) {
  std::wstring wide = Utf8ToWide(path);
  std::replace(wide.begin(), wide.end(), L'/', L'\\');
  return wide;
}

// Without the "\\?\" (or "\\?\UNC\") that final paths carry, and without a
// trailing separator unless it is a drive's root.
std::wstring WithoutPrefixOrTrailingSeparator(std::wstring path) {
  if (path.compare(0, 8, L"\\\\?\\UNC\\") == 0) {
    path = L"\\\\" + path.substr(8);
  } else if (path.compare(0, 4, L"\\\\?\\") == 0) {
    path = path.substr(4);
  }
  while (path.size() > 3 && path.back() == L'\\') path.pop_back();
  return path;
}

// The path as the system gives final paths: absolute and with long names.
// Only asked once the item is open, so it exists for GetLongPathNameW.
std::wstring ComparableNamedPath(const std::wstring& named) {
  std::wstring full;
  if (!FullPathName(named, &full)) return std::wstring();
  const DWORD size = GetLongPathNameW(full.c_str(), nullptr, 0);
  std::wstring longName(size, L'\0');
  const DWORD length = size == 0 ? 0 : GetLongPathNameW(full.c_str(), &longName[0], size);
  if (length != 0 && length < size) {
    longName.resize(length);
    full = longName;
  }
  return WithoutPrefixOrTrailingSeparator(full);
}

std::wstring FinalPath(HANDLE handle) {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = GetFinalPathNameByHandleW(handle, &path[0], static_cast<DWORD>(path.size()),
                                                   FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
    if (length == 0) return std::wstring();
    if (length < path.size()) {
      path.resize(length);
      return WithoutPrefixOrTrailingSeparator(path);
    }
    path.resize(length);
  }
}

bool SamePathText(const std::wstring& a, const std::wstring& b) {
  return !a.empty() && SameFileNameText(a, b);
}

// True when path begins with folder and a separator, letters in any case.
bool LiesBelow(const std::wstring& folder, const std::wstring& path) {
  return path.size() > folder.size() + 1 && path[folder.size()] == L'\\' &&
         SamePathText(folder, path.substr(0, folder.size()));
}

// The opened item's information, when it is no reparse point and its final
// path is the one it was opened by: no folder on the way was a link.
bool IsPlainItemAt(HANDLE handle, const std::wstring& named, BY_HANDLE_FILE_INFORMATION* info) {
  return GetFileInformationByHandle(handle, info) &&
         (info->dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0 &&
         SamePathText(FinalPath(handle), ComparableNamedPath(named));
}

bool IsRefusedName(const std::wstring& name) {
  return name == L"." || name == L".." || name.find(L':') != std::wstring::npos;
}

// Opens top and each folder between it and the file at path, each held in
// *folders; *file gets the file's path below the last of them. Reading the
// listing takes part in sharing, unlike reading attributes alone, so that
// without delete sharing no one can rename, move or delete a held folder.
bool HoldFoldersAbove(const std::string& top, const std::string& path,
                      std::vector<VXWINScopedHandle>* folders, std::wstring* file) {
  std::wstring current = WithoutPrefixOrTrailingSeparator(WithBackslashes(top));
  const std::wstring wide = WithBackslashes(path);
  if (current.empty() || !LiesBelow(current, wide)) return false;
  std::vector<std::wstring> names;
  std::size_t start = current.size() + 1;
  while (start <= wide.size()) {
    std::size_t end = wide.find(L'\\', start);
    if (end == std::wstring::npos) end = wide.size();
    if (end > start) names.push_back(wide.substr(start, end - start));
    start = end + 1;
  }
  if (names.empty() || std::any_of(names.begin(), names.end(), IsRefusedName)) return false;
  for (std::size_t i = 0;; ++i) {
    VXWINScopedHandle folder(CreateFileW(current.c_str(), FILE_LIST_DIRECTORY | FILE_READ_ATTRIBUTES,
                                         FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                         FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT,
                                         nullptr));
    BY_HANDLE_FILE_INFORMATION info;
    if (!folder.IsValid() || !IsPlainItemAt(folder.Get(), current, &info) ||
        (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
      return false;
    }
    folders->push_back(std::move(folder));
    if (i + 1 == names.size()) break;
    current += L"\\" + names[i];
  }
  *file = current + L"\\" + names.back();
  return true;
}

}  // namespace

void HoldSharedDataFolder() { g_sharedDataFolderHeld = true; }

bool SharedDataFolderHeld() { return g_sharedDataFolderHeld; }

std::string HeldFolderAbove(const std::string& path) {
  if (!g_sharedDataFolderHeld) return std::string();
  std::string folder;
  try {
    folder = g_fileSystem->SharedDataDirectory();
  } catch (const std::exception&) {
    return std::string();
  }
  return LiesBelow(WithoutPrefixOrTrailingSeparator(WithBackslashes(folder)), WithBackslashes(path))
             ? folder
             : std::string();
}

bool AppendBelowHeldFolders(const std::string& top, const std::string& path,
                            const std::string& bytes) {
  std::vector<VXWINScopedHandle> folders;
  std::wstring name;
  if (!HoldFoldersAbove(top, path, &folders, &name)) return false;
  // FILE_APPEND_DATA has the system put each write at the end of the file as
  // it is then, so two programs appending at once never overwrite each other.
  const VXWINScopedHandle file(
      CreateFileW(name.c_str(), FILE_APPEND_DATA | FILE_READ_ATTRIBUTES,
                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_ALWAYS,
                  FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
  BY_HANDLE_FILE_INFORMATION info;
  if (!file.IsValid() || !IsPlainItemAt(file.Get(), name, &info) ||
      (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0 || info.nNumberOfLinks != 1) {
    return false;
  }
  DWORD written = 0;
  return WriteFile(file.Get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
         written == bytes.size();
}

bool DeleteBelowHeldFolders(const std::string& top, const std::string& path) {
  std::vector<VXWINScopedHandle> folders;
  std::wstring name;
  if (!HoldFoldersAbove(top, path, &folders, &name)) return false;
  // Without backup semantics a folder does not open.
  const VXWINScopedHandle file(CreateFileW(name.c_str(), DELETE | FILE_READ_ATTRIBUTES,
                                           FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                           nullptr, OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT,
                                           nullptr));
  BY_HANDLE_FILE_INFORMATION info;
  if (!file.IsValid() || !IsPlainItemAt(file.Get(), name, &info) ||
      (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    return false;
  }
  FILE_DISPOSITION_INFO disposition = {TRUE};
  return SetFileInformationByHandle(file.Get(), FileDispositionInfo, &disposition,
                                    sizeof disposition) != 0;
}
