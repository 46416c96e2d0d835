// Starting programs from a test under Wine: build-machine paths as the
// program sees them, the environment it inherits, and its standard output.
//
// When the started program is the first to need the desktop, Wine starts
// its desktop process (explorer.exe) from it and hands that process the
// program's standard handles. The desktop process lives on while any process
// of the session is connected to it, the test included, so the pipe's write
// end never closes and a reader waiting for the pipe's end waits forever.
// Reading here stops instead once the program has ended and the pipe holds
// nothing more.
#ifndef VX_PLATFORM_CHILD_PROCESS_FOR_TESTS_H_
#define VX_PLATFORM_CHILD_PROCESS_FOR_TESTS_H_

#include <windows.h>

#include <atomic>
#include <functional>
#include <string>

#include "platform/encoding_utilities.h"
#include "platform/win_scoped_handle.h"

// A path of the build machine as Windows programs under Wine name it.
inline std::string BuildMachinePath(const std::string& path) {
  std::string windows = !path.empty() && path[0] == '/' ? "Z:" + path : path;
  for (char& c : windows) {
    if (c == '/') c = '\\';
  }
  return windows;
}

// Sets a variable that programs started from now on inherit; empty removes it.
inline void SetEnvironment(const char* name, const std::string& value) {
  SetEnvironmentVariableW(Utf8ToWide(name).c_str(),
                          value.empty() ? nullptr : Utf8ToWide(value).c_str());
}

class ChildOutputPipe {
 public:
  ChildOutputPipe() {
    static std::atomic<int> pipes(0);
    const std::wstring name = L"\\\\.\\pipe\\vx-test-output-" +
                              std::to_wstring(GetCurrentProcessId()) + L"-" +
                              std::to_wstring(++pipes);
    m_readEnd.Reset(CreateNamedPipeW(name.c_str(),
                                     PIPE_ACCESS_INBOUND | FILE_FLAG_OVERLAPPED |
                                         FILE_FLAG_FIRST_PIPE_INSTANCE,
                                     PIPE_TYPE_BYTE | PIPE_WAIT, 1, 4096, 4096, 0, nullptr));
    SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
    m_writeEnd.Reset(
        CreateFileW(name.c_str(), GENERIC_WRITE, 0, &inherit, OPEN_EXISTING, 0, nullptr));
    m_event.Reset(CreateEventW(nullptr, TRUE, FALSE, nullptr));
  }

  bool valid() const { return m_readEnd.IsValid() && m_writeEnd.IsValid() && m_event.IsValid(); }

  // The inheritable end for the program's STARTUPINFO.
  HANDLE WriteEnd() const { return m_writeEnd.Get(); }

  // Once the program is started (or failed to start), the test's copy of the
  // write end goes.
  void CloseWriteEnd() { m_writeEnd.Reset(); }

  // Hands each piece the program writes to `sink` until `process` has ended
  // and everything it wrote has been read, or every write end is closed.
  void ReadUntilExit(HANDLE process, const std::function<void(const char*, size_t)>& sink) {
    char buffer[4096];
    for (;;) {
      OVERLAPPED overlapped = {};
      overlapped.hEvent = m_event.Get();
      ResetEvent(m_event.Get());
      DWORD read = 0;
      if (!ReadFile(m_readEnd.Get(), buffer, sizeof buffer, &read, &overlapped)) {
        if (GetLastError() != ERROR_IO_PENDING) return;
        const HANDLE events[] = {m_event.Get(), process};
        if (WaitForMultipleObjects(2, events, FALSE, INFINITE) != WAIT_OBJECT_0) {
          CancelIo(m_readEnd.Get());
        }
        if (!GetOverlappedResult(m_readEnd.Get(), &overlapped, &read, TRUE)) {
          if (GetLastError() != ERROR_OPERATION_ABORTED) return;
          DrainAfterExit(buffer, sizeof buffer, sink);
          return;
        }
      }
      if (read > 0) sink(buffer, read);
    }
  }

 private:
  // What the ended program left in the pipe, without waiting for more.
  void DrainAfterExit(char* buffer, DWORD size,
                      const std::function<void(const char*, size_t)>& sink) {
    DWORD available = 0;
    while (PeekNamedPipe(m_readEnd.Get(), nullptr, 0, nullptr, &available, nullptr) &&
           available > 0) {
      OVERLAPPED overlapped = {};
      overlapped.hEvent = m_event.Get();
      ResetEvent(m_event.Get());
      DWORD read = 0;
      const DWORD wanted = available < size ? available : size;
      if (!ReadFile(m_readEnd.Get(), buffer, wanted, &read, &overlapped) &&
          (GetLastError() != ERROR_IO_PENDING ||
           !GetOverlappedResult(m_readEnd.Get(), &overlapped, &read, TRUE))) {
        return;
      }
      sink(buffer, read);
    }
  }

  VXWINScopedHandle m_readEnd;
  VXWINScopedHandle m_writeEnd;
  VXWINScopedHandle m_event;

  ChildOutputPipe(const ChildOutputPipe&) = delete;
  void operator=(const ChildOutputPipe&) = delete;
};

#endif  // VX_PLATFORM_CHILD_PROCESS_FOR_TESTS_H_
