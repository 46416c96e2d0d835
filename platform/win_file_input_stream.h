// A byte-mode input stream over a Win32 file handle.
//
// The delegate opens files for reading with every sharing mode, so that a
// reader (the backup worker, a comparison) never keeps a save from renaming a
// new file over the one it reads: the reader goes on seeing the file it
// opened. Seeking works as on any file stream; reads past the end give end of
// file.
#ifndef VX_PLATFORM_WIN_FILE_INPUT_STREAM_H_
#define VX_PLATFORM_WIN_FILE_INPUT_STREAM_H_

#include <windows.h>

#include <istream>
#include <streambuf>
#include <string>

#include "platform/win_scoped_handle.h"

class VXWINFileReadBuffer : public std::streambuf {
 public:
  // Takes ownership of file, which may be INVALID_HANDLE_VALUE.
  explicit VXWINFileReadBuffer(HANDLE file);
  VXWINFileReadBuffer(const VXWINFileReadBuffer&) = delete;
  VXWINFileReadBuffer& operator=(const VXWINFileReadBuffer&) = delete;

  bool IsOpen() const { return _file.IsValid(); }

 protected:
  int_type underflow() override;
  std::streamsize xsgetn(char* out, std::streamsize count) override;
  pos_type seekoff(off_type offset, std::ios_base::seekdir direction,
                   std::ios_base::openmode which) override;
  pos_type seekpos(pos_type position, std::ios_base::openmode which) override;

 private:
  // Reads up to size bytes at the file pointer; 0 at the end or on failure.
  DWORD ReadAtPointer(char* out, DWORD size);

  VXWINScopedHandle _file;
  char _buffer[64 * 1024];
};

class VXWINFileInputStream : public std::istream {
 public:
  // Opens path (UTF-8, "/" or "\\") for reading; on failure the stream is in
  // the failed state.
  explicit VXWINFileInputStream(const std::string& path);

 private:
  VXWINFileReadBuffer _buffer;
};

#endif  // VX_PLATFORM_WIN_FILE_INPUT_STREAM_H_
