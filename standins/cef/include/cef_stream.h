// Byte streams: read by resource handlers, written by drag data's file
// contents.

#ifndef CEF_INCLUDE_CEF_STREAM_H_
#define CEF_INCLUDE_CEF_STREAM_H_

#include <cstddef>
#include <cstdint>

#include "include/cef_base.h"

// The source behind a reader made by CefStreamReader::CreateForHandler.
// Called from whichever thread reads the stream.
class CefReadHandler : public virtual CefBaseRefCounted {
 public:
  // Reads up to size * n bytes; returns the number of items read.
  virtual size_t Read(void* ptr, size_t size, size_t n) = 0;
  // `whence` is SEEK_SET, SEEK_CUR or SEEK_END; 0 on success.
  virtual int Seek(int64_t offset, int whence) = 0;
  virtual int64_t Tell() = 0;
  virtual int Eof() = 0;
  // True when reads may block on the file system or network.
  virtual bool MayBlock() = 0;
};

class CefStreamReader : public virtual CefBaseRefCounted {
 public:
  // Null when the file cannot be opened. The path is UTF-16 / UTF-8 as given.
  static CefRefPtr<CefStreamReader> CreateForFile(const CefString& fileName);
  // Copies the bytes.
  static CefRefPtr<CefStreamReader> CreateForData(void* data, size_t size);
  static CefRefPtr<CefStreamReader> CreateForHandler(CefRefPtr<CefReadHandler> handler);

  virtual size_t Read(void* ptr, size_t size, size_t n) = 0;
  virtual int Seek(int64_t offset, int whence) = 0;
  virtual int64_t Tell() = 0;
  virtual int Eof() = 0;
  virtual bool MayBlock() = 0;
};

// The sink behind a writer made by CefStreamWriter::CreateForHandler.
// Called from whichever thread writes the stream.
class CefWriteHandler : public virtual CefBaseRefCounted {
 public:
  // Writes size * n bytes; returns the number of items written.
  virtual size_t Write(const void* ptr, size_t size, size_t n) = 0;
  // `whence` is SEEK_SET, SEEK_CUR or SEEK_END; 0 on success.
  virtual int Seek(int64_t offset, int whence) = 0;
  virtual int64_t Tell() = 0;
  // 0 on success.
  virtual int Flush() = 0;
  // True when writes may block on the file system or network.
  virtual bool MayBlock() = 0;
};

class CefStreamWriter : public virtual CefBaseRefCounted {
 public:
  // A writer that passes every call to `handler`.
  static CefRefPtr<CefStreamWriter> CreateForHandler(CefRefPtr<CefWriteHandler> handler);

  virtual size_t Write(const void* ptr, size_t size, size_t n) = 0;
  virtual int Seek(int64_t offset, int whence) = 0;
  virtual int64_t Tell() = 0;
  virtual int Flush() = 0;
  virtual bool MayBlock() = 0;
};

#endif  // CEF_INCLUDE_CEF_STREAM_H_
