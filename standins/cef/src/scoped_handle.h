// Owns one Win32 kernel handle and closes it when it goes. Null and
// INVALID_HANDLE_VALUE both count as no handle.

#ifndef STANDINS_CEF_SRC_SCOPED_HANDLE_H_
#define STANDINS_CEF_SRC_SCOPED_HANDLE_H_

#include <windows.h>

namespace cefstandin {

class ScopedHandle {
 public:
  ScopedHandle() = default;
  explicit ScopedHandle(HANDLE handle) : handle_(handle) {}
  ScopedHandle(ScopedHandle&& other) noexcept : handle_(other.Release()) {}
  ScopedHandle& operator=(ScopedHandle&& other) noexcept {
    Reset(other.Release());
    return *this;
  }
  ~ScopedHandle() { Reset(); }

  ScopedHandle(const ScopedHandle&) = delete;
  ScopedHandle& operator=(const ScopedHandle&) = delete;

  bool IsValid() const { return handle_ != nullptr && handle_ != INVALID_HANDLE_VALUE; }
  HANDLE Get() const { return handle_; }
  // For calls that hand out a handle: HANDLE h; CreateX(&h) -> Receive().
  HANDLE* Receive() {
    Reset();
    return &handle_;
  }
  // Gives the handle up without closing it.
  HANDLE Release() {
    HANDLE handle = handle_;
    handle_ = nullptr;
    return handle;
  }
  void Reset(HANDLE handle = nullptr) {
    if (IsValid()) CloseHandle(handle_);
    handle_ = handle;
  }

 private:
  HANDLE handle_ = nullptr;
};

}  // namespace cefstandin

#endif  // STANDINS_CEF_SRC_SCOPED_HANDLE_H_
