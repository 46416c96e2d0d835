// A read handler over memory it does not own.

#ifndef CEF_INCLUDE_WRAPPER_CEF_BYTE_READ_HANDLER_H_
#define CEF_INCLUDE_WRAPPER_CEF_BYTE_READ_HANDLER_H_

#include <mutex>

#include "include/cef_stream.h"

class CefByteReadHandler : public CefReadHandler {
 public:
  // `bytes` must stay valid while the handler lives; `source`, when given,
  // is kept referenced for that purpose.
  CefByteReadHandler(const unsigned char* bytes, size_t size,
                     CefRefPtr<CefBaseRefCounted> source);

  size_t Read(void* ptr, size_t size, size_t n) override;
  int Seek(int64_t offset, int whence) override;
  int64_t Tell() override;
  int Eof() override;
  bool MayBlock() override { return false; }

 private:
  const unsigned char* bytes_;
  int64_t size_;
  int64_t offset_ = 0;
  CefRefPtr<CefBaseRefCounted> source_;
  std::mutex lock_;

  IMPLEMENT_REFCOUNTING(CefByteReadHandler);
};

#endif  // CEF_INCLUDE_WRAPPER_CEF_BYTE_READ_HANDLER_H_
