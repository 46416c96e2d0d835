// Test helpers for the zip component: a private temporary folder, whole
// file reads and writes on wide paths, and little-endian fields as bytes.
#ifndef VX_STORAGE_ZIP_TEST_SUPPORT_H_
#define VX_STORAGE_ZIP_TEST_SUPPORT_H_

#include <windows.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "storage/zip_format.h"

class ZipTestFolder {
 public:
  ZipTestFolder() {
    wchar_t temp[MAX_PATH + 1];
    GetTempPathW(MAX_PATH + 1, temp);
    static int counter = 0;
    _path = std::wstring(temp) + L"vx-zip-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
            std::to_wstring(++counter);
    std::filesystem::remove_all(_path);
    CreateDirectoryW(_path.c_str(), nullptr);
  }
  ~ZipTestFolder() {
    std::error_code ignored;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(_path, ignored)) {
      SetFileAttributesW(entry.path().c_str(), FILE_ATTRIBUTE_NORMAL);
    }
    std::filesystem::remove_all(_path, ignored);
  }
  ZipTestFolder(const ZipTestFolder&) = delete;
  ZipTestFolder& operator=(const ZipTestFolder&) = delete;

  const std::wstring& path() const { return _path; }
  std::wstring operator/(const std::wstring& name) const { return _path + L"\\" + name; }

 private:
  std::wstring _path;
};

inline void WriteTestFile(const std::wstring& path, const std::string& bytes) {
  std::ofstream out(std::filesystem::path(path), std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline std::string ReadTestFile(const std::wstring& path) {
  std::ifstream in(std::filesystem::path(path), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline bool TestPathExists(const std::wstring& path) {
  return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// Little-endian fields as bytes, for building or comparing zip records.
inline std::string Le16(std::uint16_t value) {
  std::uint8_t bytes[2];
  PutLe16(bytes, value);
  return std::string(reinterpret_cast<char*>(bytes), 2);
}

inline std::string Le32(std::uint32_t value) {
  std::uint8_t bytes[4];
  PutLe32(bytes, value);
  return std::string(reinterpret_cast<char*>(bytes), 4);
}

#endif  // VX_STORAGE_ZIP_TEST_SUPPORT_H_
