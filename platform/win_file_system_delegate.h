// The Windows file-system delegate: the Win32 file API, the shell's folder
// and path functions and std::filesystem. It keeps no state between calls.
#ifndef VX_PLATFORM_WIN_FILE_SYSTEM_DELEGATE_H_
#define VX_PLATFORM_WIN_FILE_SYSTEM_DELEGATE_H_

#include <string>
#include <vector>

#include "platform/file_system_delegate.h"

class VXWINFileSystemDelegate : public VXFileSystemDelegate {
 public:
  ~VXWINFileSystemDelegate() override;

  std::vector<std::string> ListDirectory(const std::string& folder,
                                         const std::vector<std::string>& extensions,
                                         bool recursive) override;
  std::vector<std::string> ListDirectoryMatching(const std::string& folder,
                                                 const std::string& pattern,
                                                 bool recursive) override;
  bool CopyFile(const std::string& source, const std::string& target) override;
  bool MoveItem(const std::string& source, const std::string& target) override;
  bool CopyDirectory(const std::string& source, const std::string& target) override;
  // Below a machine-wide data folder that the process holds
  // (platform/shared_folder_access.h): DeleteBelowHeldFolders.
  bool RemoveItem(const std::string& path) override;
  bool RemoveDirectoryRecursively(const std::string& path) override;
  bool Exists(const std::string& path) override;
  bool IsDirectory(const std::string& path) override;
  std::string ExecutablePath() override;
  // LocalAppData + "/Vexa Timeline" and CommonAppData + "/Vexa Timeline".
  std::string UserDataDirectory() override;
  std::string UserDataPath(const std::string& name) override;
  // UserDataPath("Cache").
  std::string CacheDirectory() override;
  std::string CachePath(const std::string& name) override;
  // A process that holds the machine-wide data folder
  // (platform/shared_folder_access.h) gets these named, not created.
  std::string SharedDataDirectory() override;
  std::string SharedDataPath(const std::string& name) override;
  bool CreateDirectories(const std::string& path) override;
  std::uint32_t LastWriteTime(const std::string& path) override;
  std::string Extension(const std::string& path) override;
  std::string FileName(const std::string& path) override;
  std::string ParentDirectory(const std::string& path) override;
  std::string BaseName(const std::string& path) override;
  std::string RelativePath(const std::string& folder, const std::string& path) override;
  std::string AbsolutePath(const std::string& folder, const std::string& relative) override;
  std::string CurrentPath() override;
  std::ofstream OpenOutputStream(const std::string& path) override;
  std::unique_ptr<std::istream> OpenInputStream(const std::string& path) override;
  bool FilesEqual(const std::string& a, const std::string& b) override;
  bool ReservedFalseA() override;
  bool ZipItems(const std::vector<std::string>& items, const std::string& zipPath) override;
  bool UnzipArchive(const std::string& zipPath, const std::string& folder) override;
  bool ReservedFalseB() override;
  // Through the download service (platform/download_service.h). Without one
  // nothing starts: every identifier is empty and completion gets false.
  std::vector<std::string> DownloadFiles(std::vector<VXDownloadRequest> requests,
                                         std::function<void(bool)> completion) override;
  void CancelDownloads(const std::vector<std::string>& requestIdentifiers) override;
  // "http://local/".
  std::string LocalFileUrlPrefix() override;
};

// The per-user folder of UserDataDirectory, computed the same way but not
// created; empty when the shell cannot name the local application-data
// folder.
std::string DefaultUserDataDirectory();

// The zero-terminated UTF-16 text as UTF-8 in *out, up to its first zero
// byte. False, with *out unchanged, when it cannot be converted.
bool WideToUtf8Checked(const wchar_t* wide, std::string* out);

#endif  // VX_PLATFORM_WIN_FILE_SYSTEM_DELEGATE_H_
