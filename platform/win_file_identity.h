// Identity of files and folders on Windows.
#ifndef VX_PLATFORM_WIN_FILE_IDENTITY_H_
#define VX_PLATFORM_WIN_FILE_IDENTITY_H_

#include <optional>
#include <string>

// Whether two paths name the same file or folder (the same volume and file
// index, so hard links and other spellings count as the same). Empty when
// either cannot be opened, a missing path included.
std::optional<bool> SameFileSystemItem(const std::wstring& a, const std::wstring& b);

#endif  // VX_PLATFORM_WIN_FILE_IDENTITY_H_
