/*
 * Names the install launcher in its installer.log lines.
 */
#include "network/installer_log.h"

const char kInstallerLogProgram[] = "Install Launcher";
