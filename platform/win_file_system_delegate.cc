/*
 * Implements the Windows file-system delegate and installs one instance as g_fileSystem. Folder
 * queries resolve a shell folder, append the program's folder name and create each level on the
 * way down, so a data, cache or shared path exists once returned. When SharedDataFolderHeld
 * reports true, shared paths are only named. Path pieces go to the text utilities, streams to
 * std::filesystem and the Win32 reader, and paths cross to the wide API as UTF-16.
 */
#include "platform/win_file_system_delegate.h"

#include <shlobj.h>
#include <shlwapi.h>
#include <windows.h>

#include <filesystem>
#include <system_error>

#include "platform/encoding_utilities.h"
#include "platform/shared_folder_access.h"
#include "platform/text_utilities.h"
#include "platform/win_file_input_stream.h"

namespace fs = std::filesystem;

VXFileSystemDelegate* g_fileSystem = new VXWINFileSystemDelegate();

namespace {

// The shell folder csidl + "/Vexa Timeline"; empty when the shell cannot name
// it, so that nothing is ever built on an undefined buffer.
std::string ProgramFolderBelow(int csidl) {
  wchar_t buffer[MAX_PATH] = {};
  if (FAILED(SHGetFolderPathW(nullptr, csidl, nullptr, SHGFP_TYPE_CURRENT, buffer))) {
    return std::string();
  }
  PathAppendW(buffer, L"Vexa Timeline");
  return NormalizeSlashes(WideToUtf8(buffer));
}

std::string LocatedProgramFolder(int csidl) {
  const std::string folder = ProgramFolderBelow(csidl);
  // Callers that need the folder get an exception instead of an empty string that later paths
  // would be built on.
  if (folder.empty()) {
    throw fs::filesystem_error("cannot locate the program's folder",
                               std::make_error_code(std::errc::no_such_file_or_directory));
  }
  return folder;
}

std::string CreatedProgramFolder(VXFileSystemDelegate* delegate, int csidl) {
  const std::string folder = LocatedProgramFolder(csidl);
  delegate->CreateDirectories(folder);
  return folder;
}

std::string CreatedSubfolder(VXFileSystemDelegate* delegate, const std::string& parent,
                             const std::string& name) {
  const std::string folder = parent + "/" + name;
  delegate->CreateDirectories(folder);
  return folder;
}

}  // namespace

std::string DefaultUserDataDirectory() {
  return ProgramFolderBelow(CSIDL_LOCAL_APPDATA);
}

bool WideToUtf8Checked(const wchar_t* wide, std::string* out) {
  const int size = WideCharToMultiByte(CP_UTF8, 0, wide, -1, nullptr, 0, nullptr, nullptr);
  // The first call only measures, and the size it returns counts the terminating zero.
  if (size <= 0) return false;
  std::string converted(static_cast<std::size_t>(size), '\0');
  if (WideCharToMultiByte(CP_UTF8, 0, wide, -1, &converted[0], size, nullptr, nullptr) <= 0) {
    return false;
  }
  // Drops the terminator that size included; out is written only after both calls succeed.
  converted.resize(converted.find('\0'));
  *out = converted;
  return true;
}

VXWINFileSystemDelegate::~VXWINFileSystemDelegate() = default;

std::string VXWINFileSystemDelegate::ExecutablePath() {
  // Grows the buffer until the name fits: a cut path would name nothing.
  std::wstring buffer(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = GetModuleFileNameW(GetModuleHandleW(nullptr), &buffer[0],
                                            static_cast<DWORD>(buffer.size()));
    // A result equal to the buffer size means the name was cut; a 0 from a failed call also passes
    // this test and yields an empty string.
    if (length < buffer.size()) {
      buffer.resize(length);
      return NormalizeSlashes(WideToUtf8(buffer));
    }
    buffer.resize(buffer.size() * 2);
  }
}

std::string VXWINFileSystemDelegate::UserDataDirectory() {
  return CreatedProgramFolder(this, CSIDL_LOCAL_APPDATA);
}

std::string VXWINFileSystemDelegate::UserDataPath(const std::string& name) {
  return CreatedSubfolder(this, UserDataDirectory(), name);
}

std::string VXWINFileSystemDelegate::CacheDirectory() {
  return UserDataPath("Cache");
}

std::string VXWINFileSystemDelegate::CachePath(const std::string& name) {
  // Each call creates every level: CachePath("thumbs") makes the program folder, its Cache folder
  // and Cache/thumbs.
  return CreatedSubfolder(this, CacheDirectory(), name);
}

std::string VXWINFileSystemDelegate::SharedDataDirectory() {
  // Both branches throw when the shell cannot name the machine-wide folder.
  return SharedDataFolderHeld() ? LocatedProgramFolder(CSIDL_COMMON_APPDATA)
                                : CreatedProgramFolder(this, CSIDL_COMMON_APPDATA);
}

std::string VXWINFileSystemDelegate::SharedDataPath(const std::string& name) {
  return SharedDataFolderHeld() ? SharedDataDirectory() + "/" + name
                                : CreatedSubfolder(this, SharedDataDirectory(), name);
}

bool VXWINFileSystemDelegate::CreateDirectories(const std::string& path) {
  // An empty path counts as done without touching the disk.
  if (path.empty()) return true;
  const fs::path folder(Utf8ToWide(path));
  std::error_code error;
  // The error_code overloads keep these checks from throwing; an existing file in the way throws
  // not_a_directory.
  if (fs::exists(folder, error) && !fs::is_directory(folder, error)) {
    throw fs::filesystem_error("create_directories", folder,
                               std::make_error_code(std::errc::not_a_directory));
  }
  // Throws on failure, so the function returns true or throws; an existing folder is not an error.
  fs::create_directories(folder);
  return true;
}

std::string VXWINFileSystemDelegate::Extension(const std::string& path) {
  return PathExtension(path);
}

std::string VXWINFileSystemDelegate::FileName(const std::string& path) {
  return PathFileName(path);
}

std::string VXWINFileSystemDelegate::ParentDirectory(const std::string& path) {
  return PathParent(path);
}

std::string VXWINFileSystemDelegate::BaseName(const std::string& path) {
  return PathBaseName(path);
}

std::string VXWINFileSystemDelegate::CurrentPath() {
  return WideToUtf8(fs::current_path().wstring());
}

std::ofstream VXWINFileSystemDelegate::OpenOutputStream(const std::string& path) {
  // The wide path keeps names outside the ANSI code page; the file is truncated and written in
  // binary.
  return std::ofstream(fs::path(Utf8ToWide(path)), std::ios::out | std::ios::trunc | std::ios::binary);
}

std::unique_ptr<std::istream> VXWINFileSystemDelegate::OpenInputStream(const std::string& path) {
  // A failed open still returns a stream, in the failed state, never null.
  return std::unique_ptr<std::istream>(new VXWINFileInputStream(path));
}

bool VXWINFileSystemDelegate::ReservedFalseA() {
  return false;
}

bool VXWINFileSystemDelegate::ReservedFalseB() {
  return false;
}

std::string VXWINFileSystemDelegate::LocalFileUrlPrefix() {
  return "http://local/";
}
