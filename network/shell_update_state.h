// The one record of the shell's own update: what the latest appcast offered,
// how far the installer download got, and what is to happen at exit. The
// self-updater fills it on the UI thread; the hand-over at exit reads it after
// every other thread of the program has ended.
#ifndef VX_NETWORK_SHELL_UPDATE_STATE_H_
#define VX_NETWORK_SHELL_UPDATE_STATE_H_

#include <cstdint>
#include <functional>
#include <string>

struct ShellUpdateState {
  std::string _appcastRequestId;
  std::string _installerRequestId;
  // "version" of the last appcast read and verified; empty when none was.
  std::string _version;
  std::string _downloadUrl;
  std::string _releaseNotesUrl;
  std::string _appcastSignature;
  // Base64 text of the detached signature over the installer, as the
  // appcast gave it; the launcher checks the installer against it again.
  std::string _updateSignature;
  std::int64_t _fileSize = 0;
  bool _isUpdateAvailable = false;
  bool _isDownloading = false;
  bool _isUpdateDownloaded = false;
  // The verified installer is handed to the install launcher at exit.
  bool _installOnExit = false;
  // The launcher starts the program again once it has installed.
  bool _relaunchAfterInstall = false;
  std::function<void(bool)> _onUpdateFinished;
};

// The process-wide record, created empty at start-up and never freed.
extern ShellUpdateState* const g_shellUpdateState;

// SharedDataPath("AutoUpdate"), created when missing (its path also when it
// cannot be made), and the files in it.
std::string AutoUpdateFolderPath();
std::string AppcastFilePath();
std::string UpdateInstallerPath();

#endif  // VX_NETWORK_SHELL_UPDATE_STATE_H_
