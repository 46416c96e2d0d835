#include "network/shell_update_state.h"

#include "platform/program_folders.h"

ShellUpdateState* const g_shellUpdateState = new ShellUpdateState;

// A folder that cannot be made is named all the same: the downloads into it
// and the instructions written there then fail, and are logged, as any
// failed download or write.
std::string AutoUpdateFolderPath() { return SharedDataPathOrUnmade("AutoUpdate"); }

std::string AppcastFilePath() { return AutoUpdateFolderPath() + "/appcast.json"; }

std::string UpdateInstallerPath() { return AutoUpdateFolderPath() + "/update.exe"; }
