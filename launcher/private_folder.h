// A fresh folder that only SYSTEM, the Administrators and the creating user
// may open, for the elevated role's own copy of the installer: once the copy
// is inside, no other user can change it between its check and its run.
#ifndef VX_LAUNCHER_PRIVATE_FOLDER_H_
#define VX_LAUNCHER_PRIVATE_FOLDER_H_

#include <memory>
#include <string>

class PrivateFolder {
 public:
  // A new, randomly named folder under the process's temporary folder with a
  // protected access list (nothing inherited). Null, with the system's error
  // code in *error, when it cannot be made; an existing folder of the name
  // is never reused.
  static std::unique_ptr<PrivateFolder> Create(unsigned long* error);

  // Removes the folder and everything in it.
  ~PrivateFolder();
  PrivateFolder(const PrivateFolder&) = delete;
  PrivateFolder& operator=(const PrivateFolder&) = delete;

  // UTF-8, "/" separators.
  const std::string& Path() const { return m_path; }

 private:
  explicit PrivateFolder(std::string path) : m_path(std::move(path)) {}

  std::string m_path;
};

#endif  // VX_LAUNCHER_PRIVATE_FOLDER_H_
