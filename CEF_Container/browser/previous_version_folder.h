// The per-user data folder of the previous major version, which the first
// start of this version takes over.

#ifndef CEF_CONTAINER_BROWSER_PREVIOUS_VERSION_FOLDER_H_
#define CEF_CONTAINER_BROWSER_PREVIOUS_VERSION_FOLDER_H_

#include <string>

namespace vexatimeline {

// "Plinthwork/Vexa Timeline 3" in the local application-data folder, with
// "/" separators; empty when the system cannot name that folder.
std::string PreviousVersionFolder();

// Moves `old_folder` to `new_folder` when the old one is a folder and the new
// one is not; otherwise, or with either path empty, changes nothing. The
// move's result is not looked at.
void MovePreviousVersionFolder(const std::string& old_folder, const std::string& new_folder);

}  // namespace vexatimeline

#endif  // CEF_CONTAINER_BROWSER_PREVIOUS_VERSION_FOLDER_H_
