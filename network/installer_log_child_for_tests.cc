// A second process for the installer.log test, linked as the install
// launcher is: installer_log_child_for_tests SHARED_FOLDER MESSAGE writes
// MESSAGE to the log below SHARED_FOLDER.
#include <windows.h>

#include <shellapi.h>

#include <string>
#include <utility>

#include "network/installer_log.h"
#include "platform/encoding_utilities.h"
#include "platform/win_file_system_delegate.h"

namespace {

class SharedFolderFileSystem : public VXWINFileSystemDelegate {
 public:
  explicit SharedFolderFileSystem(std::string folder) : m_folder(std::move(folder)) {}
  std::string SharedDataDirectory() override { return m_folder; }
  std::string SharedDataPath(const std::string& name) override {
    const std::string path = m_folder + "/" + name;
    CreateDirectories(path);
    return path;
  }

 private:
  std::string m_folder;
};

}  // namespace

int main() {
  int argc = 0;
  wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
  if (argv == nullptr || argc != 3) return 2;
  SharedFolderFileSystem fileSystem(WideToUtf8(argv[1]));
  g_fileSystem = &fileSystem;
  WriteInstallerLog(WideToUtf8(argv[2]));
  LocalFree(argv);
  return 0;
}
