#include "platform/file_replace.h"

#include <windows.h>

#include <algorithm>
#include <atomic>
#include <cwchar>
#include <vector>

#include "platform/diagnostics.h"
#include "platform/encoding_utilities.h"
#include "platform/win_file_identity.h"
#include "platform/win_scoped_handle.h"

namespace {

std::wstring WindowsPath(const std::string& path) {
  std::wstring wide = Utf8ToWide(path);
  std::replace(wide.begin(), wide.end(), L'/', L'\\');
  return wide;
}

// The folder part with its separator, so that "C:\x" gives "C:\" and not the
// current folder of drive C; ".\" for a bare file name.
std::wstring FolderOf(const std::wstring& path) {
  const std::size_t separator = path.find_last_of(L'\\');
  return separator == std::wstring::npos ? L".\\" : path.substr(0, separator + 1);
}

bool IsFolder(const std::wstring& path) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// Creates the empty temporary file that will take target's place, open for
// writing: "vx~XXXX.tmp" under the first free number, counting on from one
// that differs between calls as GetTempFileNameW does. Unlike that call it
// takes folders of any length, failing cleanly where the system refuses the
// path.
HANDLE CreateTemporaryBeside(const std::wstring& target, std::wstring* temporary) {
  if (IsFolder(target)) return INVALID_HANDLE_VALUE;
  static std::atomic<unsigned> counter{GetTickCount()};
  const unsigned start = counter.fetch_add(1);
  const std::wstring folder = FolderOf(target);
  for (unsigned attempt = 0; attempt < 0x10000; ++attempt) {
    wchar_t name[16];
    swprintf(name, 16, L"vx~%04X.tmp", (start + attempt) & 0xFFFF);
    *temporary = folder + name;
    HANDLE file = CreateFileW(temporary->c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file != INVALID_HANDLE_VALUE) return file;
    const DWORD error = GetLastError();
    if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) break;
  }
  temporary->clear();
  return INVALID_HANDLE_VALUE;
}

bool WriteAll(HANDLE file, const void* data, std::size_t size) {
  const char* bytes = static_cast<const char*>(data);
  while (size > 0) {
    const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(size, 1u << 30));
    DWORD written = 0;
    if (!WriteFile(file, bytes, chunk, &written, nullptr) || written == 0) return false;
    bytes += written;
    size -= written;
  }
  return true;
}

