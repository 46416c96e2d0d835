// Plain file access for tests, beside the code under test, so that a fault in
// the delegate cannot hide itself by reading back what it wrote.
#ifndef VX_PLATFORM_RAW_FILES_FOR_TESTS_H_
#define VX_PLATFORM_RAW_FILES_FOR_TESTS_H_

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/encoding_utilities.h"

inline void WriteRawFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(std::filesystem::path(Utf8ToWide(path)), std::ios::binary | std::ios::trunc);
  out << bytes;
}

inline std::string ReadRawFile(const std::string& path) {
  std::ifstream in(std::filesystem::path(Utf8ToWide(path)), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

#endif  // VX_PLATFORM_RAW_FILES_FOR_TESTS_H_
