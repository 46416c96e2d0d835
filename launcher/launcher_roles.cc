#include "launcher/launcher_roles.h"

#include <windows.h>

#include <shellapi.h>

#include <ctime>
#include <vector>

#include "launcher/hand_over_checks.h"
#include "launcher/held_copy.h"
#include "launcher/launcher_environment.h"
#include "launcher/private_folder.h"
#include "launcher/update_installation.h"
#include "network/installer_log.h"
#include "platform/diagnostics.h"
#include "platform/encoding_utilities.h"
#include "platform/file_system_delegate.h"
#include "platform/json_text.h"
#include "platform/plain_file_append.h"
#include "platform/text_utilities.h"
#include "platform/win_scoped_handle.h"

namespace {

// A marker written this long before the event was posted still counts: file
// times may lag the system clock a little, and FAT keeps two seconds.
constexpr ULONGLONG kMarkerClockSlack = 2ULL * 10000000ULL;

const Json::Value& InstallObject(const Json::Value& root) {
  static const Json::Value empty(Json::objectValue);
  const Json::Value& install = root["install"];
  return install.isObject() ? install : empty;
}

ULONGLONG FileTimeNumber(const FILETIME& time) {
  return (static_cast<ULONGLONG>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
}

ULONGLONG Now() {
  FILETIME now;
  GetSystemTimeAsFileTime(&now);
  return FileTimeNumber(now);
}

// Only a marker written since the event was posted counts: one left from an
// earlier run by the elevated role may be beyond the user's power to delete.
bool MarkerWrittenSince(const std::string& path, ULONGLONG since) {
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!GetFileAttributesExW(Utf8ToWide(path).c_str(), GetFileExInfoStandard, &data)) return false;
  return FileTimeNumber(data.ftLastWriteTime) + kMarkerClockSlack >= since;
}

// Polls for the marker until it counts or limitSeconds whole seconds have
// passed, then looks once more.
bool WaitForMarker(const std::string& path, ULONGLONG since, int limitSeconds) {
  const std::time_t start = std::time(nullptr);
  for (;;) {
    if (MarkerWrittenSince(path, since)) return true;
    Sleep(GetLauncherLimits().pollMilliseconds);
    if (std::time(nullptr) > start + limitSeconds) return MarkerWrittenSince(path, since);
  }
}

// commandLine (without the program's name) split into its arguments.
std::vector<std::wstring> CommandLineArguments(const wchar_t* commandLine) {
  std::vector<std::wstring> split;
  // An empty command line would give the program's own path.
  if (commandLine[0] == L'\0') return split;
  int count = 0;
  wchar_t** arguments = CommandLineToArgvW(commandLine, &count);
  if (arguments == nullptr) return split;
  split.assign(arguments, arguments + count);
  LocalFree(arguments);
  return split;
}

// Appends text to the marker, creating it; a marker that cannot be opened is
// not written, nor one that another user made a link (AppendToPlainFile): the
// installer-only role runs elevated.
void AppendMarker(const std::string& path, const std::string& text) {
  if (!AppendToPlainFile(path, text)) WriteInstallerLog("*** could not write the marker " + path);
}

// Copies the hand-over's installer into a private folder, validates that
// copy and runs it, holding it from its copying until the installer has
// ended, so that what runs is exactly what was checked.
void InstallFromPrivateCopy(const std::string& prefix, const std::string& signature,
                            const std::string& version) {
  unsigned long error = 0;
  const std::unique_ptr<PrivateFolder> folder = PrivateFolder::Create(&error);
  if (folder == nullptr) {
    WriteInstallerLog("Installer only: *** could not create a private folder: " +
                      Win32ErrorDescription(error));
    return;
  }
  const std::unique_ptr<HeldCopy> installer =
      HeldCopy::Create(UpdateInstallerPath(), folder->Path() + "/update.exe", &error);
  if (installer == nullptr) {
    WriteInstallerLog("Installer only: *** could not copy the installer: " +
                      Win32ErrorDescription(error));
    return;
  }
  if (!ValidateUpdateFile(*installer, signature, version, prefix + "/VexaTimeline.exe")) return;
  WriteInstallerLog("Installer only: Running installer");
  RunInstaller(installer->Path(), prefix);
}

}  // namespace

