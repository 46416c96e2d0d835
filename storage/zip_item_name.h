// Checks on the names of archive items before anything is written for them:
// an archive comes from outside, and a crafted name must not reach a file
// outside the folder it is extracted into.
#ifndef VX_STORAGE_ZIP_ITEM_NAME_H_
#define VX_STORAGE_ZIP_ITEM_NAME_H_

#include <string>

// True when name is a relative path of plain components separated by "/" or
// "\\": not empty, no leading separator, no ":" anywhere, no empty or ".."
// component, no device name (see IsDeviceName) and no component ending in a
// dot or a space.
bool IsSafeZipItemName(const std::wstring& name);

// Makes folder + relative absolute into *full and returns true when the
// result lies strictly below the absolute form of folder.
bool ResolveBelowFolder(const std::wstring& folder, const std::wstring& relative,
                        std::wstring* full);

#endif  // VX_STORAGE_ZIP_ITEM_NAME_H_
