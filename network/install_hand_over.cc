#include "network/install_hand_over.h"

#include <windows.h>
#include <shellapi.h>

#include <json/value.h>

#include "network/installer_log.h"
#include "platform/encoding_utilities.h"
#include "platform/file_system_delegate.h"
#include "platform/json_text.h"
#include "platform/text_utilities.h"
#include "platform/win_scoped_handle.h"

namespace {

const char kLogPrefix[] = "InstallUpdateNowOnApplicationExit(): ";
const char kLauncherFileName[] = "VexaTimelineInstallLauncher.exe";

void Log(const std::string& message) { WriteInstallerLog(kLogPrefix + message); }

// Replaces any launcher copy in the AutoUpdate folder by a fresh one from
// beside the program; false, logged, when the copy there is not the fresh one.
bool PlaceFreshLauncherCopy(const std::string& source, const std::string& destination) {
  if (g_fileSystem->Exists(destination)) {
    if (!g_fileSystem->RemoveItem(destination)) {
      Log("*** failed to erase existing install launcher at path: " + destination);
      return false;
    }
    Log("erased existing install launcher at path: " + destination);
  }
  if (!g_fileSystem->CopyFile(source, destination)) {
    Log("*** failed to copy install launcher to path: " + destination);
    return false;
  }
  Log("copied install launcher to path: " + destination);
  return true;
}

// Starts the launcher at path in the user role, telling it the program's
// folder on its command line: install.json lies in a folder every user can
// write to, the command line is this user's own.
void StartLauncher(std::string path, std::string programFolder) {
  ReplaceAll(path, "/", "\\");
  ReplaceAll(programFolder, "/", "\\");
  Log("executing install launcher at path: " + path);
  const std::wstring file = Utf8ToWide(path);
  const std::wstring parameters =
      Utf8ToWide("-installAndLaunch -prefix " + QuotedCommandLineArgument(programFolder));
  SHELLEXECUTEINFOW info = {};
  info.cbSize = sizeof info;
  info.fMask = SEE_MASK_NOCLOSEPROCESS | SEE_MASK_DOENVSUBST;
  info.lpFile = file.c_str();
  info.lpParameters = parameters.c_str();
  info.nShow = SW_SHOW;
  // The launcher waits for the installer, not for this process, which is
  // about to end: nothing here waits for the launcher either.
  if (!ShellExecuteExW(&info)) return;
  const VXWINScopedHandle launcher(info.hProcess);
}

}  // namespace

std::string InstallInstructionsJson(const ShellUpdateState& state) {
  Json::Value root(Json::objectValue);
  Json::Value& install = root["install"];
  install["filepath"] = UpdateInstallerPath();
  install["prefix"] = g_fileSystem->ExecutableDirectory();
  install["signature"] = state._updateSignature;
  if (state._relaunchAfterInstall) root["relaunch"]["filepath"] = g_fileSystem->ExecutablePath();
  root["version"] = state._version;
  return CompactJsonText(root);
}

void InstallUpdateNowOnApplicationExit() {
  const ShellUpdateState& state = *g_shellUpdateState;
  if (!state._installOnExit) return;

  const std::string instructions = InstallInstructionsJson(state);
  const std::string instructionsPath = AutoUpdateFolderPath() + "/install.json";
  Log("writing install instructions to: " + instructionsPath);
  // Without its closing line feed, which the log would show as "?".
  WriteInstallerLog(instructions.substr(0, instructions.size() - 1));
  if (!g_fileSystem->WriteTextFile(instructionsPath, instructions)) {
    Log("*** failed to write install instructions to: " + instructionsPath);
    return;
  }

  const std::string destination = AutoUpdateFolderPath() + "/" + kLauncherFileName;
  if (!PlaceFreshLauncherCopy(g_fileSystem->ExecutableDirectory() + "/" + kLauncherFileName,
                              destination)) {
    return;
  }
  StartLauncher(destination, g_fileSystem->ExecutableDirectory());
}
