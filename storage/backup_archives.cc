/*
 * Builds the archives of the backup store from indexed-archive documents. A full backup is a file
 * replacement. An increment copies the current document, removes the attachments the previous one
 * lists and adds the timeline again from its bytes. A merge unpacks each member of a chain into
 * one folder, writes a fresh manifest and packs the folder. Each builder reports failure through
 * its result rather than by throwing, and deletes any partly written output. MakeIncrementalBackup
 * chooses the entry kind from the counts BuildIncrementArchive returns.
 */
#include "storage/backup_archives.h"

#include <cstring>
#include <filesystem>
#include <fstream>

#include "platform/file_replace.h"
#include "platform/file_system_delegate.h"
#include "platform/text_utilities.h"
#include "storage/document_layout.h"
#include "storage/indexed_archive.h"
#include "storage/indexed_archive_file.h"
#include "storage/indexed_archive_operation.h"
#include "platform/json_text.h"

namespace {

// Folder creation reports failure by throwing; these builders report it by
// their results.
bool EnsureFolder(const std::string& folder) {
  // An existing folder counts as success without asking CreateDirectories.
  if (g_fileSystem->IsDirectory(folder)) return true;
  try {
    return g_fileSystem->CreateDirectories(folder);
  } catch (const std::filesystem::filesystem_error&) {
    return false;
  }
}

bool SameBytes(const IndexedArchiveData& a, const IndexedArchiveData& b) {
  // Sizes are compared first, so memcmp runs only over equal lengths; two empty timelines count as
  // equal and produce no increment.
  return a.size == b.size && (a.size == 0 || std::memcmp(a.Bytes(), b.Bytes(), a.size) == 0);
}

// The entry for a skipped or failed backup: empty name, size 0, kind None.
BackupFileEntry NoBackup() { return BackupFileEntry{"", 0, BackupType::None}; }

}  // namespace

BackupFileEntry MakeFullBackup(const std::string& source, const std::string& destination) {
  if (!EnsureFolder(PathParent(destination)) || !ReplaceFileWithCopy(source, destination)) {
    return NoBackup();
  }
  return BackupFileEntry{PathFileName(destination),
                         static_cast<std::int64_t>(g_fileSystem->FileSize(destination)),
                         BackupType::Full};
}

BackupFileEntry MakeIncrementalBackup(const std::string& latest, const std::string& source,
                                      const std::string& destination) {
  if (!EnsureFolder(PathParent(destination))) return NoBackup();
  const IncrementArchiveResult result = BuildIncrementArchive(latest, source, destination);
  if (!result.written) return NoBackup();
  // Example: 3 attachments already held and 1 new gives leftOut 3 and filesWritten 2, so the kind
  // is Partial. Nothing held gives leftOut 0, so Full. Everything held gives filesWritten 1 (the
  // timeline only), so Increment.
  BackupType kind = BackupType::Partial;
  if (result.attachmentsLeftOut == 0) {
    kind = BackupType::Full;
  } else if (result.filesWritten < 2) {
    kind = BackupType::Increment;
  }
  return BackupFileEntry{PathFileName(destination),
                         static_cast<std::int64_t>(g_fileSystem->FileSize(destination)), kind};
}

