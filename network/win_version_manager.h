// The Windows version manager: the self-update operations over the one
// ShellUpdateState (g_shellUpdateState), and the built-in web applications'
// versions.
#ifndef VX_NETWORK_WIN_VERSION_MANAGER_H_
#define VX_NETWORK_WIN_VERSION_MANAGER_H_

#include <functional>
#include <string>

#include "network/version_manager.h"
#include "webapp/update_services.h"

class VXWINVersionManager : public VXVersionManager {
 public:
  ~VXWINVersionManager() override;

  // Writes "Error: Not implemented" and throws std::runtime_error("unknown").
  void Unimplemented() override;
  void DownloadShellUpdateIfAvailable(const std::string& appcastUrl,
                                      std::function<void(bool)> onFinished) override;
  void InstallAvailableUpdate() override;
  bool IsUpdateAvailable() override;
  bool IsUpdateDownloaded() override;
  std::string BuiltInEditorVersionJson() override;
  std::string BuiltInReaderVersionJson() override;
};

// How the program closes all its windows, the save prompts included
// (client::RootWindowManager::CloseAllWindows); the shell sets it on the UI
// thread before the first update check. Until then install-now closes
// nothing.
void SetCloseAllWindows(std::function<void(bool force)> closeAllWindows);

// The window controllers' update services, bound to g_versionManager. The
// program hands them to vexatimeline::SetTimelineUpdateServices before the
// first window.
vexatimeline::TimelineUpdateServices VersionManagerUpdateServices();

#endif  // VX_NETWORK_WIN_VERSION_MANAGER_H_
