/*
 * Path-level entry points for indexed archives. Each opens the file through g_fileSystem, or
 * through a read-write fstream for in-place edits, builds an IndexedArchiveFile on that stream and
 * hands the same stream to one of its methods. A file that does not open gives false or empty
 * data. The writers report failure from the stream state after close, so a failed flush also
 * counts. The single-file helpers wrap one IndexedArchiveOperation and pass it to ApplyInPlace or
 * CopyWithOperations.
 */
#include <filesystem>
#include <fstream>

#include <json/value.h>

#include "platform/encoding_utilities.h"
#include "platform/file_system_delegate.h"
#include "platform/json_text.h"
#include "storage/document_layout.h"
#include "storage/indexed_archive.h"

namespace IndexedArchive {

namespace {

// Opens the file, opens the archive on it and runs read; result when the
// file does not open.
template <typename Result, typename Read>
Result ReadArchive(const std::string& path, Result result, Read read) {
  // The archive is built on *in and read receives the same stream. The stream stays open until
  // read has returned, because the unique_ptr is destroyed only on exit.
  std::unique_ptr<std::istream> in = g_fileSystem->OpenInputStream(path);
  if (!in->good()) return result;
  IndexedArchiveFile archive(*in);
  return read(archive, *in);
}

}  // namespace

// A missing or unopenable file is false without running the block check. Otherwise
// HasRequiredBlocks decides.
bool IsValidDocument(const std::string& path) {
  std::unique_ptr<std::istream> in = g_fileSystem->OpenInputStream(path);
  return in->good() && HasRequiredBlocks(*in);
}

// Creates or truncates the file. A missing parent folder fails at open.
bool Create(const std::string& path, const std::vector<std::string>& blockIdentifiers) {
  std::ofstream out = g_fileSystem->OpenOutputStream(path);
  if (!out.good()) return false;
  WriteEmpty(out, blockIdentifiers);
  out.close();
  return !out.fail();
}

// Edits go through UpdateLastBlockInPlace. In the tests, timeline edits succeed, while attachments
// edits fail and leave the file byte for byte unchanged.
bool ApplyInPlace(const std::string& path, const std::vector<IndexedArchiveOperation>& operations) {
  // Read and write at once without truncating; a missing file fails to open.
  std::fstream stream(std::filesystem::path(Utf8ToWide(path)),
                      std::ios::in | std::ios::out | std::ios::binary);
  if (!stream.good()) return false;
  IndexedArchiveFile archive(stream);
  const bool updated = archive.UpdateLastBlockInPlace(stream, operations);
  // Closing flushes, so a write that fails only at flush still turns the result false.
  stream.close();
  return updated && !stream.fail();
}

bool CopyWithOperations(const std::string& sourcePath, const std::string& destinationPath,
                        const std::vector<IndexedArchiveOperation>& operations) {
  std::unique_ptr<std::istream> in = g_fileSystem->OpenInputStream(sourcePath);
  if (!in->good()) return false;
  // The source is opened first, so a missing source never creates the destination file.
  std::ofstream out = g_fileSystem->OpenOutputStream(destinationPath);
  if (!out.good()) return false;
  IndexedArchiveFile archive(*in);
  // With an empty operation list the output is a byte-identical copy, as the tests check.
  const bool rewritten = archive.RewriteWithOperations(*in, out, operations);
  out.close();
  return rewritten && !out.fail();
}

// The payload's own name becomes the stored title.
bool ReplaceFileInPlace(const std::string& path, const IndexedArchiveFileKey& key,
                        const IndexedArchiveData& data) {
  return ApplyInPlace(path, {IndexedArchiveOperation::AddFromData(key, data.name, data)});
}

bool CopyWithFile(const std::string& sourcePath, const std::string& destinationPath,
                  const IndexedArchiveFileKey& key, const IndexedArchiveData& data) {
  return CopyWithOperations(sourcePath, destinationPath,
                            {IndexedArchiveOperation::AddFromData(key, data.name, data)});
}

// filePath is read during the update. If it is gone, the update fails and an existing entry with
// the same key is kept.
bool AddFileFromPathInPlace(const std::string& path, const IndexedArchiveFileKey& key,
                            const std::string& title, const std::string& filePath) {
  return ApplyInPlace(path, {IndexedArchiveOperation::AddFromPath(key, title, filePath)});
}

bool CopyWithFileFromPath(const std::string& sourcePath, const std::string& destinationPath,
                          const IndexedArchiveFileKey& key, const std::string& title,
                          const std::string& filePath) {
  return CopyWithOperations(sourcePath, destinationPath,
                            {IndexedArchiveOperation::AddFromPath(key, title, filePath)});
}

// A file that does not open gives an empty listing.
std::vector<IndexedArchiveFileInfo> ListFiles(const std::string& path) {
  return ReadArchive(
      path, std::vector<IndexedArchiveFileInfo>(),
      [](IndexedArchiveFile& archive, std::istream& in) { return archive.ListFiles(in); });
}

// Only the rows of the attachments block.
std::vector<IndexedArchiveFileInfo> ListAttachments(const std::string& path) {
  return ReadArchive(path, std::vector<IndexedArchiveFileInfo>(),
                     [](IndexedArchiveFile& archive, std::istream& in) {
                       return archive.ListBlockFiles(in, kAttachmentsBlock);
                     });
}

// Each row keeps the identifiers, the title as "name" and the stored size as "size", and drops the
// offset. An empty listing gives "[]" followed by a newline.
std::string ListingToJson(const std::vector<IndexedArchiveFileInfo>& listing) {
  Json::Value rows(Json::arrayValue);
  for (const IndexedArchiveFileInfo& info : listing) {
    Json::Value row;
    row["blockIdentifier"] = info.blockIdentifier;
    row["fileIdentifier"] = info.fileIdentifier;
    row["name"] = info.title;
    row["size"] = Json::Value(Json::UInt64(info.storedSize));
    rows.append(row);
  }
  return CompactJsonText(rows);
}

bool HasFile(const std::string& path, const IndexedArchiveFileKey& key) {
  return ReadArchive(path, false, [&](IndexedArchiveFile& archive, std::istream& in) {
    // Presence means a nonzero stored size, so a file stored with zero bytes reads as absent.
    return archive.FindFile(in, key).storedSize > 0;
  });
}

// Empty data, of size 0, when the file does not open.
IndexedArchiveData ReadFile(const std::string& path, const IndexedArchiveFileKey& key) {
  return ReadArchive(
      path, IndexedArchiveData(),
      [&](IndexedArchiveFile& archive, std::istream& in) { return archive.ReadFile(in, key); });
}

// Reads from a stream the caller opened and still owns. A stream already in a failed state returns
// empty data without being read.
IndexedArchiveData ReadFileFromStream(std::istream& in, const IndexedArchiveFileKey& key) {
  if (!in.good()) return {};
  IndexedArchiveFile archive(in);
  return archive.ReadFile(in, key);
}

bool ExtractFile(const std::string& path, const IndexedArchiveFileKey& key,
                 const std::string& destinationPath) {
  return ReadArchive(path, false, [&](IndexedArchiveFile& archive, std::istream& in) {
    // Looked up first, so a missing entry leaves an existing destination alone.
    if (archive.FindFile(in, key).storedSize == 0) return false;
    // Opening truncates the destination, so from here on its earlier contents are gone even if the
    // extraction fails.
    std::ofstream out = g_fileSystem->OpenOutputStream(destinationPath);
    if (!out.good()) return false;
    const bool extracted = archive.ExtractFile(in, out, key);
    out.close();
    return extracted && !out.fail();
  });
}

}  // namespace IndexedArchive
