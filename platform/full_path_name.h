// The system's absolute form of a path, and how it compares file names.
#ifndef VX_PLATFORM_FULL_PATH_NAME_H_
#define VX_PLATFORM_FULL_PATH_NAME_H_

#include <string>

// GetFullPathNameW of path: made absolute against the current folder, "/"
// turned into "\\", "." and ".." parts dropped. Nothing on disk is read.
// False, with *full unspecified, when the system gives no such path.
bool FullPathName(const std::wstring& path, std::wstring* full);

// True when a and b are the same text as Windows compares file names:
// ordinally, without regard to case. Separators are compared as they stand.
bool SameFileNameText(const std::wstring& a, const std::wstring& b);

#endif  // VX_PLATFORM_FULL_PATH_NAME_H_
