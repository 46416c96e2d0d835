/*
 * The program build: fixed waits of 5 and 900 seconds, 500 ms polling, and an unchanged
 * environment.
 */
#include "launcher/launcher_environment.h"

const LauncherLimits& GetLauncherLimits() {
  static const LauncherLimits limits = {5, 15 * 60, 500};
  return limits;
}

void PrepareLauncherEnvironment() {}

std::vector<std::wstring> InstallerEnvironmentAdditions() { return {}; }
