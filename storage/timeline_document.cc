/*
 * Keeps a main window's document as two indexed archives in a working folder and makes every
 * change through IndexedArchive. A change is tried in place first; otherwise it is written to the
 * alternate path, and SwapIfRewritten exchanges the path strings only when that rewrite succeeded.
 * CreateWorkingArchives sets the four paths the other methods act on, so it is called first.
 * Timeline reads and writes also set the file version from the text, and attachments move between
 * the working archive and the store as copies of their stored bytes.
 */
#include "storage/timeline_document.h"

#include <windows.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <utility>

#include "platform/encoding_utilities.h"
#include "platform/file_replace.h"
#include "platform/file_system_delegate.h"
#include "platform/identifiers.h"
#include "platform/text_utilities.h"
#include "storage/document_layout.h"
#include "storage/indexed_archive.h"
#include "storage/indexed_archive_file.h"
#include "storage/indexed_archive_operation.h"
#include "platform/json_text.h"
#include "storage/safe_file_names.h"

namespace {

// The one key the timeline text is stored and read under; the tests find it as block "timeline",
// file "timeline3.json".
IndexedArchiveFileKey TimelineKey() { return {kTimelineBlock, kTimelineFile}; }

// A rewrite to the alternate path replaces the archive only when it succeeded.
bool SwapIfRewritten(bool rewritten, std::string& path, std::string& alternatePath) {
  // After a swap the previous archive's file sits at the alternate path, and the next rewrite
  // writes over it.
  if (rewritten) std::swap(path, alternatePath);
  return rewritten;
}

// An add that copies a listed file's stored bytes from an archive unparsed.
// An empty file has no range: a source path without one would add the whole
// archive file.
IndexedArchiveOperation RawRangeAdd(const IndexedArchiveFileInfo& row, const std::string& sourcePath) {
  const IndexedArchiveFileKey key{row.blockIdentifier, row.fileIdentifier};
  if (row.storedSize == 0) return IndexedArchiveOperation::AddFromData(key, row.title, IndexedArchiveData());
  IndexedArchiveOperation operation;
  operation.key = key;
  operation.type = kIndexedArchiveAdd;
  operation.title = row.title;
  operation.sourcePath = sourcePath;
  // Offset and stored size select the row's bytes in the source file as they are stored, so the
  // target gets them without decoding.
  operation.sourceOffset = row.offset;
  operation.sourceLength = row.storedSize;
  return operation;
}

bool SameKey(const IndexedArchiveFileInfo& row, const IndexedArchiveFileKey& key) {
  return row.blockIdentifier == key.blockIdentifier && row.fileIdentifier == key.fileIdentifier;
}

bool HoldsBytes(const IndexedArchiveData& data, const std::string& text) {
  return data.size == text.size() &&
         (text.empty() || std::memcmp(data.Bytes(), text.data(), text.size()) == 0);
}

}  // namespace

const std::vector<std::string>& AttachmentStoreBlockNames() {
  static const std::vector<std::string> names{kAttachmentsBlock};
  return names;
}

std::string MakeEmbeddedAttachmentUrl(const std::string& identifier) {
  return std::string(kEmbeddedAttachmentScheme) + kAttachmentsBlock + "/" + identifier;
}

void CollectAttachmentReference(const Json::Value& reference,
                                std::map<std::string, std::string>& attachments) {
  // Anything but an object with a "guid" member adds nothing; a "guid" that is not a string reads
  // as "" and is stored under that key.
  if (!reference.isObject() || !reference.isMember("guid")) return;
  const std::string guid = JsonText(reference["guid"]);
  std::string title = JsonText(reference["title"]);
  // An empty or non-string "title" falls through to "filename", then to the guid: {"guid": "G3"}
  // is titled "G3".
  if (title.empty()) title = JsonText(reference["filename"]);
  if (title.empty()) title = guid;
  attachments[guid] = title;
}

