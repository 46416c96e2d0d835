// VexaTimelineInstallLauncher: installs an update that VexaTimeline has
// downloaded and verified, then starts VexaTimeline again. No window; every
// step is a line of installer.log; the exit code is always 0.
#include <windows.h>

#include <cstdio>
#include <exception>
#include <string>

#include "launcher/launcher_environment.h"
#include "launcher/launcher_roles.h"
#include "network/installer_log.h"
#include "platform/encoding_utilities.h"
#include "platform/file_system_delegate.h"
#include "platform/json_text.h"
#include "platform/shared_folder_access.h"

namespace {

void RunLauncher(const wchar_t* commandLine) {
  const LauncherRole role = SelectLauncherRole(commandLine);
  // The installer-only role runs elevated, and the machine-wide folder is
  // the user's who first ran VexaTimeline: from its first log line on, it
  // makes no folder there and follows no link.
  if (role == LauncherRole::kInstallationOnly) HoldSharedDataFolder();
  WriteInstallerLog("Launched with mode: " + WideToUtf8(commandLine));

  const std::string installJsonPath = g_fileSystem->SharedDataPath("AutoUpdate") + "/install.json";
  bool ok = false;
  const std::string text = g_fileSystem->ReadTextFile(installJsonPath, &ok);
  Json::Value root;
  if (!ParseJsonText(text, &root) || !root.isObject() || !root.isMember("install")) {
    const char kAbort[] =
        "Aborting: VexaTimelineInstallLauncher could not find valid configuration file (1)";
    std::fputs(kAbort, stdout);
    std::fflush(stdout);
    WriteInstallerLog(kAbort);
    if (!installJsonPath.empty()) g_fileSystem->RemoveItem(installJsonPath);
    return;
  }
  if (role == LauncherRole::kInstallAndLaunch) {
    RunInstallAndLaunch(root, installJsonPath, HandedOverPrefix(commandLine));
  } else {
    RunInstallationOnly(root);
  }
  WriteInstallerLog("Installation process complete");
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR commandLine, int) {
  // The user role runs from the AutoUpdate folder, which every user can
  // write to: no library is looked for there, or in the current folder.
  SetDefaultDllDirectories(LOAD_LIBRARY_SEARCH_SYSTEM32);
  PrepareLauncherEnvironment();
  try {
    RunLauncher(commandLine != nullptr ? commandLine : L"");
  } catch (const std::exception& error) {
    WriteInstallerLog(std::string("*** stopped: ") + error.what());
  }
  return 0;
}
