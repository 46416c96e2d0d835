// A file-system delegate for tests whose per-user and machine-wide data
// folders are fresh scratch folders, so no test touches a real profile and
// tests running side by side never share a file such as installer.log.
// While one exists it is the process-wide delegate.
#ifndef VX_PLATFORM_SCRATCH_USER_DATA_FOR_TESTS_H_
#define VX_PLATFORM_SCRATCH_USER_DATA_FOR_TESTS_H_

#include <string>

#include "platform/win_file_system_delegate.h"
#include "storage/scratch_folder_for_tests.h"

class ScratchUserDataFileSystem : public VXWINFileSystemDelegate {
 public:
  ScratchUserDataFileSystem() : m_previous(g_fileSystem) { g_fileSystem = this; }
  ~ScratchUserDataFileSystem() override { g_fileSystem = m_previous; }
  ScratchUserDataFileSystem(const ScratchUserDataFileSystem&) = delete;
  ScratchUserDataFileSystem& operator=(const ScratchUserDataFileSystem&) = delete;

  std::string UserDataDirectory() override { return m_folder.Path(); }
  std::string UserDataPath(const std::string& name) override {
    const std::string path = m_folder / name;
    CreateDirectories(path);
    return path;
  }

  std::string SharedDataDirectory() override { return m_sharedFolder.Path(); }
  std::string SharedDataPath(const std::string& name) override {
    const std::string path = m_sharedFolder / name;
    CreateDirectories(path);
    return path;
  }

  // folder + "/" + name.
  std::string operator/(const std::string& name) const { return m_folder / name; }

 private:
  VXFileSystemDelegate* m_previous;
  ScratchFolder m_folder;
  ScratchFolder m_sharedFolder;
};

#endif  // VX_PLATFORM_SCRATCH_USER_DATA_FOR_TESTS_H_