IncrementArchiveResult BuildIncrementArchive(const std::string& previous, const std::string& current,
                                             const std::string& destination) {
  IncrementArchiveResult result;
  // Either document invalid: written stays false and both counts stay 0.
  if (!IndexedArchive::IsValidDocument(previous) || !IndexedArchive::IsValidDocument(current)) {
    return result;
  }
  const IndexedArchiveFileKey timelineKey{kTimelineBlock, kTimelineFile};
  const IndexedArchiveData previousTimeline = IndexedArchive::ReadFile(previous, timelineKey);
  const IndexedArchiveData currentTimeline = IndexedArchive::ReadFile(current, timelineKey);
  // Equal timelines yield no archive even when attachments were added since.
  if (SameBytes(previousTimeline, currentTimeline)) return result;

  const std::vector<IndexedArchiveFileInfo> previousAttachments = IndexedArchive::ListAttachments(previous);
  std::vector<IndexedArchiveOperation> operations;
  std::int64_t written = 0;
  std::int64_t leftOut = 0;
  // An attachment counts as held when any previous attachment has the same file identifier,
  // whatever its block or content.
  for (const IndexedArchiveFileInfo& attachment : IndexedArchive::ListAttachments(current)) {
    bool held = false;
    for (const IndexedArchiveFileInfo& old : previousAttachments) {
      held = held || old.fileIdentifier == attachment.fileIdentifier;
    }
    if (held) {
      // Held attachments are removed from the copy and counted as left out; new ones stay in the
      // copy as they are.
      operations.push_back(
          IndexedArchiveOperation::Remove({attachment.blockIdentifier, attachment.fileIdentifier}));
      ++leftOut;
    } else {
      ++written;
    }
  }
  // The timeline goes in again from its content, whatever method it was
  // stored with.
  operations.push_back(
      IndexedArchiveOperation::AddFromData(timelineKey, currentTimeline.name, currentTimeline));
  // A failed copy may leave a partial file, so it is deleted and the empty result reports nothing
  // written.
  if (!IndexedArchive::CopyWithOperations(current, destination, operations)) {
    g_fileSystem->RemoveItem(destination);
    return result;
  }
  result.written = true;
  // The + 1 counts the timeline, which is added on every successful write.
  result.filesWritten = written + 1;
  result.attachmentsLeftOut = leftOut;
  return result;
}

bool MergeBackupChain(const std::vector<std::string>& chain, const std::string& folder,
                      const std::string& output) {
  for (const std::string& path : chain) {
    // Every member is checked before anything is created, so one invalid member leaves neither a
    // folder nor an output file.
    if (!IndexedArchive::IsValidDocument(path)) return false;
  }
  // Recorded before EnsureFolder so that only a folder made here is removed at the end; a folder
  // that already existed keeps the unpacked files.
  const bool createdFolder = !g_fileSystem->IsDirectory(folder);
  if (!EnsureFolder(folder)) return false;

  Json::Value attachments(Json::arrayValue);
  for (const std::string& path : chain) {
    bool document = false;
    {
      std::unique_ptr<std::istream> probe = g_fileSystem->OpenInputStream(path);
      // The probe stream is closed by its scope before a second stream is opened for unpacking;
      // members without the required blocks are not unpacked.
      document = probe->good() && IndexedArchive::HasRequiredBlocks(*probe);
    }
    if (document) {
      std::unique_ptr<std::istream> in = g_fileSystem->OpenInputStream(path);
      IndexedArchiveFile archive(*in);
      archive.UnpackToFolder(*in, folder);
    }
    // The manifest lists the attachments of every member in chain order, including members that
    // were not unpacked.
    for (const IndexedArchiveFileInfo& attachment : IndexedArchive::ListAttachments(path)) {
      Json::Value file(Json::objectValue);
      file["identifier"] = attachment.fileIdentifier;
      file["name"] = attachment.title;
      attachments.append(file);
    }
  }

  // The manifest names the attachments block first and the timeline block, with its one timeline
  // file, second, and is written over any archive.json that a member left behind.
  Json::Value attachmentBlock(Json::objectValue);
  attachmentBlock["files"] = attachments;
  attachmentBlock["identifier"] = kAttachmentsBlock;
  Json::Value timelineFile(Json::objectValue);
  timelineFile["identifier"] = kTimelineFile;
  timelineFile["name"] = kTimelineFile;
  Json::Value timelineBlock(Json::objectValue);
  timelineBlock["files"].append(timelineFile);
  timelineBlock["identifier"] = kTimelineBlock;
  Json::Value manifest(Json::objectValue);
  manifest["blocks"].append(attachmentBlock);
  manifest["blocks"].append(timelineBlock);
  g_fileSystem->WriteTextFile(folder + "/archive.json", StyledJsonText(manifest));

  bool packed = false;
  {
    std::ofstream out = g_fileSystem->OpenOutputStream(output);
    if (out.good()) {
      packed = IndexedArchive::PackFolder(folder, out);
      out.close();
      // close() flushes, so a write error that appears only on flush still makes the pack fail.
      packed = packed && !out.fail();
    }
  }
  // A failed pack leaves no output file.
  if (!packed) g_fileSystem->RemoveItem(output);
  if (createdFolder) g_fileSystem->RemoveDirectoryRecursively(folder);
  return packed;
}