LauncherRole SelectLauncherRole(const wchar_t* commandLine) {
  for (const std::wstring& argument : CommandLineArguments(commandLine)) {
    if (argument == L"-installAndLaunch") return LauncherRole::kInstallAndLaunch;
  }
  return LauncherRole::kInstallationOnly;
}

std::string HandedOverPrefix(const wchar_t* commandLine) {
  const std::vector<std::wstring> arguments = CommandLineArguments(commandLine);
  for (std::size_t i = 0; i + 1 < arguments.size(); ++i) {
    if (arguments[i] == L"-prefix") return WideToUtf8(arguments[i + 1]);
  }
  return std::string();
}

std::string TaskMarkerPath() { return g_fileSystem->SharedDataPath("AutoUpdate/") + "task.txt"; }

std::string RelaunchMarkerPath() {
  return g_fileSystem->SharedDataPath("AutoUpdate/") + "relaunch.txt";
}

std::string ReadRelaunchPath(const Json::Value& root) {
  if (!root.isObject() || !root.isMember("relaunch")) return std::string();
  const Json::Value& relaunch = root["relaunch"];
  if (!relaunch.isObject() || !relaunch.isMember("filepath")) return std::string();
  return JsonText(relaunch["filepath"]);
}

void RelaunchApplication(const std::string& path) {
  std::string windowsPath = path;
  ReplaceAll(windowsPath, "/", "\\");
  const std::wstring file = Utf8ToWide(windowsPath);
  WriteInstallerLog("Relaunching application after installation");
  SHELLEXECUTEINFOW info = {};
  info.cbSize = sizeof info;
  info.fMask = SEE_MASK_NOCLOSEPROCESS | SEE_MASK_FLAG_NO_UI;
  info.lpFile = file.c_str();
  info.lpParameters = L"";
  info.nShow = SW_SHOW;
  if (!ShellExecuteExW(&info)) {
    WriteInstallerLog("*** could not relaunch " + path + ": " + Win32ErrorDescription(GetLastError()));
    return;
  }
  const VXWINScopedHandle program(info.hProcess);
}

namespace {

// The installer-only role's steps for installation, the folder the caller
// trusts: "install"."prefix" must name it, or refusal is logged and nothing
// else happens. The installer is then given installation, not the file's
// text, which could reach the folder through a link another user may
// change.
void RunInstallation(const Json::Value& root, const std::string& installation,
                     const std::string& refusal) {
  WriteInstallerLog("Installer only: Executing Installation-only");
  const Json::Value& install = InstallObject(root);
  if (!install.isMember("filepath") || !install.isMember("prefix") ||
      !install.isMember("signature")) {
    WriteInstallerLog("Aborting: Could not find valid configuration file (2)");
    return;
  }
  const std::string filepath = JsonText(install["filepath"]);
  const std::string prefix = JsonText(install["prefix"]);
  if (!IsUpdateInstallerPath(filepath) || !IsAcceptablePrefix(prefix)) {
    WriteInstallerLog("Installer only: *** refused installer path " + filepath + " or prefix " +
                      prefix);
    WriteInstallerLog("Aborting: Could not find valid configuration file (2)");
    return;
  }
  if (!NamesInstallation(prefix, installation)) {
    WriteInstallerLog("Installer only: *** refused install.json for " + prefix + ", " + refusal +
                      installation);
    WriteInstallerLog("Aborting: Could not find valid configuration file (2)");
    return;
  }
  WriteInstallerLog("Installer only: Notifying initial app that install has started");
  AppendMarker(TaskMarkerPath(), "started");
  WriteInstallerLog("Installer only: Validating installer");
  InstallFromPrivateCopy(installation, JsonText(install["signature"]), JsonText(root["version"]));
  // Written however the run ended, so that the user role never waits out its
  // limit and then starts a second installer.
  WriteInstallerLog("Installer only: Writing relaunch file");
  AppendMarker(RelaunchMarkerPath(), "relaunch");
}

}  // namespace

