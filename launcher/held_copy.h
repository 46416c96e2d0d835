// A copy of a file that nobody can change while the launcher checks and
// starts it. The copy is opened for reading, with read sharing only, as soon
// as it is written and stays open until the holder is destroyed: no process
// can then open it for writing, delete it, rename it or replace it, and on
// Windows no folder above it can be renamed either, so its path names the
// bytes that were checked until the program has started.
#ifndef VX_LAUNCHER_HELD_COPY_H_
#define VX_LAUNCHER_HELD_COPY_H_

#include <memory>
#include <string>

#include "platform/win_scoped_handle.h"

class HeldCopy {
 public:
  // Copies source to destination (UTF-8), which must not exist yet, and
  // holds the copy. Null, with the system's error code in *error, when
  // either step fails.
  static std::unique_ptr<HeldCopy> Create(const std::string& source,
                                          const std::string& destination, unsigned long* error);

  HeldCopy(const HeldCopy&) = delete;
  HeldCopy& operator=(const HeldCopy&) = delete;

  // UTF-8, as given to Create.
  const std::string& Path() const { return m_path; }

  // The copy's whole content, read through the held handle. False when it
  // cannot be read.
  bool ReadBytes(std::string* bytes) const;

 private:
  HeldCopy(std::string path, HANDLE file) : m_path(std::move(path)), m_file(file) {}

  std::string m_path;
  VXWINScopedHandle m_file;
};

#endif  // VX_LAUNCHER_HELD_COPY_H_
