// The one interface through which the program touches files and folders.
//
// Every path that crosses the interface is UTF-8. Paths the delegate returns
// use "/" as separator (CurrentPath alone keeps the platform's own); paths
// passed in may use "/" or "\\". The delegate keeps no state and takes no
// lock; callers reach the process-wide instance through g_fileSystem only.
//
// Failures show as false, 0 or empty results. Exceptions pass only from
// CreateDirectories, LastWriteTime and CurrentPath (std::filesystem::
// filesystem_error), from the folder operations built on CreateDirectories,
// and from ListDirectoryMatching for a pattern that is no valid expression.
#ifndef VX_PLATFORM_FILE_SYSTEM_DELEGATE_H_
#define VX_PLATFORM_FILE_SYSTEM_DELEGATE_H_

#ifdef _WIN32
// Win32 maps CopyFile to CopyFileW by a macro; with windows.h seen here first
// the operation keeps its own name in every translation unit.
#include <windows.h>
#undef CopyFile
#endif

#include <cstdint>
#include <fstream>
#include <functional>
#include <istream>
#include <memory>
#include <string>
#include <vector>

#include "storage/indexed_archive_data.h"

// One file to fetch: the URL and the destination file (its folder must exist).
struct VXDownloadRequest {
  std::string url;
  std::string destination;
};

class VXFileSystemDelegate {
 public:
  virtual ~VXFileSystemDelegate();

  // Entries of folder (with recursive, every level, each folder before its
  // contents), as folder + "/" + names. With extensions, only entries whose
  // Extension equals one of them byte for byte ("vexa", no dot); folders are
  // filtered like files. A missing or unreadable folder gives an empty list.
  virtual std::vector<std::string> ListDirectory(const std::string& folder,
                                                 const std::vector<std::string>& extensions,
                                                 bool recursive) = 0;
  // Names (no folder part) of the entries whose whole name matches the
  // wildcard pattern: "*" is any text, "." and "+" are literal, the rest is
  // ECMAScript, case-sensitive. Throws std::regex_error on a bad pattern.
  virtual std::vector<std::string> ListDirectoryMatching(const std::string& folder,
                                                         const std::string& pattern,
                                                         bool recursive) = 0;
  // Copies a file, replacing an existing target; false when both name the
  // same file.
  virtual bool CopyFile(const std::string& source, const std::string& target) = 0;
  // Moves a file or folder. An existing target (a file or an empty folder)
  // is replaced; moving an item onto itself succeeds and changes nothing.
  // True on success.
  virtual bool MoveItem(const std::string& source, const std::string& target) = 0;
  // Copies a folder's contents into target (created), replacing files of the
  // same name; a file source is copied like CopyFile. True when all copied.
  virtual bool CopyDirectory(const std::string& source, const std::string& target) = 0;
  // Copies each item (file or folder) into folder (created when missing) under
  // its own name. True when every item was copied.
  virtual bool CopyItemsIntoDirectory(const std::vector<std::string>& items,
                                      const std::string& folder);
  // Removes a file or an empty folder; false when missing or not removed.
  virtual bool RemoveItem(const std::string& path) = 0;
  // Removes a folder and everything below it. Links and junctions inside are
  // removed themselves; what they point to is left alone. True when the
  // folder is gone afterwards, false when nothing was there or it remains.
  virtual bool RemoveDirectoryRecursively(const std::string& path) = 0;
  virtual bool Exists(const std::string& path) = 0;
  virtual bool IsDirectory(const std::string& path) = 0;

  // The running executable's full path, and its folder without a trailing
  // separator.
  virtual std::string ExecutablePath() = 0;
  virtual std::string ExecutableDirectory();
  // The program's folders. Each creates the folder it returns (and every
  // level above it), so name must name a folder; it may hold several
  // components separated by "/". Throw when a folder cannot be located or
  // created.
  virtual std::string UserDataDirectory() = 0;
  virtual std::string UserDataPath(const std::string& name) = 0;
  virtual std::string CacheDirectory() = 0;
  virtual std::string CachePath(const std::string& name) = 0;
  virtual std::string SharedDataDirectory() = 0;
  virtual std::string SharedDataPath(const std::string& name) = 0;

