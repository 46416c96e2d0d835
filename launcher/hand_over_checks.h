// Checks of the hand-over file "install.json" that keep the launcher from
// acting on paths another user chose. The AutoUpdate folder is writable by
// every local user, and the installer-only role runs elevated, so nothing it
// takes from the file may decide which program runs, where it installs, or
// which switches the installer sees.
#ifndef VX_LAUNCHER_HAND_OVER_CHECKS_H_
#define VX_LAUNCHER_HAND_OVER_CHECKS_H_

#include <string>

// The installer's one accepted place: SharedDataPath("AutoUpdate") +
// "/update.exe", as VexaTimeline writes it.
std::string UpdateInstallerPath();

// True when path names UpdateInstallerPath() ("\\" and "/" alike, letters
// in any case).
bool IsUpdateInstallerPath(const std::string& path);

// True when prefix is an absolute folder on a drive ("C:/..." or "C:\..."),
// neither a UNC nor a device path, holds no double quote (which would add
// installer switches) and no control character, and holds a file
// "VexaTimeline.exe".
bool IsAcceptablePrefix(const std::string& prefix);

// True when prefix and installation are both acceptable prefixes and name
// one folder, compared as the system finds them (other spellings of the
// folder count; another folder holding a VexaTimeline.exe does not).
bool NamesInstallation(const std::string& prefix, const std::string& installation);

// True when prefix names the folder the launcher was told on its command
// line, handedOver ("\\" and "/" alike, letters in any case); never for an
// empty handedOver.
bool IsHandedOverPrefix(const std::string& prefix, const std::string& handedOver);

// True when path is prefix + "/VexaTimeline.exe" ("\\" and "/" alike) of an
// acceptable prefix: the only program the user role starts again.
bool IsInstalledProgramPath(const std::string& path, const std::string& prefix);

#endif  // VX_LAUNCHER_HAND_OVER_CHECKS_H_
