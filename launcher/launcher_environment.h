// What differs between the install launcher and its test build: how long the
// user role waits for the elevated role, where the machine-wide data folder
// lies, and what the installer's environment carries. Each executable links
// one definition: launcher_environment.cc (fixed values and the system's
// folders) in VexaTimelineInstallLauncher, launcher_environment_for_tests.cc
// (values from the environment) in the test build only.
#ifndef VX_LAUNCHER_LAUNCHER_ENVIRONMENT_H_
#define VX_LAUNCHER_LAUNCHER_ENVIRONMENT_H_

#include <string>
#include <vector>

struct LauncherLimits {
  // Whole seconds the user role waits for "task.txt" after posting the event.
  int taskStartSeconds;
  // Whole seconds it then waits for "relaunch.txt": long enough that no
  // second installer is started while the elevated one may still run.
  int taskFinishSeconds;
  // Pause between two looks at a marker.
  unsigned pollMilliseconds;
};

const LauncherLimits& GetLauncherLimits();

// Called once, first thing in wWinMain, before any file is touched.
void PrepareLauncherEnvironment();

// "NAME=value" entries the installer's environment gets besides the
// system's own variables: none in the program.
std::vector<std::wstring> InstallerEnvironmentAdditions();

#endif  // VX_LAUNCHER_LAUNCHER_ENVIRONMENT_H_
