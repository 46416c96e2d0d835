/*
 * Decides whether a path is on a network share from its form and, for a drive or volume, from the
 * type the system reports for its root. The UTF-8 path becomes UTF-16 with backslashes and is made
 * absolute before its prefix is examined.
 */
#include "platform/remote_volume.h"

#include <windows.h>

#include <algorithm>
#include <cwchar>

#include "platform/encoding_utilities.h"
#include "platform/full_path_name.h"

namespace {

bool IsDriveLetter(wchar_t c) { return (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z'); }

bool HasDrive(const std::wstring& path, std::size_t at) {
  return path.size() >= at + 2 && IsDriveLetter(path[at]) && path[at + 1] == L':';
}

bool StartsWith(const std::wstring& text, std::size_t at, const wchar_t* prefix, bool ignoreCase) {
  const int length = static_cast<int>(wcslen(prefix));
  // The size test comes first, so no unit past the end of text is compared.
  return text.size() >= at + length &&
         CompareStringOrdinal(text.c_str() + at, length, prefix, length, ignoreCase) == CSTR_EQUAL;
}

}  // namespace

bool IsOnRemoteVolume(const std::string& path) {
  std::wstring wide;
  if (path.empty() || !TryUtf8ToWide(path, &wide)) return false;
  std::replace(wide.begin(), wide.end(), L'/', L'\\');
  std::wstring full;
  if (!FullPathName(wide, &full)) return false;
  std::wstring root;
  // "\\?\" and "\\.\" paths are taken as written: a share, a drive, or a
  // volume's own name.
  if (StartsWith(full, 0, L"\\\\?\\", false) || StartsWith(full, 0, L"\\\\.\\", false)) {
    // The "UNC\" part matches in any case, so "//?/unc/..." counts as well.
    if (StartsWith(full, 4, L"UNC\\", true)) return true;
    if (HasDrive(full, 4)) {
      root = full.substr(4, 2) + L"\\";
    } else {
      const std::size_t end = full.find(L'\\', 4);
      // For a volume's own name, the root runs up to and including the next backslash, or is the
      // whole path with one added.
      root = end == std::wstring::npos ? full + L"\\" : full.substr(0, end + 1);
    }
  } else if (StartsWith(full, 0, L"\\\\", false)) {
    return true;
  } else if (HasDrive(full, 0)) {
    root = full.substr(0, 2) + L"\\";
  } else {
    return false;
  }
  return GetDriveTypeW(root.c_str()) == DRIVE_REMOTE;
}
