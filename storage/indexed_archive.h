// Indexed-archive operations as the rest of the program uses them.
//
// The path functions each open, use and close their own streams and their
// own IndexedArchiveFile; nothing is kept between calls. A file that does not
// open gives false, an empty list or empty data.
#ifndef STORAGE_INDEXED_ARCHIVE_H_
#define STORAGE_INDEXED_ARCHIVE_H_

#include <istream>
#include <ostream>
#include <string>
#include <vector>

#include "storage/indexed_archive_data.h"
#include "storage/indexed_archive_file.h"
#include "storage/indexed_archive_format.h"
#include "storage/indexed_archive_operation.h"

namespace IndexedArchive {

// Writes an archive of empty blocks named by blockIdentifiers, in order.
// True when every write succeeded.
bool WriteEmpty(std::ostream& out, const std::vector<std::string>& blockIdentifiers);

// True when the stream holds an archive with the magic of its version whose
// outer directory names every block of DocumentBlockNames (in any order,
// among any others, and no block twice).
bool HasRequiredBlocks(std::istream& in);

// Packs the folder described by its "archive.json" manifest (as
// IndexedArchiveFile::UnpackToFolder writes it) into out. False, writing
// nothing, when the manifest is missing or unreadable or names a file that is
// not there (or whose block or identifier is not a single path component);
// false also when a write failed.
bool PackFolder(const std::string& folder, std::ostream& out);

// HasRequiredBlocks of the file; false when it does not open.
bool IsValidDocument(const std::string& path);
// Creates (or truncates) the file as an archive of empty blocks; true when
// it was written whole.
bool Create(const std::string& path, const std::vector<std::string>& blockIdentifiers);
// The update in place of the archive's last block; false, with the file
// untouched, when the file does not exist or the update does not apply.
bool ApplyInPlace(const std::string& path, const std::vector<IndexedArchiveOperation>& operations);
// Rewrites source into destination with the operations applied. False when
// either file does not open or a read or write failed: a false result leaves
// no usable archive at destination.
bool CopyWithOperations(const std::string& sourcePath, const std::string& destinationPath,
                        const std::vector<IndexedArchiveOperation>& operations);
// Single-file shortcuts over ApplyInPlace and CopyWithOperations. The data's
// name becomes the entry's title.
bool ReplaceFileInPlace(const std::string& path, const IndexedArchiveFileKey& key,
                        const IndexedArchiveData& data);
bool CopyWithFile(const std::string& sourcePath, const std::string& destinationPath,
                  const IndexedArchiveFileKey& key, const IndexedArchiveData& data);
bool AddFileFromPathInPlace(const std::string& path, const IndexedArchiveFileKey& key,
                            const std::string& title, const std::string& filePath);
bool CopyWithFileFromPath(const std::string& sourcePath, const std::string& destinationPath,
                          const IndexedArchiveFileKey& key, const std::string& title,
                          const std::string& filePath);

std::vector<IndexedArchiveFileInfo> ListFiles(const std::string& path);
// The files of block "attachments".
std::vector<IndexedArchiveFileInfo> ListAttachments(const std::string& path);
// A compact JSON array, one object per row with "blockIdentifier",
// "fileIdentifier", "name" (the title) and "size" (the stored size), and a
// line feed at the end.
std::string ListingToJson(const std::vector<IndexedArchiveFileInfo>& listing);
// True when the file is there with at least one stored byte.
bool HasFile(const std::string& path, const IndexedArchiveFileKey& key);
IndexedArchiveData ReadFile(const std::string& path, const IndexedArchiveFileKey& key);
// ReadFile on a stream the caller opened; empty data when it is not good.
IndexedArchiveData ReadFileFromStream(std::istream& in, const IndexedArchiveFileKey& key);
// Extracts the file into destinationPath (created or truncated). The entry is
// looked up first: a missing or empty entry gives false and leaves the
// destination alone.
bool ExtractFile(const std::string& path, const IndexedArchiveFileKey& key,
                 const std::string& destinationPath);

}  // namespace IndexedArchive

#endif  // STORAGE_INDEXED_ARCHIVE_H_
