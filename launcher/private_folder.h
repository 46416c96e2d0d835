// A fresh folder for the launcher's own copy of the installer, which the
// installer also gets as its current folder (and, when the launcher starts
// it without the shell, as its temporary folder). Made by a
// process at High integrity (the elevated role), it carries a High
// no-write-up label and only SYSTEM and the Administrators may open it: the
// installer runs with their rights, and the user needs nothing in it. Made
// by a lower process (the user role's fallback), the user, who then writes
// the copy, has full access too: no label above the process's own can be
// set, and the user's processes could act as that process anyway. The
// folder is held open, so it cannot be renamed or deleted, until the holder
// is destroyed.
#ifndef VX_LAUNCHER_PRIVATE_FOLDER_H_
#define VX_LAUNCHER_PRIVATE_FOLDER_H_

#include <memory>
#include <string>

#include "platform/win_scoped_handle.h"

class PrivateFolder {
 public:
  // A new, randomly named folder under the process's temporary folder with a
  // protected access list (nothing inherited). Null, with the system's error
  // code in *error, when it cannot be made or opened (a system that refuses
  // the label included: the folder is then not made without it); an
  // existing folder of the name is never reused.
  static std::unique_ptr<PrivateFolder> Create(unsigned long* error);

  // Lets the folder go, then removes it and everything in it.
  ~PrivateFolder();
  PrivateFolder(const PrivateFolder&) = delete;
  PrivateFolder& operator=(const PrivateFolder&) = delete;

  // UTF-8, "/" separators.
  const std::string& Path() const { return m_path; }

 private:
  PrivateFolder(std::string path, HANDLE folder) : m_path(std::move(path)), m_folder(folder) {}

  std::string m_path;
  VXWINScopedHandle m_folder;
};

#endif  // VX_LAUNCHER_PRIVATE_FOLDER_H_
