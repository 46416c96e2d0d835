// The program's folders for callers that must not let an exception pass: a
// Win32 or CEF callback, a destructor, a window's construction. Each is the
// file-system delegate's operation of the same name (which creates the
// folder), except that a folder that cannot be located or created gives ""
// after a diagnostic line that names it and says why.
#ifndef VX_PLATFORM_PROGRAM_FOLDERS_H_
#define VX_PLATFORM_PROGRAM_FOLDERS_H_

#include <string>

std::string UserDataDirectoryOrEmpty();
std::string UserDataPathOrEmpty(const std::string& name);
std::string CachePathOrEmpty(const std::string& name);

// The delegate's UserDataPath and SharedDataPath, except that a folder that
// cannot be made still gives its path (the data folder + "/" + name) after
// the same line: for a path that is stored, or handed to code whose reads
// and writes there fail on their own. When the per-user folder itself
// cannot be made the first gives "" (after a line saying so); the second
// then throws like the delegate.
std::string UserDataPathOrUnmade(const std::string& name);
std::string SharedDataPathOrUnmade(const std::string& name);

#endif  // VX_PLATFORM_PROGRAM_FOLDERS_H_
