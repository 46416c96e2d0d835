/*
 * Reads a file through a Win32 handle opened with every sharing mode and exposes it as a
 * std::istream whose read buffer owns the handle. underflow refills a 64 KiB array, and xsgetn
 * copies buffered bytes and sends large requests straight to the caller. seekoff maps stream
 * offsets onto the file pointer, which sits at the end of the buffered bytes, then empties the
 * buffer.
 */
#include "platform/win_file_input_stream.h"

#include <algorithm>
#include <cstring>

#include "platform/encoding_utilities.h"

namespace {

HANDLE OpenForSharedReading(const std::string& path) {
  std::wstring wide = Utf8ToWide(path);
  std::replace(wide.begin(), wide.end(), L'/', L'\\');
  return CreateFileW(wide.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                     nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
}

}  // namespace

VXWINFileReadBuffer::VXWINFileReadBuffer(HANDLE file) : _file(file) {
  setg(_buffer, _buffer, _buffer);
}

DWORD VXWINFileReadBuffer::ReadAtPointer(char* out, DWORD size) {
  DWORD read = 0;
  // End of file and a failed ReadFile both give 0, which underflow and xsgetn treat as end of
  // stream.
  if (!_file.IsValid() || !ReadFile(_file.Get(), out, size, &read, nullptr)) return 0;
  return read;
}

VXWINFileReadBuffer::int_type VXWINFileReadBuffer::underflow() {
  if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
  const DWORD read = ReadAtPointer(_buffer, sizeof _buffer);
  setg(_buffer, _buffer, _buffer + read);
  return read == 0 ? traits_type::eof() : traits_type::to_int_type(*gptr());
}

std::streamsize VXWINFileReadBuffer::xsgetn(char* out, std::streamsize count) {
  std::streamsize done = std::min<std::streamsize>(count, egptr() - gptr());
  std::memcpy(out, gptr(), static_cast<size_t>(done));
  gbump(static_cast<int>(done));
  // Large reads go straight into the caller's memory.
  while (count - done >= static_cast<std::streamsize>(sizeof _buffer)) {
    // Capped at 1 GiB per call so the chunk fits a DWORD; with 100 bytes buffered and count
    // 200000, the buffer gives 100 and 199900 are read directly.
    const DWORD chunk = static_cast<DWORD>(std::min<std::streamsize>(count - done, 1 << 30));
    const DWORD read = ReadAtPointer(out + done, chunk);
    if (read == 0) return done;
    done += read;
  }
  // The tail smaller than the buffer goes through underflow, which refills the array and stops the
  // loop at end of file.
  while (done < count && underflow() != traits_type::eof()) {
    const std::streamsize part = std::min<std::streamsize>(count - done, egptr() - gptr());
    std::memcpy(out + done, gptr(), static_cast<size_t>(part));
    gbump(static_cast<int>(part));
    done += part;
  }
  return done;
}

VXWINFileReadBuffer::pos_type VXWINFileReadBuffer::seekoff(off_type offset,
                                                           std::ios_base::seekdir direction,
                                                           std::ios_base::openmode which) {
  const pos_type failed = pos_type(off_type(-1));
  if (!(which & std::ios_base::in) || !_file.IsValid()) return failed;
  // The file pointer stands at the end of what is buffered.
  const off_type buffered = egptr() - gptr();
  LARGE_INTEGER distance;
  LARGE_INTEGER position;
  if (direction == std::ios_base::cur && offset == 0) {
    distance.QuadPart = 0;
    if (!SetFilePointerEx(_file.Get(), distance, &position, FILE_CURRENT)) return failed;
    // Tell: after one 65536-byte refill with 10 bytes consumed, the pointer is 65536, 65526 are
    // buffered, and the result is 10.
    return pos_type(position.QuadPart - buffered);
  }
  DWORD method = FILE_BEGIN;
  distance.QuadPart = offset;
  if (direction == std::ios_base::cur) {
    method = FILE_CURRENT;
    // A relative seek counts from the reader's position, not the file pointer: offset 5 in that
    // case moves the pointer by 5 - 65526, to 15.
    distance.QuadPart -= buffered;
  } else if (direction == std::ios_base::end) {
    method = FILE_END;
  }
  if (!SetFilePointerEx(_file.Get(), distance, &position, method)) return failed;
  // The buffer is emptied only after a successful move, so a failed seek keeps the bytes still to
  // be read.
  setg(_buffer, _buffer, _buffer);
  return pos_type(position.QuadPart);
}

VXWINFileReadBuffer::pos_type VXWINFileReadBuffer::seekpos(pos_type position,
                                                           std::ios_base::openmode which) {
  return seekoff(off_type(position), std::ios_base::beg, which);
}

VXWINFileInputStream::VXWINFileInputStream(const std::string& path)
    : std::istream(nullptr), _buffer(OpenForSharedReading(path)) {
  // Attached here, not through the base constructor, because the member is built after the base;
  // rdbuf clears the state, so the failbit must be set after it.
  rdbuf(&_buffer);
  if (!_buffer.IsOpen()) setstate(std::ios_base::failbit);
}
