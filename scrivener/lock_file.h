// The lock file that Scrivener keeps in a project's "Files" folder while it
// has the project open, and the Scrivener application it names.
#ifndef VX_SCRIVENER_LOCK_FILE_H_
#define VX_SCRIVENER_LOCK_FILE_H_

#include <string>

#include "platform/xml_error.h"

// The folder of the project's binder file + "/Files/user.lock" (the binder
// file's own path + "/Files/user.lock" when it has no separator); empty when
// no binder file is found. Whether the file exists is for the caller to test.
std::string ScrivenerLockFilePath(const std::string& projectPath);

// The application path from the lock file: the text after "app_path=" on the
// first line where "\bapp_path=\b" matches (so the value starts with a
// letter, digit or "_"), not trimmed. Empty when the lock file is missing,
// unreadable, empty, has no such line, or cannot be read for any other
// reason. Only a project without a binder file sets error: code 14, "There is
// no valid Scrivener project at that path". The path comes from a file inside
// the project: a caller that starts it must check it first.
std::string ReadScrivenerAppPath(const std::string& projectPath, XmlError& error);

#endif  // VX_SCRIVENER_LOCK_FILE_H_
