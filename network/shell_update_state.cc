#include "network/shell_update_state.h"

#include "platform/file_system_delegate.h"

ShellUpdateState* const g_shellUpdateState = new ShellUpdateState;

std::string AutoUpdateFolderPath() { return g_fileSystem->SharedDataPath("AutoUpdate"); }

std::string AppcastFilePath() { return AutoUpdateFolderPath() + "/appcast.json"; }

std::string UpdateInstallerPath() { return AutoUpdateFolderPath() + "/update.exe"; }
