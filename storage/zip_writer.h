// Writes zip archives (PKWARE layout, no ZIP64, no data descriptors) from
// files on disk. Names are stored in the system's ANSI code page with "/"
// separators; archives and packed formats (".zip", ".gz", ...) are stored,
// everything else is deflated at level 8. Each file's local header is written
// twice, so the output must be a seekable file.
//
// Every entry point leaves its result in g_zipWriterLastError; the codes and
// their texts are in storage/zip_result.h.
#ifndef VX_STORAGE_ZIP_WRITER_H_
#define VX_STORAGE_ZIP_WRITER_H_

#include <windows.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/win_scoped_handle.h"
#include "storage/zip_handle.h"

extern int g_zipWriterLastError;

class ZipWriter {
 public:
  // Creates (or empties) the archive file, opened with no sharing. Returns a
  // writer handle, or null with kZipCannotOpenFile when the file cannot be
  // created.
  static ZipHandle* Create(const std::wstring& path);
  // Appends the file source under name ("\\" becomes "/"). A failed add
  // leaves no entry; bytes it already wrote stay unlisted in the archive.
  // Sources of 4 GiB or more, names over 259 bytes and entries past 65,535
  // are refused (kZipBadArguments).
  static int AddItem(ZipHandle* handle, const std::wstring& name, const std::wstring& source);
  // Writes the central directory and end record, closes the file and frees
  // the handle.
  static int Close(ZipHandle* handle);

  ~ZipWriter();

 private:
  struct Entry;
  struct Source;

  explicit ZipWriter(VXWINScopedHandle file);

  int Add(const std::string& name, const std::wstring& sourcePath);
  int WriteData(Source* source, Entry* entry);
  int CopyStored(Source* source);
  int Deflate(Source* source);
  int RewriteLocalHeader(const Entry& entry);
  int Finish();
  bool Write(const void* data, std::size_t size);

  VXWINScopedHandle _file;
  std::uint32_t _position = 0;
  int _error = 0;
  std::vector<Entry> _entries;
};

#endif  // VX_STORAGE_ZIP_WRITER_H_
