// Appending to a file in a folder that other users can write to, such as the
// machine-wide "Logs" and "AutoUpdate" folders, where a program with more
// rights than those users must not be led to write into another file.
#ifndef VX_PLATFORM_PLAIN_FILE_APPEND_H_
#define VX_PLATFORM_PLAIN_FILE_APPEND_H_

#include <string>

// Appends bytes to the file at path (UTF-8, "/" or "\\"), creating it when
// missing, in one write at the end of the file as it is then. Nothing is
// written, and the answer is false, when the folder that holds the file or
// the file itself is a reparse point (a symbolic link, junction or mount
// point), when the file is a folder, or when it has more than one hard link.
// Links are not followed, and the checks are made on the opened handles: the
// folder stays open, and cannot be renamed or deleted, until the write is
// done. A process that holds the machine-wide data folder appends below it
// as AppendBelowHeldFolders does (platform/shared_folder_access.h), which
// checks every folder from there down. Any thread.
bool AppendToPlainFile(const std::string& path, const std::string& bytes);

#endif  // VX_PLATFORM_PLAIN_FILE_APPEND_H_
