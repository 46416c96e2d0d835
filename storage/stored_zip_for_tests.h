// Zip archives of stored (uncompressed) files, as older versions of the
// program wrote documents, for the tests that import them.
#ifndef VX_STORAGE_STORED_ZIP_FOR_TESTS_H_
#define VX_STORAGE_STORED_ZIP_FOR_TESTS_H_

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <zlib.h>

#include "platform/file_system_delegate.h"

inline void PutLe(std::string& out, std::uint64_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

// A zip archive of stored files, as older versions of the program wrote
// documents.
inline void WriteStoredZip(const std::string& path,
                           const std::vector<std::pair<std::string, std::string>>& files) {
  std::string data;
  std::string directory;
  for (const auto& [name, content] : files) {
    const std::uint32_t crc =
        crc32(0, reinterpret_cast<const Bytef*>(content.data()), static_cast<uInt>(content.size()));
    // The fields a local header and its central directory entry share: version
    // needed, flags, method (stored), time, date, CRC, sizes, name length.
    auto put_shared_fields = [&](std::string& out) {
      PutLe(out, 20, 2);
      PutLe(out, 0, 2);
      PutLe(out, 0, 2);
      PutLe(out, 0, 2);
      PutLe(out, 0x21, 2);
      PutLe(out, crc, 4);
      PutLe(out, content.size(), 4);
      PutLe(out, content.size(), 4);
      PutLe(out, name.size(), 2);
    };
    const std::uint64_t offset = data.size();
    PutLe(data, 0x04034B50, 4);
    put_shared_fields(data);
    PutLe(data, 0, 2);
    data += name + content;
    PutLe(directory, 0x02014B50, 4);
    PutLe(directory, 20, 2);
    put_shared_fields(directory);
    PutLe(directory, 0, 2);
    PutLe(directory, 0, 2);
    PutLe(directory, 0, 2);
    PutLe(directory, 0, 2);
    PutLe(directory, 0, 4);
    PutLe(directory, offset, 4);
    directory += name;
  }
  std::string end;
  PutLe(end, 0x06054B50, 4);
  PutLe(end, 0, 4);
  PutLe(end, files.size(), 2);
  PutLe(end, files.size(), 2);
  PutLe(end, directory.size(), 4);
  PutLe(end, data.size(), 4);
  PutLe(end, 0, 2);
  ASSERT_TRUE(g_fileSystem->WriteTextFile(path, data + directory + end));
}

#endif  // VX_STORAGE_STORED_ZIP_FOR_TESTS_H_