std::map<std::string, std::string> CollectReferencedAttachments(const std::string& path) {
  std::map<std::string, std::string> attachments;
  bool ok = false;
  const std::string text = g_fileSystem->ReadTextFile(path, &ok);
  Json::Value root;
  // Besides unreadable or non-JSON text, a root that is not an object or has no "events" array
  // also gives the empty map.
  if (!ok || !ParseJsonText(text, &root) || !root.isObject() || !root["events"].isArray()) {
    return attachments;
  }
  for (const Json::Value& event : root["events"]) {
    if (!event.isObject()) continue;
    if (event.isMember("image")) CollectAttachmentReference(event["image"], attachments);
    if (event["attachments"].isArray()) {
      for (const Json::Value& reference : event["attachments"]) {
        CollectAttachmentReference(reference, attachments);
      }
    }
  }
  return attachments;
}

// Only records the folder and the block lists; no file is touched until CreateWorkingArchives.
TimelineDocument::TimelineDocument(const std::string& folder)
    : _folder(folder),
      _archiveBlocks(DocumentBlockNames()),
      _attachmentStoreBlocks(AttachmentStoreBlockNames()) {}

bool TimelineDocument::CreateWorkingArchives() {
  if (_folder.empty()) return false;
  // Each of the four paths gets a freshly generated UUID name in the folder.
  _archivePath = JoinPath(_folder, GenerateUuidString());
  _archiveAlternatePath = JoinPath(_folder, GenerateUuidString());
  _attachmentStorePath = JoinPath(_folder, GenerateUuidString());
  _attachmentStoreAlternatePath = JoinPath(_folder, GenerateUuidString());
  IndexedArchive::Create(_archivePath, _archiveBlocks);
  return IndexedArchive::Create(_attachmentStorePath, _attachmentStoreBlocks);
}

bool TimelineDocument::CopyFromDocument(const std::string& documentPath) {
  if (g_fileSystem->Exists(_archivePath)) g_fileSystem->RemoveItem(_archivePath);
  if (!g_fileSystem->CopyFile(documentPath, _archivePath)) return false;
  const std::wstring archive = Utf8ToWide(_archivePath);
  const DWORD attributes = GetFileAttributesW(archive.c_str());
  // Only a read-only copy is changed; a failed attribute call makes the method report false
  // although the copy exists.
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY)) {
    return SetFileAttributesW(archive.c_str(), attributes & ~FILE_ATTRIBUTE_READONLY) != 0;
  }
  return true;
}

bool TimelineDocument::ImportZippedDocument(const std::string& zipPath) {
  if (_folder.empty()) return false;
  // The zip is unpacked into a new subfolder named by a fresh UUID, removed again after the
  // rewrite.
  const std::string unpacked = JoinPath(_folder, GenerateUuidString());
  try {
    g_fileSystem->CreateDirectories(unpacked);
  } catch (const std::filesystem::filesystem_error&) {
    return false;
  }
  // The unzip result is not checked; with nothing unpacked the list below is empty and the rewrite
  // gets no operations.
  g_fileSystem->UnzipArchive(zipPath, unpacked);
  IndexedArchive::Create(_archivePath, _archiveBlocks);

  const std::string timelinePath = JoinPath(unpacked, kZippedTimelineFile);
  const std::map<std::string, std::string> references = CollectReferencedAttachments(timelinePath);
  std::vector<IndexedArchiveOperation> operations;
  for (const std::string& path : g_fileSystem->ListDirectory(unpacked, {}, false)) {
    if (g_fileSystem->IsDirectory(path)) continue;
    const std::string base = PathBaseName(path);
    // The unpacked timeline file takes the timeline key; any other file is keyed in the
    // attachments block by its base name, "G1.pdf" becoming "G1".
    const IndexedArchiveFileKey key =
        path == timelinePath ? TimelineKey() : IndexedArchiveFileKey{kAttachmentsBlock, base};
    // The title is the reference's title when the timeline names this base, else the file name
    // with extension: "notes.txt" stays "notes.txt" and the timeline file is titled
    // "timeline.json".
    const auto reference = references.find(base);
    const std::string title = reference != references.end() && !reference->second.empty()
                                  ? reference->second
                                  : PathFileName(path);
    operations.push_back(IndexedArchiveOperation::AddFromPath(key, title, path));
  }
  const bool written = SwapIfRewritten(
      IndexedArchive::CopyWithOperations(_archivePath, _archiveAlternatePath, operations),
      _archivePath, _archiveAlternatePath);
  // The unpacked files are removed whether or not the rewrite succeeded.
  g_fileSystem->RemoveDirectoryRecursively(unpacked);
  return written;
}

