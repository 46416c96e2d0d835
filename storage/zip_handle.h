// The handle through which callers reach a zip reader or writer. Every entry
// point checks the kind, so a reader's handle given to the writer (or the
// other way round) is refused instead of misread.
#ifndef VX_STORAGE_ZIP_HANDLE_H_
#define VX_STORAGE_ZIP_HANDLE_H_

#include <memory>

class ZipReader;
class ZipWriter;

constexpr int kZipReaderHandle = 1;
constexpr int kZipWriterHandle = 2;

struct ZipHandle {
  explicit ZipHandle(std::unique_ptr<ZipReader> owned);
  explicit ZipHandle(std::unique_ptr<ZipWriter> owned);
  ~ZipHandle();

  int kind;
  std::unique_ptr<ZipReader> reader;
  std::unique_ptr<ZipWriter> writer;
};

#endif  // VX_STORAGE_ZIP_HANDLE_H_
