#include "platform/full_path_name.h"

#include <windows.h>

bool FullPathName(const std::wstring& path, std::wstring* full) {
  DWORD size = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
  // The size asked for can grow between the calls when another thread
  // changes the current folder: ask again with the new one.
  while (size > 0) {
    full->assign(size, L'\0');
    const DWORD length = GetFullPathNameW(path.c_str(), size, &(*full)[0], nullptr);
    if (length < size) {
      full->resize(length);
      return length > 0;
    }
    size = length;
  }
  return false;
}

bool SameFileNameText(const std::wstring& a, const std::wstring& b) {
  return CompareStringOrdinal(a.c_str(), static_cast<int>(a.size()), b.c_str(),
                              static_cast<int>(b.size()), TRUE) == CSTR_EQUAL;
}