  // Creates the folder and its missing parents; true, or throws
  // std::filesystem::filesystem_error (also when a non-folder is in the way).
  // An empty path does nothing.
  virtual bool CreateDirectories(const std::string& path) = 0;
  // Last modification in whole seconds since 1970-01-01 00:00 UTC; throws
  // std::filesystem::filesystem_error when it cannot be read.
  virtual std::uint32_t LastWriteTime(const std::string& path) = 0;
  // PathExtension, PathFileName, PathParent and PathBaseName of the path.
  virtual std::string Extension(const std::string& path) = 0;
  virtual std::string FileName(const std::string& path) = 0;
  virtual std::string ParentDirectory(const std::string& path) = 0;
  virtual std::string BaseName(const std::string& path) = 0;
  // path relative to folder with "/" separators ('img/a.png', '../x/a.png');
  // empty when they share no root; path itself when folder is empty or the
  // computation fails.
  virtual std::string RelativePath(const std::string& folder, const std::string& path) = 0;
  // relative resolved against folder and canonicalised, "/" separators;
  // relative itself when folder is empty; empty when the computation fails.
  virtual std::string AbsolutePath(const std::string& folder, const std::string& relative) = 0;
  // The process's current folder with the platform's separators; throws
  // std::filesystem::filesystem_error when it cannot be read.
  virtual std::string CurrentPath() = 0;

  // Byte-mode streams. The output file is created, or emptied when it exists;
  // its folder is not created. The input file is shared with every other
  // opener, including one that deletes it or renames another file over it
  // (the stream goes on reading what it opened). Failure shows in the
  // stream's state; the input stream is never null.
  virtual std::ofstream OpenOutputStream(const std::string& path) = 0;
  virtual std::unique_ptr<std::istream> OpenInputStream(const std::string& path) = 0;
  // Length in bytes; 0 when the file cannot be opened.
  virtual std::uint64_t FileSize(const std::string& path);
  // The whole file; *ok tells whether it could be opened and read.
  virtual std::string ReadTextFile(const std::string& path, bool* ok);
  // The same into *text, in the memory it already has; false, with *text
  // empty, when the file cannot be opened.
  virtual bool ReadTextFileInto(const std::string& path, std::string* text);
  // The whole file as stored data (name "", method 0); empty on failure.
  virtual IndexedArchiveData ReadBinaryFile(const std::string& path, bool* ok);
  // True when both files can be read and hold the same bytes.
  virtual bool FilesEqual(const std::string& a, const std::string& b) = 0;
  // An RTF file as plain UTF-8 text, in full or compact form; a file that
  // cannot be opened or converted gives "" with *ok false.
  virtual std::string ReadRtfAsPlainText(const std::string& path, bool* ok);
  virtual std::string ReadRtfAsPlainTextCompact(const std::string& path, bool* ok);
  // Replace the file as a whole: the new bytes go to a temporary file beside
  // it that then takes the file's place, so readers see either the old or the
  // new contents. False on any failure, with the old file left as it was.
  // The folder must exist.
  virtual bool WriteTextFile(const std::string& path, const std::string& text);
  virtual bool WriteBinaryFile(const std::string& path, const std::vector<std::uint8_t>& bytes);
  // *out = path; true.
  virtual bool PassThroughPath(const std::string& path, std::string* out);
  virtual bool ReservedTrue();
  virtual bool ReservedFalseA() = 0;
  // Packs the files (folders with their files, names starting at the
  // folder's own name) into a new zip archive. True when every file was added
  // and the archive finished.
  virtual bool ZipItems(const std::vector<std::string>& items, const std::string& zipPath) = 0;
  // Extracts every item of the archive below folder, which must exist. True
  // when every item was extracted.
  virtual bool UnzipArchive(const std::string& zipPath, const std::string& folder) = 0;
  virtual bool ReservedFalseB() = 0;
  // Starts one download per request and returns their request identifiers in
  // the same order. completion runs once, on the UI thread, after the last
  // download has reported: true when every download succeeded. A cancelled
  // download keeps it from running. An empty list starts nothing and never
  // calls completion.
  virtual std::vector<std::string> DownloadFiles(std::vector<VXDownloadRequest> requests,
                                                 std::function<void(bool)> completion) = 0;
  virtual void CancelDownloads(const std::vector<std::string>& requestIdentifiers) = 0;
  // Prefix of the addresses under which local files are served; empty here.
  virtual std::string LocalFileUrlPrefix();
};

// The process-wide delegate, set before the program's entry and never
// destroyed.
extern VXFileSystemDelegate* g_fileSystem;

#endif  // VX_PLATFORM_FILE_SYSTEM_DELEGATE_H_
