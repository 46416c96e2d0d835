/*
 * Wraps the Win32 calls ReadFile, WriteFile, SetFilePointerEx and GetFileSizeEx so that callers
 * get a plain flag or count. Each read or write is one call, so the exact forms treat a short
 * transfer as a failure. ZipReadSome passes the count through and returns -1 for a failed call.
 */
#include "storage/zip_file_io.h"

bool ZipWriteAll(HANDLE file, const void* data, DWORD size, DWORD* written) {
  DWORD done = 0;
  const BOOL ok = WriteFile(file, data, size, &done, nullptr);
  if (written) *written = done;
  return ok && done == size;
}

bool ZipReadExactly(HANDLE file, void* data, DWORD size) {
  return ZipReadSome(file, data, size) == static_cast<long>(size);
}

long ZipReadSome(HANDLE file, void* data, DWORD size) {
  DWORD done = 0;
  if (!ReadFile(file, data, size, &done, nullptr)) return -1;
  return static_cast<long>(done);
}

bool ZipSeek(HANDLE file, std::uint64_t position) {
  LARGE_INTEGER to;
  to.QuadPart = static_cast<LONGLONG>(position);
  return SetFilePointerEx(file, to, nullptr, FILE_BEGIN) != 0;
}

bool ZipTell(HANDLE file, std::uint64_t* position) {
  LARGE_INTEGER zero{};
  LARGE_INTEGER at{};
  // Moving by zero from the current position reads the pointer without changing it.
  if (!SetFilePointerEx(file, zero, &at, FILE_CURRENT)) return false;
  *position = static_cast<std::uint64_t>(at.QuadPart);
  return true;
}

bool ZipFileLength(HANDLE file, std::uint64_t* length) {
  LARGE_INTEGER size{};
  if (!GetFileSizeEx(file, &size)) return false;
  *length = static_cast<std::uint64_t>(size.QuadPart);
  return true;
}
