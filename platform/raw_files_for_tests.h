// Plain file access for tests, beside the code under test, so that a fault in
// the delegate cannot hide itself by reading back what it wrote. Paths are
// UTF-16, or UTF-8 with "/" or "\\".
#ifndef VX_PLATFORM_RAW_FILES_FOR_TESTS_H_
#define VX_PLATFORM_RAW_FILES_FOR_TESTS_H_

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/encoding_utilities.h"

inline void WriteRawFile(const std::wstring& path, const std::string& bytes) {
  std::ofstream out(std::filesystem::path(path), std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline std::string ReadRawFile(const std::wstring& path) {
  std::ifstream in(std::filesystem::path(path), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteRawFile(const std::string& path, const std::string& bytes) {
  WriteRawFile(Utf8ToWide(path), bytes);
}

inline std::string ReadRawFile(const std::string& path) { return ReadRawFile(Utf8ToWide(path)); }

#endif  // VX_PLATFORM_RAW_FILES_FOR_TESTS_H_
