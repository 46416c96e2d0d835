// What the program says about itself and the machine it runs on: its
// version, the platform name the update server expects, the Windows release
// and the machine's product name. No state; any thread.
#ifndef VX_WEBAPP_SYSTEM_QUERIES_H_
#define VX_WEBAPP_SYSTEM_QUERIES_H_

#include <windows.h>

#include <functional>
#include <string>

// The ProductVersion text of the running executable's version resource
// ("3.3.8"); empty when the executable carries none.
std::string GetApplicationVersion();

// Always "desktop".
std::string GetPlatformName();

// True when the running system is at least that version; a failing check
// counts as older.
bool IsWindowsVersionOrGreater(WORD majorVersion, WORD minorVersion, WORD servicePackMajor);

// "Windows 10", "Windows 8.1", "Windows 8", "Windows 7 SP1", "Windows 7" or
// "Windows XP": the newest that IsWindowsVersionOrGreater admits.
std::string GetOperatingSystemName();
// The same choice over any version test.
using WindowsVersionTest = std::function<bool(WORD major, WORD minor, WORD servicePack)>;
std::string OperatingSystemName(const WindowsVersionTest& isAtLeast);

// HKLM\HARDWARE\DESCRIPTION\System\BIOS "SystemProductName" in UTF-8, or
// "Unknown Windows Device" when it is missing, empty or unreadable.
std::string GetDeviceModel();

#endif  // VX_WEBAPP_SYSTEM_QUERIES_H_