std::string TimelineDocument::ReadTimelineJson() {
  IndexedArchiveData data;
  // At most two reads, the second only when the first returned nothing; each picks the working
  // archive when it lists the timeline key, else the attachment store.
  for (int attempt = 0; attempt < 2 && data.Empty(); ++attempt) {
    const std::string& source =
        IndexedArchive::HasFile(_archivePath, TimelineKey()) ? _archivePath : _attachmentStorePath;
    data = IndexedArchive::ReadFile(source, TimelineKey());
  }
  std::string text;
  if (!data.Empty()) text.assign(reinterpret_cast<const char*>(data.Bytes()), data.size);
  ReadFileVersion(text);
  return text;
}

void TimelineDocument::ReadFileVersion(const std::string& text) {
  // Reset first, so text that is not JSON or has no "fileVersion" leaves version 0 and still
  // readable.
  _fileVersion = 0;
  _fileVersionReadable = true;
  Json::Value root;
  if (!ParseJsonText(text, &root) || !root.isObject() || !root.isMember("fileVersion")) return;
  const Json::Value& version = root["fileVersion"];
  // isInt also takes a real that is a whole number in range (14.0).
  _fileVersionReadable = version.isInt();
  // A string "7", 1.5, null or 4294967310 fails isInt, leaving version 0 and readable false.
  if (_fileVersionReadable) _fileVersion = version.asInt();
}

bool TimelineDocument::WriteTimelineJson(const std::string& text) {
  // The version follows the text before the write is tried, so it changes even when the write then
  // fails.
  ReadFileVersion(text);
  IndexedArchiveData data;
  // Empty text leaves the data unallocated and is stored as an empty file, which reads back as "".
  if (!text.empty()) {
    AllocateArchiveData(data, text.size());
    std::memcpy(data.Bytes(), text.data(), text.size());
  }
  // In place first; only when that fails is the whole archive rewritten to the alternate path with
  // the new timeline.
  if (IndexedArchive::ReplaceFileInPlace(_archivePath, TimelineKey(), data)) return true;
  return SwapIfRewritten(
      IndexedArchive::CopyWithFile(_archivePath, _archiveAlternatePath, TimelineKey(), data),
      _archivePath, _archiveAlternatePath);
}

bool TimelineDocument::SaveToDocument(const std::string& text, const std::string& documentPath) {
  if (!WriteTimelineJson(text)) return false;
  // The document file is the user's only copy: it is replaced only by a
  // working archive that is known to hold this very text.
  if (!IndexedArchive::IsValidDocument(_archivePath) ||
      !HoldsBytes(IndexedArchive::ReadFile(_archivePath, TimelineKey()), text)) {
    return false;
  }
  // Replacement with a copy, not a write into the old file: a reader holding the old file open
  // keeps seeing the old bytes, as the tests with an open handle check.
  return ReplaceFileWithCopy(_archivePath, documentPath);
}

bool TimelineDocument::AddAttachmentFromPath(const std::string& identifier, const std::string& title,
                                             const std::string& filePath) {
  // A rewrite leaves out an add whose file does not open, and with it the
  // attachment it was to replace.
  if (!g_fileSystem->OpenInputStream(filePath)->good()) return false;
  const IndexedArchiveFileKey key{kAttachmentsBlock, identifier};
  // The in-place add is tried first; when it fails the archive is rewritten with the file and
  // swapped in only on success.
  if (IndexedArchive::AddFileFromPathInPlace(_archivePath, key, title, filePath)) return true;
  return SwapIfRewritten(IndexedArchive::CopyWithFileFromPath(_archivePath, _archiveAlternatePath,
                                                              key, title, filePath),
                         _archivePath, _archiveAlternatePath);
}

