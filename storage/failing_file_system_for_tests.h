// A file-system delegate for tests that fails chosen operations on chosen
// paths and otherwise does what the Windows delegate does, with the data
// folders of the delegate it replaces. While one exists it is the
// process-wide delegate.
#ifndef STORAGE_FAILING_FILE_SYSTEM_FOR_TESTS_H_
#define STORAGE_FAILING_FILE_SYSTEM_FOR_TESTS_H_

#include <fstream>
#include <functional>
#include <stdexcept>
#include <string>

#include "platform/text_utilities.h"
#include "platform/win_file_system_delegate.h"

class FailingFileSystem : public VXWINFileSystemDelegate {
 public:
  using PathTest = std::function<bool(const std::string& path)>;

  FailingFileSystem() : m_previous(g_fileSystem) { g_fileSystem = this; }
  ~FailingFileSystem() override { g_fileSystem = m_previous; }
  FailingFileSystem(const FailingFileSystem&) = delete;
  FailingFileSystem& operator=(const FailingFileSystem&) = delete;

  // Paths for which the operation fails.
  PathTest failOutputStream = [](const std::string&) { return false; };
  PathTest failMoveTarget = [](const std::string&) { return false; };
  PathTest failWriteTextFile = [](const std::string&) { return false; };
  // Paths whose existence test throws, as a broken file system may.
  PathTest throwOnExists = [](const std::string&) { return false; };

  static PathTest Containing(const std::string& part) {
    return [part](const std::string& path) { return NormalizeSlashes(path).find(part) != std::string::npos; };
  }
  static PathTest Always() {
    return [](const std::string&) { return true; };
  }

  std::ofstream OpenOutputStream(const std::string& path) override {
    if (!failOutputStream(path)) return VXWINFileSystemDelegate::OpenOutputStream(path);
    std::ofstream failed;
    failed.setstate(std::ios::failbit);
    return failed;
  }
  bool MoveItem(const std::string& source, const std::string& target) override {
    return !failMoveTarget(target) && VXWINFileSystemDelegate::MoveItem(source, target);
  }
  bool WriteTextFile(const std::string& path, const std::string& text) override {
    return !failWriteTextFile(path) && VXWINFileSystemDelegate::WriteTextFile(path, text);
  }
  bool Exists(const std::string& path) override {
    if (throwOnExists(path)) throw std::runtime_error("cannot test " + path);
    return VXWINFileSystemDelegate::Exists(path);
  }
  std::string UserDataDirectory() override { return m_previous->UserDataDirectory(); }
  std::string UserDataPath(const std::string& name) override { return m_previous->UserDataPath(name); }
  std::string SharedDataDirectory() override { return m_previous->SharedDataDirectory(); }
  std::string SharedDataPath(const std::string& name) override { return m_previous->SharedDataPath(name); }

 private:
  VXFileSystemDelegate* m_previous;
};

#endif  // STORAGE_FAILING_FILE_SYSTEM_FOR_TESTS_H_
