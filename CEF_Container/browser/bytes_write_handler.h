// A CEF write handler that collects what is written in memory, for the
// contents of a file dragged out of a browser. Every operation holds the
// handler's lock, so CEF may call it from any thread.

#ifndef CEF_CONTAINER_BROWSER_BYTES_WRITE_HANDLER_H_
#define CEF_CONTAINER_BROWSER_BYTES_WRITE_HANDLER_H_

#include <cstddef>
#include <cstdint>
#include <mutex>

#include "include/base/cef_macros.h"
#include "include/cef_stream.h"

namespace client {

class BytesWriteHandler : public CefWriteHandler {
 public:
  // `grow` (> 0) is the first buffer size and the step by which it grows.
  // When memory cannot hold that first buffer the handler starts without
  // one (GetBytes() null, data size 0), and writes fail as below.
  explicit BytesWriteHandler(size_t grow);
  ~BytesWriteHandler() override;

  // Writes size * count bytes at the position, growing the buffer when the
  // write reaches its end. Returns `count`, or 0 with nothing written when
  // the size overflows or the buffer cannot grow.
  size_t Write(const void* ptr, size_t size, size_t count) override;
  // SEEK_SET and SEEK_CUR move within the buffer; SEEK_END moves back from
  // the end of the buffer (not of the written bytes) by the offset's
  // magnitude. 0, or -1 with the position unchanged.
  int Seek(int64_t offset, int whence) override;
  int64_t Tell() override;
  int Flush() override;
  bool MayBlock() override;

  // The buffer; its first GetWrittenSize() bytes are what was written when
  // writing sequentially. Valid until the next write.
  const void* GetBytes();
  // The position, which is the number of bytes written when writing
  // sequentially.
  int64_t GetWrittenSize();

 private:
  std::mutex lock_;
  const size_t grow_;
  void* data_;
  int64_t data_size_;
  int64_t offset_ = 0;

  IMPLEMENT_REFCOUNTING(BytesWriteHandler);
  DISALLOW_COPY_AND_ASSIGN(BytesWriteHandler);
};

}  // namespace client

#endif  // CEF_CONTAINER_BROWSER_BYTES_WRITE_HANDLER_H_
