// The test build: the machine-wide data folder and the wait limits come from
// the environment, so that tests run side by side, each in a scratch folder,
// without waiting minutes for a task that never comes.
//   VX_TEST_SHARED_DATA_DIRECTORY  the machine-wide data folder
//   VX_TEST_TASK_START_SECONDS     wait for "task.txt" (default 5)
//   VX_TEST_TASK_FINISH_SECONDS    wait for "relaunch.txt" (default 60)
// Every VX_TEST_ variable also goes on to the installer, whose stand-in takes
// its instructions from them.
#include "launcher/launcher_environment.h"

#include <windows.h>

#include <cstdlib>
#include <cwchar>
#include <string>

#include "platform/shared_folder_access.h"
#include "platform/win_file_system_delegate.h"

namespace {

int SecondsFromEnvironment(const char* name, int fallback) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0' ? std::atoi(value) : fallback;
}

class TestSharedDataFileSystem : public VXWINFileSystemDelegate {
 public:
  explicit TestSharedDataFileSystem(std::string folder) : m_folder(std::move(folder)) {}

  std::string SharedDataDirectory() override {
    if (!SharedDataFolderHeld()) CreateDirectories(m_folder);
    return m_folder;
  }
  std::string SharedDataPath(const std::string& name) override {
    const std::string path = m_folder + "/" + name;
    if (!SharedDataFolderHeld()) CreateDirectories(path);
    return path;
  }

 private:
  std::string m_folder;
};

}  // namespace

const LauncherLimits& GetLauncherLimits() {
  static const LauncherLimits limits = {SecondsFromEnvironment("VX_TEST_TASK_START_SECONDS", 5),
                                        SecondsFromEnvironment("VX_TEST_TASK_FINISH_SECONDS", 60),
                                        100};
  return limits;
}

void PrepareLauncherEnvironment() {
  const char* folder = std::getenv("VX_TEST_SHARED_DATA_DIRECTORY");
  if (folder != nullptr && *folder != '\0') g_fileSystem = new TestSharedDataFileSystem(folder);
}

std::vector<std::wstring> InstallerEnvironmentAdditions() {
  std::vector<std::wstring> additions;
  wchar_t* block = GetEnvironmentStringsW();
  if (block == nullptr) return additions;
  for (const wchar_t* entry = block; *entry != L'\0'; entry += wcslen(entry) + 1) {
    if (wcsncmp(entry, L"VX_TEST_", 8) == 0) additions.push_back(entry);
  }
  FreeEnvironmentStringsW(block);
  return additions;
}
