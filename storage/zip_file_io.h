// Whole-block reads, writes and seeks on Win32 file handles for the zip
// component, which needs to tell a short transfer from a complete one.
#ifndef VX_STORAGE_ZIP_FILE_IO_H_
#define VX_STORAGE_ZIP_FILE_IO_H_

#include <windows.h>

#include <cstdint>

// True when all size bytes were written; *written (optional) gets the count
// that reached the file either way.
bool ZipWriteAll(HANDLE file, const void* data, DWORD size, DWORD* written = nullptr);
// True when exactly size bytes were read.
bool ZipReadExactly(HANDLE file, void* data, DWORD size);
// Bytes read, 0 at the end of the file, -1 on a failed read.
long ZipReadSome(HANDLE file, void* data, DWORD size);
bool ZipSeek(HANDLE file, std::uint64_t position);
// Current position, or false when it cannot be read.
bool ZipTell(HANDLE file, std::uint64_t* position);
// Size in bytes, or false when it cannot be read.
bool ZipFileLength(HANDLE file, std::uint64_t* length);

#endif  // VX_STORAGE_ZIP_FILE_IO_H_