void RunInstallationOnly(const Json::Value& root) {
  // The scheduled task runs the installed launcher, under Program Files,
  // beside the program; install.json, which any user can write, does not
  // choose where an elevated installer installs.
  RunInstallation(root, g_fileSystem->ExecutableDirectory(),
                  "not the launcher's own installation: ");
}

void RunInstallAndLaunch(const Json::Value& root, const std::string& installJsonPath,
                         const std::string& handedOverPrefix) {
  WriteInstallerLog("RunInstallAndLaunch(): Executing Install and Re-launch");
  const std::string version = JsonText(root["version"]);
  const Json::Value& install = InstallObject(root);
  const std::string prefix = JsonText(install["prefix"]);
  if (!IsHandedOverPrefix(prefix, handedOverPrefix)) {
    WriteInstallerLog("RunInstallAndLaunch(): *** refused install.json for " + prefix +
                      ", not the installation that started the launcher: " + handedOverPrefix);
    return;
  }
  // A prefix another user chose (a UNC path among them) is not even read.
  const std::string installedExecutable =
      IsAcceptablePrefix(prefix) ? prefix + "/VexaTimeline.exe" : std::string();
  const std::string existing = GetProductVersion(installedExecutable);
  WriteInstallerLog("RunInstallAndLaunch(): Existing Version: " + existing);
  WriteInstallerLog("RunInstallAndLaunch(): Installing Version: " + version);

  g_fileSystem->RemoveItem(RelaunchMarkerPath());
  g_fileSystem->RemoveItem(TaskMarkerPath());
  const ULONGLONG eventPosted = Now();
  PostUpdateReadyEvent();
  WriteInstallerLog("RunInstallAndLaunch(): Waiting for scheduled task to start");
  const LauncherLimits& limits = GetLauncherLimits();
  const bool started = WaitForMarker(TaskMarkerPath(), eventPosted, limits.taskStartSeconds);
  const std::string relaunchPath = ReadRelaunchPath(root);
  if (started) {
    WriteInstallerLog("RunInstallAndLaunch(): Task started, waiting for it to finish");
    if (!WaitForMarker(RelaunchMarkerPath(), eventPosted, limits.taskFinishSeconds)) {
      WriteInstallerLog("RunInstallAndLaunch(): *** scheduled task did not finish in time");
    }
  } else {
    WriteInstallerLog("RunInstallAndLaunch(): Scheduled task never started");
  }

  const std::string installed = GetProductVersion(installedExecutable);
  WriteInstallerLog("RunInstallAndLaunch(): After Installation Complete, installedVersion: " +
                    installed);
  if (installed != version) {
    WriteInstallerLog(
        "RunInstallAndLaunch(): Install appears to have failed, running regular installer");
    // Into the folder already checked against the command line: this copy of
    // the launcher runs from the AutoUpdate folder, not the installation.
    RunInstallation(root, handedOverPrefix,
                    "not the installation that started the launcher: ");
  }

  if (relaunchPath.empty()) {
    WriteInstallerLog("RunInstallAndLaunch(): Installation complete, no relaunch required");
  } else if (!IsInstalledProgramPath(relaunchPath, prefix)) {
    WriteInstallerLog("RunInstallAndLaunch(): *** not relaunching, not the installed program: " +
                      relaunchPath);
  } else {
    WriteInstallerLog("RunInstallAndLaunch(): Installation complete, Relaunching");
    RelaunchApplication(relaunchPath);
  }

  const std::string installer = JsonText(install["filepath"]);
  if (!installJsonPath.empty()) g_fileSystem->RemoveItem(installJsonPath);
  // Only the hand-over's own installer: the file may name any file the user
  // could delete.
  if (IsUpdateInstallerPath(installer)) g_fileSystem->RemoveItem(installer);
}
