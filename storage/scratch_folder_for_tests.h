// A fresh folder under the system's temporary folder for one test, removed
// with everything in it (read-only files too) when the test ends. Paths are
// given as UTF-8 with "/" or as UTF-16 with "\\", for the code under test
// that takes either.
#ifndef STORAGE_SCRATCH_FOLDER_FOR_TESTS_H_
#define STORAGE_SCRATCH_FOLDER_FOR_TESTS_H_

#include <windows.h>

#include <atomic>
#include <filesystem>
#include <string>
#include <system_error>

#include "platform/encoding_utilities.h"
#include "platform/file_system_delegate.h"
#include "platform/text_utilities.h"

class ScratchFolder {
 public:
  ScratchFolder() {
    static std::atomic<int> counter{0};
    wchar_t temp[MAX_PATH + 1];
    const DWORD n = GetTempPathW(MAX_PATH + 1, temp);
    m_widePath = std::wstring(temp, n) + L"vx-storage-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
                 std::to_wstring(counter++);
    m_path = NormalizeSlashes(WideToUtf8(m_widePath));
    Remove();
    g_fileSystem->CreateDirectories(m_path);
  }
  ~ScratchFolder() { Remove(); }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  const std::string& Path() const { return m_path; }
  const std::wstring& WidePath() const { return m_widePath; }
  std::string operator/(const std::string& name) const { return m_path + "/" + name; }
  std::wstring operator/(const std::wstring& name) const { return m_widePath + L"\\" + name; }
  std::wstring operator/(const wchar_t* name) const { return *this / std::wstring(name); }

 private:
  // Read-only files would stop the removal.
  void Remove() {
    std::error_code error;
    for (std::filesystem::recursive_directory_iterator it(m_widePath, error), end; !error && it != end;
         it.increment(error)) {
      SetFileAttributesW(it->path().c_str(), FILE_ATTRIBUTE_NORMAL);
    }
    g_fileSystem->RemoveDirectoryRecursively(m_path);
  }

  std::wstring m_widePath;
  std::string m_path;
};

#endif  // STORAGE_SCRATCH_FOLDER_FOR_TESTS_H_