// Whether another program holds target open without letting it be deleted,
// which ReplaceFileW needs. Wine's ReplaceFileW leaves an empty "rf*.tmp"
// of its own beside a target it fails to replace, so it is only called once
// this says the target is free.
bool HeldWithoutSharing(const std::wstring& target) {
  const VXWINScopedHandle probe(CreateFileW(target.c_str(), DELETE,
                                           FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                           OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  return !probe.IsValid() && GetLastError() == ERROR_SHARING_VIOLATION;
}

// One attempt; *error is the failure's code, 0 on success.
bool TryPutInPlace(const std::wstring& temporary, const std::wstring& target, DWORD* error) {
  *error = 0;
  if (GetFileAttributesW(target.c_str()) != INVALID_FILE_ATTRIBUTES) {
    if (HeldWithoutSharing(target)) {
      *error = ERROR_SHARING_VIOLATION;
      return false;
    }
    if (ReplaceFileW(target.c_str(), temporary.c_str(), nullptr, REPLACEFILE_IGNORE_MERGE_ERRORS,
                     nullptr, nullptr)) {
      return true;
    }
    // Either the target went away meanwhile or it was already moved aside;
    // in both cases its name is free for the new file.
    *error = GetLastError();
    if (*error != ERROR_FILE_NOT_FOUND && *error != ERROR_UNABLE_TO_MOVE_REPLACEMENT_2) return false;
  }
  if (!MoveFileExW(temporary.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    *error = GetLastError();
    return false;
  }
  *error = 0;
  return true;
}

bool PutInPlace(const std::wstring& temporary, const std::wstring& target) {
  // Wine's ReplaceFileW would put the file in place of a folder.
  if (IsFolder(target)) return false;
  // Another program (a virus scanner, an indexer) may hold the target open
  // without sharing it for a moment: wait a little for it, about a second.
  const int kAttempts = 8;
  const DWORD kPauseMs = 125;
  DWORD error = 0;
  for (int attempt = 1;; ++attempt) {
    if (TryPutInPlace(temporary, target, &error)) return true;
    if ((error != ERROR_SHARING_VIOLATION && error != ERROR_LOCK_VIOLATION) || attempt == kAttempts) break;
    Sleep(kPauseMs);
  }
  LogWin32Error("Replacing " + WideToUtf8(target), error);
  return false;
}

}  // namespace

bool ReplaceFileContents(const std::string& path,
                         const std::function<bool(const FileContentSink&)>& produce) {
  const std::wstring target = WindowsPath(path);
  std::wstring temporary;
  VXWINScopedHandle file(CreateTemporaryBeside(target, &temporary));
  if (!file.IsValid()) return false;
  bool writeFailed = false;
  const FileContentSink sink = [&file, &writeFailed](const void* data, std::size_t size) {
    if (!WriteAll(file.Get(), data, size)) writeFailed = true;
    return !writeFailed;
  };
  bool ok = false;
  try {
    ok = produce(sink) && !writeFailed && FlushFileBuffers(file.Get());
  } catch (...) {
    // A producer that throws abandons the replacement as one that fails.
    file.Close();
    DeleteFileW(temporary.c_str());
    throw;
  }
  // The close is the write's last step: its failure fails the replacement.
  ok = file.Close() && ok;
  ok = ok && PutInPlace(temporary, target);
  if (!ok) DeleteFileW(temporary.c_str());
  return ok;
}

std::string CreateReplacementFile(const std::string& path) {
  std::wstring temporary;
  VXWINScopedHandle file(CreateTemporaryBeside(WindowsPath(path), &temporary));
  if (!file.IsValid()) return std::string();
  if (!file.Close()) {
    DeleteFileW(temporary.c_str());
    return std::string();
  }
  return WideToUtf8(temporary);
}

bool PutReplacementInPlace(const std::string& temporary, const std::string& path) {
  const std::wstring from = WindowsPath(temporary);
  // The writer closed the file; its contents reach the disk before the name does.
  VXWINScopedHandle file(CreateFileW(from.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                     FILE_ATTRIBUTE_NORMAL, nullptr));
  bool ok = file.IsValid();
  if (ok) {
    ok = FlushFileBuffers(file.Get()) != 0;
    ok = file.Close() && ok;
  }
  ok = ok && PutInPlace(from, WindowsPath(path));
  if (!ok) DeleteFileW(from.c_str());
  return ok;
}

void DiscardReplacementFile(const std::string& temporary) {
  DeleteFileW(WindowsPath(temporary).c_str());
}

bool ReplaceFileWithBytes(const std::string& path, const void* data, std::size_t size) {
  return ReplaceFileContents(path, [data, size](const FileContentSink& sink) { return sink(data, size); });
}

bool ReplaceFileWithCopy(const std::string& source, const std::string& target) {
  const std::wstring from = WindowsPath(source);
  if (SameFileSystemItem(from, WindowsPath(target)).value_or(false)) return false;
  // Shared as the delegate's input streams are: copying never keeps the
  // source from being replaced meanwhile.
  const VXWINScopedHandle input(CreateFileW(from.c_str(), GENERIC_READ,
                                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                            nullptr, OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
  if (!input.IsValid()) return false;
  return ReplaceFileContents(target, [&input](const FileContentSink& sink) {
    std::vector<char> buffer(1 << 20);
    for (;;) {
      DWORD read = 0;
      if (!ReadFile(input.Get(), buffer.data(), static_cast<DWORD>(buffer.size()), &read, nullptr)) {
        return false;
      }
      if (read == 0) return true;
      if (!sink(buffer.data(), read)) return false;
    }
  });
}
