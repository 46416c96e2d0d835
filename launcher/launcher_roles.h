// The install launcher's two roles and the files through which they meet.
//
// The user role ("-installAndLaunch"), started by VexaTimeline as it exits,
// asks for the elevated role by writing an event, waits for it through the
// marker files, checks the installed version, installs by itself (with the
// user's elevation prompt) when that did not work, starts VexaTimeline again
// and removes the hand-over files. The installer-only role (no switch),
// started elevated by a scheduled task on that event, validates its own copy
// of the installer, runs it and reports through the markers.
//
// Both read "install.json" in SharedDataPath("AutoUpdate"), which any local
// user can write: paths in it are checked (launcher/hand_over_checks.h)
// before they are used, and the user role acts only on the installation
// whose folder VexaTimeline gave on its command line.
#ifndef VX_LAUNCHER_LAUNCHER_ROLES_H_
#define VX_LAUNCHER_LAUNCHER_ROLES_H_

#include <string>

#include <json/value.h>

enum class LauncherRole { kInstallAndLaunch, kInstallationOnly };

// The user role when any argument of commandLine (without the program's
// name, split as CommandLineToArgvW splits it) is exactly
// "-installAndLaunch"; otherwise the installer-only role.
LauncherRole SelectLauncherRole(const wchar_t* commandLine);

// The argument after the first "-prefix" argument of commandLine (split as
// CommandLineToArgvW splits it), as UTF-8: the folder of the VexaTimeline
// that started the user role. Empty when there is none.
std::string HandedOverPrefix(const wchar_t* commandLine);

// The user role, for the installation at handedOverPrefix. An
// "install"."prefix" that names another folder (any user can write
// install.json, only this user the command line) is refused: logged, and
// nothing is started or deleted. Otherwise installJsonPath is deleted at the
// end, with the installer when "install"."filepath" names the AutoUpdate
// folder's "update.exe".
void RunInstallAndLaunch(const Json::Value& root, const std::string& installJsonPath,
                         const std::string& handedOverPrefix);

// The installer-only role, for the launcher's own installation only: the
// folder of the running launcher when it holds VexaTimeline.exe. An
// "install"."prefix" that names another folder is refused: logged, and
// nothing is started or written. (The user role's fallback takes the same
// steps for the folder it was told on its command line.)
void RunInstallationOnly(const Json::Value& root);

// SharedDataPath("AutoUpdate/") + "task.txt" and + "relaunch.txt".
std::string TaskMarkerPath();
std::string RelaunchMarkerPath();

// "relaunch"."filepath" as text; empty when either is missing.
std::string ReadRelaunchPath(const Json::Value& root);

// Starts the program at path (UTF-8, "/" or "\\") without arguments and
// without waiting for it.
void RelaunchApplication(const std::string& path);

#endif  // VX_LAUNCHER_LAUNCHER_ROLES_H_
