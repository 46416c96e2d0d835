// A fresh folder under the system's temporary folder for one test, removed
// with everything in it when the test ends.
#ifndef STORAGE_SCRATCH_FOLDER_FOR_TESTS_H_
#define STORAGE_SCRATCH_FOLDER_FOR_TESTS_H_

#include <windows.h>

#include <atomic>
#include <string>

#include "platform/encoding_utilities.h"
#include "platform/file_system_delegate.h"
#include "platform/text_utilities.h"

class ScratchFolder {
 public:
  ScratchFolder() {
    static std::atomic<int> counter{0};
    wchar_t temp[MAX_PATH + 1];
    const DWORD n = GetTempPathW(MAX_PATH + 1, temp);
    m_path = NormalizeSlashes(WideToUtf8(std::wstring(temp, n))) + "vx-storage-" +
             std::to_string(GetCurrentProcessId()) + "-" + std::to_string(counter++);
    g_fileSystem->RemoveDirectoryRecursively(m_path);
    g_fileSystem->CreateDirectories(m_path);
  }
  ~ScratchFolder() { g_fileSystem->RemoveDirectoryRecursively(m_path); }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  const std::string& Path() const { return m_path; }
  std::string operator/(const std::string& name) const { return m_path + "/" + name; }

 private:
  std::string m_path;
};

#endif  // STORAGE_SCRATCH_FOLDER_FOR_TESTS_H_
