// Owners of Win32 handles that close them when they go out of scope.
//
// VXWINScopedHandle holds a kernel handle (files, events, processes, threads,
// tokens) and closes it with CloseHandle; VXWINScopedFindHandle holds a
// FindFirstFileW search and closes it with FindClose;
// VXWINScopedChangeNotification holds a FindFirstChangeNotificationW watch
// and closes it with FindCloseChangeNotification. An exception between
// opening and closing so never leaves a file locked for the process's life.
//
// Each takes the value its opening call returns: both nullptr and
// INVALID_HANDLE_VALUE count as no handle (the calls fail with one or the
// other) and are never closed. Owners move but do not copy; a moved-from
// owner holds nothing. Get() gives the value as it was taken.
//
// Where the close's result matters (a write whose last bytes reach the disk
// only on close), Close() closes at once and reports it; the destructor
// closes silently, for the paths that already failed or only read.
#ifndef VX_PLATFORM_WIN_SCOPED_HANDLE_H_
#define VX_PLATFORM_WIN_SCOPED_HANDLE_H_

#include <windows.h>

template <typename Closer>
class VXWINScopedHandleOf {
 public:
  VXWINScopedHandleOf() = default;
  explicit VXWINScopedHandleOf(HANDLE handle) : m_handle(handle) {}
  ~VXWINScopedHandleOf() { Close(); }

  VXWINScopedHandleOf(VXWINScopedHandleOf&& other) noexcept : m_handle(other.Release()) {}
  VXWINScopedHandleOf& operator=(VXWINScopedHandleOf&& other) noexcept {
    if (this != &other) Reset(other.Release());
    return *this;
  }
  VXWINScopedHandleOf(const VXWINScopedHandleOf&) = delete;
  VXWINScopedHandleOf& operator=(const VXWINScopedHandleOf&) = delete;

  bool IsValid() const { return m_handle != nullptr && m_handle != INVALID_HANDLE_VALUE; }
  HANDLE Get() const { return m_handle; }

  // Closes the handle held, if any, and takes handle in its place.
  void Reset(HANDLE handle = nullptr) {
    Close();
    m_handle = handle;
  }

  // Gives the handle up without closing it; the owner then holds nothing.
  HANDLE Release() {
    const HANDLE handle = m_handle;
    m_handle = nullptr;
    return handle;
  }

  // Closes the handle held now. False when the close failed; true when it
  // succeeded or there was nothing to close. The owner holds nothing after.
  bool Close() {
    const HANDLE handle = Release();
    if (handle == nullptr || handle == INVALID_HANDLE_VALUE) return true;
    return Closer::Close(handle);
  }

 private:
  HANDLE m_handle = nullptr;
};

struct VXWINKernelHandleCloser {
  static bool Close(HANDLE handle) { return CloseHandle(handle) != 0; }
};
struct VXWINFindHandleCloser {
  static bool Close(HANDLE handle) { return FindClose(handle) != 0; }
};
struct VXWINChangeNotificationCloser {
  static bool Close(HANDLE handle) { return FindCloseChangeNotification(handle) != 0; }
};

using VXWINScopedHandle = VXWINScopedHandleOf<VXWINKernelHandleCloser>;
using VXWINScopedFindHandle = VXWINScopedHandleOf<VXWINFindHandleCloser>;
using VXWINScopedChangeNotification = VXWINScopedHandleOf<VXWINChangeNotificationCloser>;

#endif  // VX_PLATFORM_WIN_SCOPED_HANDLE_H_
