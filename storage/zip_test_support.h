// Test helpers for the zip component: whether a path exists, and
// little-endian fields as bytes. Folders and whole files come from the
// shared scratch-folder and raw-file helpers.
#ifndef VX_STORAGE_ZIP_TEST_SUPPORT_H_
#define VX_STORAGE_ZIP_TEST_SUPPORT_H_

#include <windows.h>

#include <string>

#include "storage/zip_format.h"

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
