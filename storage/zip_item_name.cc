/*
 * Checks item names in two layers. IsSafeZipItemName judges the text alone: it splits on either
 * separator and tests each component. ResolveBelowFolder then checks where the name lands once it
 * is joined to the target folder and made absolute.
 */
#include "storage/zip_item_name.h"

#include <windows.h>

#include "platform/device_names.h"
#include "platform/full_path_name.h"

namespace {

bool IsSeparator(wchar_t c) { return c == L'/' || c == L'\\'; }

bool IsSafeComponent(const std::wstring& component) {
  if (component.empty() || component == L"..") return false;
  // Windows drops trailing dots and spaces from names, so "a." would open "a".
  if (component.back() == L'.' || component.back() == L' ') return false;
  return !IsDeviceName(component);
}

}  // namespace

bool IsSafeZipItemName(const std::wstring& name) {
  if (name.empty() || IsSeparator(name.front())) return false;
  // A colon anywhere covers drive forms such as "C:x" and alternate data streams.
  if (name.find(L':') != std::wstring::npos) return false;
  std::size_t start = 0;
  for (;;) {
    std::size_t end = start;
    while (end < name.size() && !IsSeparator(name[end])) ++end;
    if (!IsSafeComponent(name.substr(start, end - start))) return false;
    if (end == name.size()) return true;
    start = end + 1;
  }
}

bool ResolveBelowFolder(const std::wstring& folder, const std::wstring& relative,
                        std::wstring* full) {
  const bool separated = !folder.empty() && IsSeparator(folder.back());
  std::wstring base;
  if (!FullPathName(folder, &base) || !FullPathName(folder + (separated ? L"" : L"\\") + relative, full)) {
    return false;
  }
  // The trailing separator makes "C:\base2\x" fail the case-insensitive prefix test against
  // "C:\base\". The size test refuses the folder itself.
  if (base.empty() || !IsSeparator(base.back())) base += L'\\';
  return full->size() > base.size() &&
         CompareStringOrdinal(full->c_str(), static_cast<int>(base.size()), base.c_str(),
                              static_cast<int>(base.size()), TRUE) == CSTR_EQUAL;
}
