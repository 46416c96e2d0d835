/*
 * Default implementations of the delegate's reading, writing and copying operations, built on
 * other members of the class such as OpenInputStream, IsDirectory and CopyFile. Reads measure the
 * stream by seeking to its end, then take that many bytes in one read; RTF reads turn a parse
 * exception into a failed read. Writes go through ReplaceFileWithBytes, so a file written here is
 * either whole or left as it was.
 */
#include "platform/file_system_delegate.h"

#include <algorithm>
#include <exception>
#include <fstream>

#include "platform/file_replace.h"
#include "platform/rich_text.h"

namespace {

// Length of an open input stream, leaving it at the start.
std::uint64_t StreamLength(std::istream& stream) {
  stream.seekg(0, std::ios::end);
  const std::streamoff length = stream.tellg();
  stream.seekg(0, std::ios::beg);
  // tellg gives -1 when the position is unknown; that and an empty stream both count as length 0.
  return length > 0 ? static_cast<std::uint64_t>(length) : 0;
}

}  // namespace

VXFileSystemDelegate::~VXFileSystemDelegate() = default;

bool VXFileSystemDelegate::CopyItemsIntoDirectory(const std::vector<std::string>& items,
                                                  const std::string& folder) {
  if (!IsDirectory(folder) && !CreateDirectories(folder)) return false;
  bool ok = true;
  for (const std::string& item : items) {
    const std::string target = folder + "/" + FileName(item);
    const bool copied = IsDirectory(item) ? CopyDirectory(item, target) : CopyFile(item, target);
    // Written as copied && ok so every item is still copied after a failure, while one failure
    // makes the result false.
    ok = copied && ok;
  }
  return ok;
}

std::string VXFileSystemDelegate::ExecutableDirectory() {
  return ParentDirectory(ExecutablePath());
}

std::uint64_t VXFileSystemDelegate::FileSize(const std::string& path) {
  std::unique_ptr<std::istream> stream = OpenInputStream(path);
  // A stream that will not open gives 0, the same as an empty file.
  if (!*stream) return 0;
  return StreamLength(*stream);
}

std::string VXFileSystemDelegate::ReadTextFile(const std::string& path, bool* ok) {
  std::string text;
  *ok = ReadTextFileInto(path, &text);
  return text;
}

bool VXFileSystemDelegate::ReadTextFileInto(const std::string& path, std::string* text) {
  text->clear();
  std::unique_ptr<std::istream> stream = OpenInputStream(path);
  if (!*stream) return false;
  text->resize(StreamLength(*stream));
  stream->read(&(*text)[0], static_cast<std::streamsize>(text->size()));
  return true;
}

IndexedArchiveData VXFileSystemDelegate::ReadBinaryFile(const std::string& path, bool* ok) {
  IndexedArchiveData data;
  std::unique_ptr<std::istream> stream = OpenInputStream(path);
  *ok = static_cast<bool>(*stream);
  if (!*ok) return data;
  AllocateArchiveData(data, StreamLength(*stream));
  // Zeroed first so that any bytes a short read leaves unfilled are zeros.
  std::fill_n(data.Bytes(), data.size, 0);
  stream->read(reinterpret_cast<char*>(data.Bytes()), static_cast<std::streamsize>(data.size));
  return data;
}

namespace {

// A damaged RTF file (a bad escape, a number out of range) is a failed read,
// not an exception out of the delegate.
std::string ReadRtf(std::unique_ptr<std::istream> stream, bool compact, bool* ok) {
  *ok = false;
  if (!*stream) return std::string();
  try {
    std::string text = RtfToPlainText(*stream, compact);
    *ok = true;
    return text;
  } catch (const std::exception&) {
    return std::string();
  }
}

}  // namespace

std::string VXFileSystemDelegate::ReadRtfAsPlainText(const std::string& path, bool* ok) {
  return ReadRtf(OpenInputStream(path), false, ok);
}

std::string VXFileSystemDelegate::ReadRtfAsPlainTextCompact(const std::string& path, bool* ok) {
  return ReadRtf(OpenInputStream(path), true, ok);
}

bool VXFileSystemDelegate::WriteTextFile(const std::string& path, const std::string& text) {
  return ReplaceFileWithBytes(path, text.data(), text.size());
}

bool VXFileSystemDelegate::WriteBinaryFile(const std::string& path,
                                           const std::vector<std::uint8_t>& bytes) {
  return ReplaceFileWithBytes(path, bytes.data(), bytes.size());
}

bool VXFileSystemDelegate::PassThroughPath(const std::string& path, std::string* out) {
  // out may be path itself; the check avoids assigning a string to itself.
  if (out != &path) *out = path;
  return true;
}

bool VXFileSystemDelegate::ReservedTrue() {
  return true;
}

std::string VXFileSystemDelegate::LocalFileUrlPrefix() {
  return std::string();
}
