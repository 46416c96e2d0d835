// The private working copy of the document a main window edits.
//
// The working folder holds two indexed archives: the working archive (the
// document as edited, blocks "attachments" and "timeline") and the
// attachment store (block "attachments": attachments the timeline no longer
// references, kept so they can come back). Each has an alternate path; a
// change that cannot be made in place is written to the alternate path, and
// only when that rewrite succeeded do the two paths swap, so each path always
// names the last complete archive. Every path is the folder + "/" + its own
// identifier. Used on the UI thread only.
#ifndef STORAGE_TIMELINE_DOCUMENT_H_
#define STORAGE_TIMELINE_DOCUMENT_H_

#include <map>
#include <string>
#include <vector>

#include <json/value.h>

#include "storage/indexed_archive_format.h"

// The block identifiers of the attachment store: "attachments".
const std::vector<std::string>& AttachmentStoreBlockNames();

// "vexaEmbedded://attachments/" + identifier.
std::string MakeEmbeddedAttachmentUrl(const std::string& identifier);

// The attachments that the timeline text in the file refers to (events'
// "image" and "attachments" references), from identifier to title; empty
// when the file cannot be read or is no JSON.
std::map<std::string, std::string> CollectReferencedAttachments(const std::string& path);
// Adds one reference {"guid", "title", "filename"} to the map: titled by
// "title", else "filename", else the guid; a later reference replaces an
// earlier one. A reference without "guid" adds nothing.
void CollectAttachmentReference(const Json::Value& reference,
                                std::map<std::string, std::string>& attachments);

class TimelineDocument {
 public:
  // A document of the working folder, with file version 1 and no archives yet.
  // Without a folder ("": it could not be made) it never gets any:
  // CreateWorkingArchives and ImportZippedDocument make nothing and say false.
  explicit TimelineDocument(const std::string& folder);

  // Makes the four paths and creates an empty working archive and an empty
  // attachment store; the result of creating the store.
  bool CreateWorkingArchives();
  // Replaces the working archive with a copy of the document file. The copy
  // is writable even when the file is read-only, so that saving and the
  // working folder's removal work. True when copied; when not, the thread's
  // last error says why.
  bool CopyFromDocument(const std::string& documentPath);
  // Converts an older zipped document into a new working archive; true when
  // it was written. A file that does not unzip leaves an empty document.
  bool ImportZippedDocument(const std::string& zipPath);
  // The timeline text ("" when neither archive holds one); sets the file
  // version from it.
  std::string ReadTimelineJson();
  // File version = the text's top-level "fileVersion"; 0 when it is not JSON
  // or has none, and also when it is not a whole number within 32 bits.
  void ReadFileVersion(const std::string& text);
  // Writes the timeline text into the working archive, in place when the
  // last block allows it, else by a rewrite. False when it was not written;
  // the working archive then stays as it was.
  bool WriteTimelineJson(const std::string& text);
  // Saves the text and puts a copy of the working archive in place of the
  // document file at once: readers see the old or the new document, never a
  // part. False, with the document file untouched, when the text did not
  // reach the working archive or the copy failed.
  bool SaveToDocument(const std::string& text, const std::string& documentPath);
  // Adds (or replaces) the attachment from a file; false when not written.
  bool AddAttachmentFromPath(const std::string& identifier, const std::string& title,
                             const std::string& filePath);
  // Extracts the attachment of the working archive to folder/identifier/title
  // and returns that path; an existing file there is returned unwritten. The
  // title is made a safe file name and an identifier that is not a plain
  // file name gives "", so the path always lies in folder. "" when the
  // working archive has no such attachment with a title, or on failure.
  std::string ExtractAttachmentToFile(const std::string& identifier, const std::string& folder);
  // Moves the attachments that are not listed to the attachment store and
  // brings listed ones back from it; true when anything had to move.
  bool KeepOnlyAttachments(const std::vector<std::string>& identifiers);
  bool ReconcileAttachments(const std::vector<IndexedArchiveFileKey>& keys);

  const std::string& Folder() const { return _folder; }
  const std::string& ArchivePath() const { return _archivePath; }
  const std::string& AttachmentStorePath() const { return _attachmentStorePath; }
  int FileVersion() const { return _fileVersion; }
  // False when the last text read or written had a "fileVersion" that is not
  // a whole number within 32 bits ("14" as a string, 1.5, 2^40).
  bool FileVersionReadable() const { return _fileVersionReadable; }

 private:
  std::string _folder;
  std::string _archivePath;
  std::string _archiveAlternatePath;
  std::string _attachmentStorePath;
  std::string _attachmentStoreAlternatePath;
  int _fileVersion = 1;
  bool _fileVersionReadable = true;
  std::vector<std::string> _archiveBlocks;
  std::vector<std::string> _attachmentStoreBlocks;
};

#endif  // STORAGE_TIMELINE_DOCUMENT_H_
