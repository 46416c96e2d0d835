// Access to the machine-wide data folder from a program with more rights
// than the user who owns it. The first user to run VexaTimeline makes
// "Vexa Timeline" under the common application-data folder, and owns it and
// everything below it: that user can turn any folder or file there into a
// link to somewhere else (a junction, a mount point into the object manager,
// a second hard link) and pick the moment of the swap. A process that holds
// the folder (the elevated install launcher) therefore makes no folder there
// and reaches each file through folders it has opened and keeps open.
#ifndef VX_PLATFORM_SHARED_FOLDER_ACCESS_H_
#define VX_PLATFORM_SHARED_FOLDER_ACCESS_H_

#include <string>

// Switches the process, for the rest of its life, to held access to the
// machine-wide data folder: the file-system delegate's SharedDataDirectory
// and SharedDataPath then only name folders and create none, and
// AppendToPlainFile and the delegate's RemoveItem reach a path below that
// folder as AppendBelowHeldFolders and DeleteBelowHeldFolders do. Called
// once, before the folder is touched and before other threads start.
void HoldSharedDataFolder();
bool SharedDataFolderHeld();

// g_fileSystem->SharedDataDirectory() when the process holds it and path
// (UTF-8, "/" or "\\") lies below it, letters in any case; empty otherwise.
std::string HeldFolderAbove(const std::string& path);

// Appends bytes to the file at path (UTF-8, "/" or "\\"), which lies below
// the folder top, in one write at the end of the file as it is then; the
// file is created when missing, a folder never. top and each folder below it
// down to the file's own are opened in turn and stay open, without delete
// sharing, until the write is done, so that none of them can be renamed,
// moved or deleted meanwhile; no link is followed. Nothing is written, and
// the answer is false, when path does not lie below top or a name below top
// is ".", ".." or a stream's (holds ":"); when top, one of those folders or
// the file is missing, is a reparse point, or has another final path than
// the one named (compared without regard to case, separators, "\\?\" or
// short names); when the file is a folder or has more than one hard link.
// Any thread.
bool AppendBelowHeldFolders(const std::string& top, const std::string& path,
                            const std::string& bytes);

// Deletes the file at path, below top, through the handle on which the
// checks of AppendBelowHeldFolders were made, so that what is deleted is what
// was checked. A file with other hard links loses only this name, and is
// deleted; a folder is not. False when refused or not deleted.
bool DeleteBelowHeldFolders(const std::string& top, const std::string& path);

#endif  // VX_PLATFORM_SHARED_FOLDER_ACCESS_H_
