/*
 * Answers questions about the running program and the machine: the product version from the
 * executable's version resource, a fixed platform name, the Windows release, and the BIOS product
 * name from the registry. Each query returns a fallback text instead of failing: an empty version,
 * "Windows XP" when no listed release matches, or kUnknownDevice. OperatingSystemName takes its
 * version test as a parameter, and GetOperatingSystemName passes it IsWindowsVersionOrGreater.
 */
#include "webapp/system_queries.h"

#include <vector>

#include "platform/encoding_utilities.h"

namespace {

// What GetDeviceModel returns when the registry value is missing, unreadable or empty.
const char kUnknownDevice[] = "Unknown Windows Device";

// The 510-byte buffer holds at most 255 UTF-16 units, none kept for a NUL.
const DWORD kProductNameBytes = 510;

}  // namespace

std::string GetApplicationVersion() {
  wchar_t path[MAX_PATH];
  const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
  // A result equal to MAX_PATH means the path was cut short, so it is treated like a failure.
  if (length == 0 || length >= MAX_PATH) return "";
  DWORD ignored = 0;
  const DWORD size = GetFileVersionInfoSizeW(path, &ignored);
  if (size == 0) return "";
  std::vector<unsigned char> info(size);
  if (!GetFileVersionInfoW(path, 0, size, info.data())) return "";

  struct Translation {
    WORD language;
    WORD codePage;
  };
  Translation* translations = nullptr;
  UINT translationBytes = 0;
  // Only the first language and code page pair is used; a block shorter than one pair gives "".
  if (!VerQueryValueW(info.data(), L"\\VarFileInfo\\Translation",
                      reinterpret_cast<void**>(&translations), &translationBytes) ||
      translationBytes < sizeof(Translation)) {
    return "";
  }
  wchar_t query[64];
  // Builds, for example, "\StringFileInfo\040904b0\ProductVersion" from language 0x0409 and code
  // page 0x04b0; the longest such query is 39 characters, well inside 64.
  swprintf(query, 64, L"\\StringFileInfo\\%04x%04x\\ProductVersion", translations->language,
           translations->codePage);
  wchar_t* version = nullptr;
  UINT versionLength = 0;
  if (!VerQueryValueW(info.data(), query, reinterpret_cast<void**>(&version), &versionLength) ||
      versionLength == 0) {
    return "";
  }
  // The length counts the terminating NUL.
  return WideToUtf8(std::wstring(version, wcsnlen(version, versionLength)));
}

std::string GetPlatformName() { return "desktop"; }

bool IsWindowsVersionOrGreater(WORD majorVersion, WORD minorVersion, WORD servicePackMajor) {
  OSVERSIONINFOEXW version = {};
  version.dwOSVersionInfoSize = sizeof(version);
  version.dwMajorVersion = majorVersion;
  version.dwMinorVersion = minorVersion;
  version.wServicePackMajor = servicePackMajor;
  DWORDLONG conditions = 0;
  // Each field must be at least the given value, so 6.1 SP0 asks for Windows 7 or later.
  conditions = VerSetConditionMask(conditions, VER_MAJORVERSION, VER_GREATER_EQUAL);
  conditions = VerSetConditionMask(conditions, VER_MINORVERSION, VER_GREATER_EQUAL);
  conditions = VerSetConditionMask(conditions, VER_SERVICEPACKMAJOR, VER_GREATER_EQUAL);
  return VerifyVersionInfoW(&version, VER_MAJORVERSION | VER_MINORVERSION | VER_SERVICEPACKMAJOR,
                            conditions) != FALSE;
}

std::string OperatingSystemName(const WindowsVersionTest& isAtLeast) {
  struct Release {
    WORD major, minor, servicePack;
    const char* name;
  };
  // Newest first, and the first match wins: a 6.1 SP1 system fails 10.0, 6.3 and 6.2 and stops at
  // "Windows 7 SP1" before the plain 6.1 entry.
  static const Release kReleases[] = {
      {10, 0, 0, "Windows 10"}, {6, 3, 0, "Windows 8.1"},   {6, 2, 0, "Windows 8"},
      {6, 1, 1, "Windows 7 SP1"}, {6, 1, 0, "Windows 7"},
  };
  for (const Release& release : kReleases) {
    if (isAtLeast(release.major, release.minor, release.servicePack)) return release.name;
  }
  // Anything below 6.1 falls through to here.
  return "Windows XP";
}

std::string GetOperatingSystemName() { return OperatingSystemName(IsWindowsVersionOrGreater); }

std::string GetDeviceModel() {
  HKEY key = nullptr;
  if (RegOpenKeyW(HKEY_LOCAL_MACHINE, L"HARDWARE\\DESCRIPTION\\System\\BIOS", &key) !=
      ERROR_SUCCESS) {
    return kUnknownDevice;
  }
  // Zero-filled, so a value shorter than the buffer is NUL-terminated.
  wchar_t buffer[kProductNameBytes / sizeof(wchar_t)] = {};
  DWORD size = kProductNameBytes;
  const LONG read = RegQueryValueExW(key, L"SystemProductName", nullptr, nullptr,
                                     reinterpret_cast<BYTE*>(buffer), &size);
  RegCloseKey(key);
  if (read != ERROR_SUCCESS) return kUnknownDevice;
  // A value that fills the buffer has no NUL: the reported size ends it.
  const size_t units = wcsnlen(buffer, size / sizeof(wchar_t));
  // A value that is present but empty counts as unknown.
  if (units == 0) return kUnknownDevice;
  return WideToUtf8(std::wstring(buffer, units));
}
