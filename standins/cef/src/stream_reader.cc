/*
 * Creates CefStreamReader objects over a file, over a private copy of a memory block, or over a
 * caller's CefReadHandler, and implements CefByteReadHandler, which reads caller-owned bytes in
 * place. The two memory-backed readers share SeekWithin and ReadWithin. Each of them keeps an
 * offset that those helpers move while the reader's own mutex is held. File reads go straight to
 * the C runtime stream. The handler reader forwards every call unchanged, so any locking is left
 * to the handler.
 */
#include <cstdio>
#include <cstring>
#include <mutex>
#include <vector>

#include "include/cef_stream.h"
#include "include/wrapper/cef_byte_read_handler.h"

namespace {

// Seek arithmetic shared by the memory-backed readers: 0 on success.
int SeekWithin(int64_t size, int64_t* offset, int64_t delta, int whence) {
  // The base is 0, the current offset or the size. An unknown whence is rejected on the next line,
  // before the base is used. For example, size 6 and SEEK_END with delta -2 give a target of 4.
  int64_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? *offset : size;
  if (whence != SEEK_SET && whence != SEEK_CUR && whence != SEEK_END) return -1;
  int64_t target = base + delta;
  // The offset stays within [0, size]. Seeking to exactly size is allowed and leaves the reader at
  // end of stream. A target below zero or past the size fails and leaves the offset untouched.
  if (target < 0 || target > size) return -1;
  *offset = target;
  return 0;
}

size_t ReadWithin(const unsigned char* bytes, int64_t size, int64_t* offset,
                  void* ptr, size_t item_size, size_t n) {
  // A zero item size returns 0 without copying anything, which also keeps the division below from
  // dividing by zero.
  if (item_size == 0) return 0;
  size_t available = static_cast<size_t>(size - *offset);
  // Only whole items are copied. With 5 bytes left and an item size of 2, n=4 gives 2 items, or 4
  // bytes, and the odd byte stays for a later read. This relies on the offset never exceeding
  // size, which SeekWithin keeps true.
  size_t items = std::min(n, available / item_size);
  std::memcpy(ptr, bytes + *offset, items * item_size);
  *offset += static_cast<int64_t>(items * item_size);
  return items;
}

class FileReader : public CefStreamReader {
 public:
  // Takes ownership of a stream that is already open; the destructor closes it.
  explicit FileReader(FILE* file) : file_(file) {}
  ~FileReader() override { fclose(file_); }

  size_t Read(void* ptr, size_t size, size_t n) override {
    std::lock_guard<std::mutex> lock(lock_);
    return fread(ptr, size, n, file_);
  }
  int Seek(int64_t offset, int whence) override {
    std::lock_guard<std::mutex> lock(lock_);
    return _fseeki64(file_, offset, whence);
  }
  int64_t Tell() override {
    std::lock_guard<std::mutex> lock(lock_);
    return _ftelli64(file_);
  }
  int Eof() override {
    std::lock_guard<std::mutex> lock(lock_);
    return feof(file_);
  }
  bool MayBlock() override { return true; }

 private:
  FILE* file_;
  std::mutex lock_;

  IMPLEMENT_REFCOUNTING(FileReader);
};

class DataReader : public CefStreamReader {
 public:
  // A null data pointer yields an empty copy whatever size says. Otherwise the bytes are copied
  // now, so later changes to the caller's buffer do not show through.
  DataReader(const void* data, size_t size)
      : data_(static_cast<const unsigned char*>(data),
              static_cast<const unsigned char*>(data) + (data ? size : 0)) {}

  size_t Read(void* ptr, size_t size, size_t n) override {
    std::lock_guard<std::mutex> lock(lock_);
    return ReadWithin(data_.data(), Size(), &offset_, ptr, size, n);
  }
  int Seek(int64_t offset, int whence) override {
    std::lock_guard<std::mutex> lock(lock_);
    return SeekWithin(Size(), &offset_, offset, whence);
  }
  int64_t Tell() override {
    std::lock_guard<std::mutex> lock(lock_);
    return offset_;
  }
  int Eof() override {
    std::lock_guard<std::mutex> lock(lock_);
    // Eof is true as soon as every byte has been read, not only after a read comes up short.
    return offset_ >= Size();
  }
  bool MayBlock() override { return false; }

 private:
  int64_t Size() const { return static_cast<int64_t>(data_.size()); }

  const std::vector<unsigned char> data_;
  int64_t offset_ = 0;
  std::mutex lock_;

  IMPLEMENT_REFCOUNTING(DataReader);
};

class HandlerReader : public CefStreamReader {
 public:
  explicit HandlerReader(CefRefPtr<CefReadHandler> handler) : handler_(handler) {}

  size_t Read(void* ptr, size_t size, size_t n) override {
    return handler_->Read(ptr, size, n);
  }
  int Seek(int64_t offset, int whence) override {
    return handler_->Seek(offset, whence);
  }
  int64_t Tell() override { return handler_->Tell(); }
  int Eof() override { return handler_->Eof(); }
  bool MayBlock() override { return handler_->MayBlock(); }

 private:
  const CefRefPtr<CefReadHandler> handler_;

  IMPLEMENT_REFCOUNTING(HandlerReader);
};

}  // namespace

CefRefPtr<CefStreamReader> CefStreamReader::CreateForFile(const CefString& fileName) {
  // An empty name returns null without touching the file system. The name is opened as a wide
  // string in binary read mode, and a failed open also returns null.
  if (fileName.empty()) return nullptr;
  FILE* file = _wfopen(fileName.ToWString().c_str(), L"rb");
  if (!file) return nullptr;
  return new FileReader(file);
}

CefRefPtr<CefStreamReader> CefStreamReader::CreateForData(void* data, size_t size) {
  return new DataReader(data, size);
}

CefRefPtr<CefStreamReader> CefStreamReader::CreateForHandler(
    CefRefPtr<CefReadHandler> handler) {
  if (!handler) return nullptr;
  return new HandlerReader(handler);
}

// The bytes are held by pointer and not copied. The source is held by reference count, which keeps
// that object alive for as long as this handler lives.
CefByteReadHandler::CefByteReadHandler(const unsigned char* bytes, size_t size,
                                       CefRefPtr<CefBaseRefCounted> source)
    : bytes_(bytes), size_(static_cast<int64_t>(size)), source_(source) {}

size_t CefByteReadHandler::Read(void* ptr, size_t size, size_t n) {
  std::lock_guard<std::mutex> lock(lock_);
  return ReadWithin(bytes_, size_, &offset_, ptr, size, n);
}

int CefByteReadHandler::Seek(int64_t offset, int whence) {
  std::lock_guard<std::mutex> lock(lock_);
  return SeekWithin(size_, &offset_, offset, whence);
}

int64_t CefByteReadHandler::Tell() {
  std::lock_guard<std::mutex> lock(lock_);
  return offset_;
}

int CefByteReadHandler::Eof() {
  std::lock_guard<std::mutex> lock(lock_);
  return offset_ >= size_;
}
