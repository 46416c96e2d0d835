/*
 * Names the main program in its installer.log lines.
 */
#include "network/installer_log.h"

const char kInstallerLogProgram[] = "Vexa Timeline";
