// Names from outside the program (documents from other people, the web
// application, a backup index in a user-chosen folder) that become parts of
// paths. Each check keeps a name inside the folder it is joined to.
#ifndef STORAGE_SAFE_FILE_NAMES_H_
#define STORAGE_SAFE_FILE_NAMES_H_

#include <string>

// True for a name that stays inside the folder it is joined to: not empty,
// not "." or "..", without "/", "\\", ":" or control characters.
bool IsPlainFileName(const std::string& name);

// The name as one harmless path component: "\\ / : * ? \" < > |" and control
// characters become "_", trailing dots and spaces are dropped, and an empty
// name or a device name (platform/device_names.h) gets a leading "_". Other names stay as they are.
std::string SafeFileName(const std::string& name);

#endif  // STORAGE_SAFE_FILE_NAMES_H_
