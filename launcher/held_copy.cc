#include "launcher/held_copy.h"

#include <windows.h>

#include "platform/encoding_utilities.h"

std::unique_ptr<HeldCopy> HeldCopy::Create(const std::string& source,
                                           const std::string& destination, unsigned long* error) {
  const std::wstring target = Utf8ToWide(destination);
  // The copy is held only once its writing handle is closed: the system
  // starts no program that is open for writing. Whatever another process
  // did to the file in between, every check reads the held bytes.
  if (!CopyFileW(Utf8ToWide(source).c_str(), target.c_str(), TRUE)) {
    *error = GetLastError();
    return nullptr;
  }
  const HANDLE file = CreateFileW(target.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    *error = GetLastError();
    return nullptr;
  }
  *error = ERROR_SUCCESS;
  return std::unique_ptr<HeldCopy>(new HeldCopy(destination, file));
}

bool HeldCopy::ReadBytes(std::string* bytes) const {
  LARGE_INTEGER size;
  const LARGE_INTEGER start = {};
  if (!GetFileSizeEx(m_file.Get(), &size) || size.QuadPart > 0x7FFFFFFF ||
      !SetFilePointerEx(m_file.Get(), start, nullptr, FILE_BEGIN)) {
    return false;
  }
  bytes->assign(static_cast<std::size_t>(size.QuadPart), '\0');
  std::size_t done = 0;
  while (done < bytes->size()) {
    DWORD read = 0;
    if (!ReadFile(m_file.Get(), &(*bytes)[done], static_cast<DWORD>(bytes->size() - done), &read,
                  nullptr) ||
        read == 0) {
      return false;
    }
    done += read;
  }
  return true;
}
