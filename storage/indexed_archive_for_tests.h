// Hand-made indexed archives for tests, laid out byte by byte independently
// of the archive writer.
#ifndef STORAGE_INDEXED_ARCHIVE_FOR_TESTS_H_
#define STORAGE_INDEXED_ARCHIVE_FOR_TESTS_H_

#include <cstdint>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "platform/file_system_delegate.h"
#include "storage/indexed_archive_data.h"

namespace archive_for_tests {

inline IndexedArchiveData Data(const std::string& bytes, const std::string& name = "",
                               int method = 0) {
  IndexedArchiveData data;
  AllocateArchiveData(data, bytes.size());
  bytes.copy(reinterpret_cast<char*>(data.Bytes()), bytes.size());
  data.name = name;
  data.method = method;
  return data;
}

inline std::string Text(const IndexedArchiveData& data) {
  return std::string(reinterpret_cast<const char*>(data.Bytes()), data.size);
}

inline void PutLE(std::string* out, uint64_t value, int width) {
  for (int i = 0; i < width; ++i) out->push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

inline uint64_t GetLE(const std::string& bytes, size_t at, int width) {
  uint64_t value = 0;
  for (int i = width - 1; i >= 0; --i)
    value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
  return value;
}

inline std::string Trailer(uint32_t version, uint64_t directoryLength, uint32_t count) {
  std::string t;
  PutLE(&t, version, 4);
  PutLE(&t, 40, 4);
  PutLE(&t, directoryLength, 8);
  PutLE(&t, count, 4);
  PutLE(&t, 0x33333333u, 4);
  PutLE(&t, 0x1111111111111111ull, 8);
  if (version >= 2) {
    t += "HDJDJZWQ";
  } else {
    PutLE(&t, 0x2222222222222222ull, 8);
  }
  return t;
}

struct File {
  std::string name;
  std::string title;
  std::string stored;
  uint32_t method = 0;
  uint64_t uncompressedSize = 0;  // stored.size() when left 0 in a version-2 block
};

// A block of the files in order, with `padding` zero bytes after their data.
inline std::string Block(uint32_t version, const std::vector<File>& files, size_t padding = 0) {
  std::string data;
  std::string directory;
  for (const File& f : files) {
    PutLE(&directory, data.size(), 8);
    PutLE(&directory, f.stored.size(), 8);
    PutLE(&directory, 0, 8);
    PutLE(&directory, f.method, 4);
    uint64_t uncompressed = f.uncompressedSize;
    if (uncompressed == 0 && version >= 2) uncompressed = f.stored.size();
    PutLE(&directory, uncompressed, 8);
    PutLE(&directory, 0, 8);
    PutLE(&directory, f.name.size(), 4);
    PutLE(&directory, f.title.size(), 4);
    directory += f.name + f.title;
    data += f.stored;
  }
  data.append(padding, '\0');
  return data + directory + Trailer(version, directory.size(), static_cast<uint32_t>(files.size()));
}

// An outer archive holding the named blocks back to back.
inline std::string Archive(uint32_t version,
                           const std::vector<std::pair<std::string, std::string>>& blocks) {
  std::string data;
  std::string directory;
  for (const auto& [name, bytes] : blocks) {
    PutLE(&directory, data.size(), 8);
    PutLE(&directory, bytes.size(), 8);
    PutLE(&directory, 0, 8);
    PutLE(&directory, 0, 8);
    PutLE(&directory, name.size(), 4);
    directory += name;
    data += bytes;
  }
  return data + directory +
         Trailer(version, directory.size(), static_cast<uint32_t>(blocks.size()));
}

// One block of `files` files with empty names and no data, and an outer
// directory that names it `names` times, as a hostile document may.
inline std::string OneBlockNamedOften(const std::string& name, int names, int files) {
  const std::string block = Block(2, std::vector<File>(files));
  std::string directory;
  for (int i = 0; i < names; ++i) {
    PutLE(&directory, 0, 8);
    PutLE(&directory, block.size(), 8);
    PutLE(&directory, 0, 16);
    PutLE(&directory, name.size(), 4);
    directory += name;
  }
  return block + directory + Trailer(2, directory.size(), names);
}

// The file's bytes, or "<missing>" when it cannot be read.
inline std::string FileContents(const std::string& path) {
  bool ok = false;
  std::string text = g_fileSystem->ReadTextFile(path, &ok);
  return ok ? text : "<missing>";
}

inline std::istringstream Stream(const std::string& bytes) {
  return std::istringstream(bytes, std::ios::in | std::ios::binary);
}

}  // namespace archive_for_tests

#endif  // STORAGE_INDEXED_ARCHIVE_FOR_TESTS_H_
