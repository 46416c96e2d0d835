// The names Windows keeps for devices. Opening such a name in any folder opens
// the device instead of a file, so a name from outside the program that
// becomes part of a path is checked here first.
#ifndef VX_PLATFORM_DEVICE_NAMES_H_
#define VX_PLATFORM_DEVICE_NAMES_H_

#include <string>

// True when Windows reads the path component as a device: CON, PRN, AUX, NUL,
// COM1-COM9, LPT1-LPT9 and the superscript forms COM¹, COM², COM³, LPT¹, LPT²,
// LPT³, in any letter case, also followed by spaces or an extension
// ("nul.txt", "COM1 .log", "lpt².x").
bool IsDeviceName(const std::wstring& component);

// The same for a UTF-8 component. Text that is not UTF-8 names no device.
bool IsDeviceName(const std::string& component);

#endif  // VX_PLATFORM_DEVICE_NAMES_H_
