/*
 * Extracts files from an opened indexed archive to a stream, to single files or to folders, and
 * writes the unpack manifest. ExtractFile finds a file with FindFile and either streams its stored
 * bytes through CopyRange or reads and decompresses them whole. ExtractToPath wraps ExtractFile
 * for one output file. The folder methods call ExtractToPath for each listed file, keep going
 * after failures and report them at the end.
 */
#include "storage/indexed_archive_file.h"

#include <filesystem>
#include <new>

#include <json/value.h>

#include "platform/file_system_delegate.h"
#include "platform/json_text.h"
#include "storage/document_layout.h"
#include "storage/indexed_archive_compression.h"
#include "storage/indexed_archive_records.h"
#include "storage/safe_file_names.h"

namespace {

bool EnsureFolder(const std::string& folder) {
  try {
    // Filesystem errors from the delegate become false, so a folder that cannot be made counts as
    // a failed extraction instead of throwing.
    return g_fileSystem->IsDirectory(folder) || g_fileSystem->CreateDirectories(folder);
  } catch (const std::filesystem::filesystem_error&) {
    return false;
  }
}

}  // namespace

bool IndexedArchiveFile::ExtractFile(std::istream& in, std::ostream& out,
                                     const IndexedArchiveFileKey& key) {
  const IndexedArchiveFileLocation location = FindFile(in, key);
  // A missing file and a 0-byte entry both have stored size 0 and count as failure.
  if (location.storedSize == 0) return false;
  // Any method other than FastLZ or zlib is copied unchanged, without loading the file into
  // memory.
  if (location.method != kIndexedArchiveFastLZ && location.method != kIndexedArchiveZlib) {
    CopyRange(in, out, location.offset, location.storedSize);
    return out.good();
  }
  IndexedArchiveData stored;
  try {
    AllocateArchiveData(stored, location.storedSize);
  } catch (const std::bad_alloc&) {
    return false;
  }
  if (!ReadBytesAt(in, location.offset, reinterpret_cast<char*>(stored.Bytes()), stored.size)) {
    return false;
  }
  stored.method = static_cast<int>(location.method);
  // Version-1 entries carry an uncompressed size of 0 and decompress to nothing, which gives false
  // below.
  const IndexedArchiveData data = DecompressArchiveData(stored, location.uncompressedSize);
  if (data.size == 0) return false;
  out.write(reinterpret_cast<const char*>(data.Bytes()), static_cast<std::streamsize>(data.size));
  return out.good();
}

bool IndexedArchiveFile::ExtractToPath(std::istream& in, const IndexedArchiveFileKey& key,
                                       const std::string& path) {
  std::ofstream out = g_fileSystem->OpenOutputStream(path);
  const bool extracted = out.good() && ExtractFile(in, out, key);
  // Closing before the final check also catches a failed last flush.
  out.close();
  return extracted && !out.fail();
}

bool IndexedArchiveFile::ExtractBlockToFolder(std::istream& in, const std::string& folder) {
  // Checked before EnsureFolder, so an archive without the block leaves no folder behind.
  if (!FindBlock(kAttachmentsBlock)) return false;
  if (!EnsureFolder(folder)) return false;
  bool all = true;
  for (const IndexedArchiveFileInfo& file : ListBlockFiles(in, kAttachmentsBlock)) {
    const std::string fileFolder = folder + "/" + file.fileIdentifier;
    if (!IsSafeArchiveIdentifier(file.fileIdentifier) || !EnsureFolder(fileFolder)) {
      all = false;
      continue;
    }
    // all stays on the right so that an earlier failure never short-circuits later extractions.
    all = ExtractToPath(in, {kAttachmentsBlock, file.fileIdentifier},
                        fileFolder + "/" + SafeFileName(file.title)) &&
          all;
  }
  return all;
}

bool IndexedArchiveFile::UnpackToFolder(std::istream& in, const std::string& folder) {
  bool all = true;
  Json::Value blocks(Json::arrayValue);
  for (const IndexedArchiveBlockEntry& block : _blocks) {
    const std::string blockFolder = folder + "/" + block.name;
    Json::Value files(Json::arrayValue);
    // Every file enters the manifest, even one skipped as unsafe; the block folder is created only
    // for an extractable file, so an empty block gets none.
    for (const IndexedArchiveFileInfo& file : ListBlockFiles(in, block.name)) {
      Json::Value record;
      record["identifier"] = file.fileIdentifier;
      record["name"] = file.title;
      files.append(record);
      if (!IsSafeArchiveIdentifier(block.name) || !IsSafeArchiveIdentifier(file.fileIdentifier) ||
          !EnsureFolder(blockFolder)) {
        all = false;
        continue;
      }
      all = ExtractToPath(in, {block.name, file.fileIdentifier},
                          blockFolder + "/" + file.fileIdentifier) &&
            all;
    }
    Json::Value record;
    record["identifier"] = block.name;
    record["files"] = files;
    blocks.append(record);
  }
  Json::Value manifest;
  manifest["blocks"] = blocks;
  // The manifest is written even after failed extractions, and its write result does not change
  // the return value.
  g_fileSystem->WriteTextFile(folder + "/archive.json", StyledJsonText(manifest));
  return all;
}