// An identifier that SafeFileName would change is refused: ".." loses its trailing dots, becomes
// "" and then "_", so it gives "".
std::string TimelineDocument::ExtractAttachmentToFile(const std::string& identifier,
                                                      const std::string& folder) {
  // The path goes to the shell, which opens (or runs) whatever it names.
  if (SafeFileName(identifier) != identifier) return std::string();
  const IndexedArchiveFileKey key{kAttachmentsBlock, identifier};
  std::string title;
  {
    // The title is looked up in the working archive only, so an attachment that only the store
    // holds has no title here and is not extracted.
    std::unique_ptr<std::istream> stream = g_fileSystem->OpenInputStream(_archivePath);
    if (!stream->good()) return std::string();
    IndexedArchiveFile archive(*stream);
    title = archive.FindFile(*stream, key).title;
  }
  if (title.empty()) return std::string();

  const std::string directory = folder + "/" + identifier;
  // The title is made a safe file name, so backslashes become "_" and a device name such as "CON"
  // becomes "_CON"; the identifier was already checked.
  const std::string path = directory + "/" + SafeFileName(title);
  // An existing file is returned as it is, so changes the user made to an earlier extraction
  // survive.
  if (g_fileSystem->Exists(path)) return path;
  try {
    g_fileSystem->CreateDirectories(directory);
  } catch (const std::filesystem::filesystem_error&) {
    return std::string();
  }
  const std::string& source =
      IndexedArchive::HasFile(_archivePath, key) ? _archivePath : _attachmentStorePath;
  if (IndexedArchive::ExtractFile(source, key, path)) return path;
  // A failed extraction must not leave a file that a later call would return.
  g_fileSystem->RemoveItem(path);
  return std::string();
}

bool TimelineDocument::KeepOnlyAttachments(const std::vector<std::string>& identifiers) {
  std::vector<IndexedArchiveFileKey> keys;
  keys.reserve(identifiers.size());
  for (const std::string& identifier : identifiers) keys.push_back({kAttachmentsBlock, identifier});
  return ReconcileAttachments(keys);
}

bool TimelineDocument::ReconcileAttachments(const std::vector<IndexedArchiveFileKey>& keys) {
  const std::vector<IndexedArchiveFileInfo> archiveRows = IndexedArchive::ListFiles(_archivePath);
  const std::vector<IndexedArchiveFileInfo> storeRows = IndexedArchive::ListFiles(_attachmentStorePath);

  std::vector<IndexedArchiveOperation> storeOperations;
  std::vector<IndexedArchiveOperation> archiveOperations;
  // Every attachment of the working archive not among the keys is planned twice: a raw copy into
  // the store and a removal from the working archive.
  for (const IndexedArchiveFileInfo& row : archiveRows) {
    if (row.blockIdentifier != kAttachmentsBlock) continue;
    bool kept = false;
    for (const IndexedArchiveFileKey& key : keys) kept = kept || SameKey(row, key);
    if (kept) continue;
    storeOperations.push_back(RawRangeAdd(row, _archivePath));
    archiveOperations.push_back(IndexedArchiveOperation::Remove({row.blockIdentifier, row.fileIdentifier}));
  }
  // Each attachments key missing from the working archive comes back from the store when the store
  // lists it; a key the store lacks is skipped, as "unknown" in the tests.
  for (const IndexedArchiveFileKey& key : keys) {
    if (key.blockIdentifier != kAttachmentsBlock) continue;
    bool present = false;
    for (const IndexedArchiveFileInfo& row : archiveRows) {
      present = present || (row.blockIdentifier == kAttachmentsBlock && SameKey(row, key));
    }
    if (present) continue;
    for (const IndexedArchiveFileInfo& row : storeRows) {
      if (SameKey(row, key)) {
        archiveOperations.push_back(RawRangeAdd(row, _attachmentStorePath));
        break;
      }
    }
  }

  // The store goes first: the working archive's raw ranges name the store
  // file as it was, which after the swap is still on disk, unchanged, at the
  // alternate path. Attachments leave the working archive only once the
  // store holds them.
  bool stored = true;
  if (!storeOperations.empty()) {
    stored = SwapIfRewritten(IndexedArchive::CopyWithOperations(
                                 _attachmentStorePath, _attachmentStoreAlternatePath, storeOperations),
                             _attachmentStorePath, _attachmentStoreAlternatePath);
  }
  if (stored && !archiveOperations.empty()) {
    SwapIfRewritten(
        IndexedArchive::CopyWithOperations(_archivePath, _archiveAlternatePath, archiveOperations),
        _archivePath, _archiveAlternatePath);
  }
  // The result tells whether any move was planned, not whether the rewrites succeeded.
  return !storeOperations.empty() || !archiveOperations.empty();
}
