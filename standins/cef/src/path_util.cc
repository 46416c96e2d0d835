/*
 * Answers CefGetPath for the executable file, its folder, the temp folder and the resources
 * folder. A test may redirect the resources folder through OverrideResourcesFolder, and that
 * override is shared state guarded by g_mutex. Unhandled keys and empty results both give false.
 */
#include "include/cef_path_util.h"

#include <windows.h>

#include <memory>
#include <mutex>

#include "standins/cef/src/path_util.h"

namespace {

std::mutex g_mutex;
std::unique_ptr<std::wstring> g_resources_folder;

std::wstring ExecutablePath() {
  std::wstring path(MAX_PATH, L'\0');
  // GetModuleFileNameW returns the buffer size when it truncates, so a length below the size means
  // the whole path fit. Otherwise the buffer doubles: 260, then 520, and so on.
  for (;;) {
    const DWORD length = GetModuleFileNameW(nullptr, &path[0], static_cast<DWORD>(path.size()));
    // Zero means the call failed, and the empty result makes CefGetPath return false.
    if (length == 0) return std::wstring();
    if (length < path.size()) return path.substr(0, length);
    path.resize(path.size() * 2);
  }
}

std::wstring ParentFolder(const std::wstring& path) {
  const size_t slash = path.find_last_of(L"\\/");
  // A path with no separator has no parent, so the result is empty.
  return slash == std::wstring::npos ? std::wstring() : path.substr(0, slash);
}

std::wstring TempFolder() {
  wchar_t buffer[MAX_PATH + 1];
  const DWORD length = GetTempPathW(MAX_PATH + 1, buffer);
  std::wstring folder(buffer, length);
  while (!folder.empty() && (folder.back() == L'\\' || folder.back() == L'/')) folder.pop_back();
  return folder;
}

}  // namespace

namespace cefstandin {

void OverrideResourcesFolder(const std::wstring* folder) {
  std::lock_guard<std::mutex> lock(g_mutex);
  // The folder is copied, so the caller's string need not outlive the call.
  g_resources_folder.reset(folder ? new std::wstring(*folder) : nullptr);
}

}  // namespace cefstandin

bool CefGetPath(PathKey key, CefString& path) {
  std::wstring result;
  switch (key) {
    case PK_FILE_EXE:
      result = ExecutablePath();
      break;
    case PK_DIR_EXE:
      result = ParentFolder(ExecutablePath());
      break;
    case PK_DIR_TEMP:
      result = TempFolder();
      break;
    case PK_DIR_RESOURCES: {
      std::lock_guard<std::mutex> lock(g_mutex);
      // An override wins; otherwise the resources folder is the executable's folder.
      result = g_resources_folder ? *g_resources_folder : ParentFolder(ExecutablePath());
      break;
    }
    default:
      return false;
  }
  if (result.empty()) return false;
  path = result;
  return true;
}
