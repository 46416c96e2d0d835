// File and folder operations of the Windows file-system delegate.
#include "platform/win_file_system_delegate.h"

#include <shlwapi.h>
#include <windows.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <iterator>
#include <regex>
#include <system_error>

#include "platform/encoding_utilities.h"
#include "platform/shared_folder_access.h"
#include "platform/text_utilities.h"
#include "platform/win_file_identity.h"
#include "platform/win_scoped_handle.h"

namespace fs = std::filesystem;

namespace {

bool IsSeparator(char c) {
  return c == '/' || c == '\\';
}

// A folder that can be entered: links and junctions are left closed, so that
// nothing outside the tree is ever listed into or removed through them.
bool IsPlainFolder(DWORD attributes) {
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) &&
         !(attributes & FILE_ATTRIBUTE_REPARSE_POINT);
}

// Calls visit(path, name) for every entry of folder in the order the file
// system gives them, and with recursive for the entries of each plain folder
// right after the folder itself. path is folder + "/" + name. Names that are
// no valid UTF-16 cannot cross the interface and are skipped.
void VisitEntries(const std::string& folder, bool recursive,
                  const std::function<void(const std::string&, const std::string&)>& visit) {
  // An empty folder would otherwise become the prefix "/", and the search would list the root of
  // the current drive.
  if (folder.empty()) return;
  // A trailing separator is kept as given, so "C:/docs" and "C:/docs/" both give the prefix
  // "C:/docs/", and "C:\sub\" gives "C:\sub\inner.txt"; ListDirectory later normalizes the
  // slashes.
  const std::string prefix = IsSeparator(folder.back()) ? folder : folder + "/";
  WIN32_FIND_DATAW entry;
  // The "*" pattern asks for every entry, and the scoped handle ends the search on every return.
  const VXWINScopedFindHandle find(FindFirstFileW((Utf8ToWide(prefix) + L"*").c_str(), &entry));
  // A missing folder, or a path that names a file, fails here and produces no visits.
  if (!find.IsValid()) return;
  do {
    const std::wstring wideName = entry.cFileName;
    std::string name;
    if (wideName == L"." || wideName == L".." || !TryWideToUtf8(wideName, &name)) continue;
    const std::string path = prefix + name;
    visit(path, name);
    // The recursion runs after visit, so a folder is always reported before anything inside it;
    // links and junctions are reported but never entered.
    if (recursive && IsPlainFolder(entry.dwFileAttributes)) VisitEntries(path, true, visit);
  } while (FindNextFileW(find.Get(), &entry));
}

// Gives INVALID_FILE_ATTRIBUTES both for a missing path and for any failed lookup, so callers
// cannot tell these apart.
DWORD Attributes(const std::string& path) {
  return GetFileAttributesW(Utf8ToWide(path).c_str());
}

bool StartsWithSeparator(const std::string& text) {
  return !text.empty() && IsSeparator(text.front());
}

std::string WithBackslashes(std::string text) {
  std::replace(text.begin(), text.end(), '/', '\\');
  return text;
}

// The folder or path text the shell's path functions are given.
std::string ShellPathText(const std::string& path) {
  // A path that starts with a separator is given a scheme prefix first, so "/docs/a" becomes
  // "file:\\\docs\a"; every other path only has its slashes turned into backslashes.
  return WithBackslashes(StartsWithSeparator(path) ? "file://" + path : path);
}

std::string DropLeadingDotSlash(const std::string& text) {
  // Only a leading "./" is dropped, so "./img/a.png" becomes "img/a.png", while ".\img" and "../x"
  // are kept whole.
  return FindIgnoreCase(text, "./") == 0 ? text.substr(2) : text;
}

std::string WithSlashes(const wchar_t* wide) {
  return NormalizeSlashes(WideToUtf8(wide));
}

}  // namespace

std::vector<std::string> VXWINFileSystemDelegate::ListDirectory(const std::string& folder,
                                                                const std::vector<std::string>& extensions,
                                                                bool recursive) {
  std::vector<std::string> result;
  // The extension test is an exact std::find match, so it is case-sensitive: "c.JSON" is not kept
  // for "json". Folders are filtered by their names too, and "d.tar.json" is compared only by
  // "json". An empty list keeps every entry.
  VisitEntries(folder, recursive, [&](const std::string& path, const std::string&) {
    if (extensions.empty() ||
        std::find(extensions.begin(), extensions.end(), Extension(path)) != extensions.end()) {
      result.push_back(NormalizeSlashes(path));
    }
  });
  return result;
}

std::vector<std::string> VXWINFileSystemDelegate::ListDirectoryMatching(const std::string& folder,
                                                                        const std::string& pattern,
                                                                        bool recursive) {
  // The glob becomes a regex: "*.scrivx" becomes ".*\.scrivx". Dots are escaped before "*" is
  // rewritten; otherwise the dot in ".*" would be escaped as well. Any other regex character
  // passes through, so "(" makes the constructor throw std::regex_error.
  std::string expression = pattern;
  ReplaceAll(expression, "+", "\\+");
  ReplaceAll(expression, ".", "\\.");
  ReplaceAll(expression, "*", ".*");
  const std::regex matcher(expression, std::regex::ECMAScript);
  std::vector<std::string> result;
  VisitEntries(folder, recursive, [&](const std::string&, const std::string& name) {
    // regex_match has to cover the whole name. Only bare names are collected, even from
    // subfolders.
    if (std::regex_match(name, matcher)) result.push_back(name);
  });
  return result;
}

bool VXWINFileSystemDelegate::CopyFile(const std::string& source, const std::string& target) {
  const std::wstring from = Utf8ToWide(source);
  const std::wstring to = Utf8ToWide(target);
  // An existing target that is the same item, or whose identity cannot be decided
  // (value_or(true)), is refused before anything is written. Otherwise CopyFileW with FALSE
  // overwrites the target.
  if (GetFileAttributesW(to.c_str()) != INVALID_FILE_ATTRIBUTES &&
      SameFileSystemItem(from, to).value_or(true)) {
    return false;
  }
  return CopyFileW(from.c_str(), to.c_str(), FALSE) != 0;
}

bool VXWINFileSystemDelegate::MoveItem(const std::string& source, const std::string& target) {
  const std::wstring from = Utf8ToWide(source);
  const std::wstring to = Utf8ToWide(target);
  const DWORD sourceAttributes = GetFileAttributesW(from.c_str());
  if (sourceAttributes == INVALID_FILE_ATTRIBUTES) return false;
  const DWORD targetAttributes = GetFileAttributesW(to.c_str());
  if (targetAttributes != INVALID_FILE_ATTRIBUTES) {
    // A move onto the same item reports success and does nothing; if identity is unknown, the move
    // goes ahead.
    if (SameFileSystemItem(from, to).value_or(false)) return true;
    // A file onto a file is replaced in one step, so the target never goes
    // missing when the move fails.
    if (!(sourceAttributes & FILE_ATTRIBUTE_DIRECTORY) && !(targetAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
      return MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
    }
    // When either side is a folder, the target is removed first. RemoveItem only removes files and
    // empty folders, so a move onto a non-empty folder fails and the source stays.
    if (!RemoveItem(target)) return false;
  }
  return MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_WRITE_THROUGH) != 0;
}

bool VXWINFileSystemDelegate::CopyDirectory(const std::string& source, const std::string& target) {
  // A source that is not a folder is copied as a single file, so the same call works for files and
  // folders.
  if (!IsDirectory(source)) return CopyFile(source, target);
  if (!CreateDirectories(target)) return false;
  bool ok = true;
  // Entries are copied into the target, which may already exist: files in it are overwritten and
  // extra files are kept. A failed entry does not stop the others; it only makes the result false.
  for (const std::string& entry : ListDirectory(source, {}, false)) {
    const std::string entryTarget = target + "/" + FileName(entry);
    const bool copied = IsDirectory(entry) ? CopyDirectory(entry, entryTarget) : CopyFile(entry, entryTarget);
    ok = copied && ok;
  }
  return ok;
}

bool VXWINFileSystemDelegate::RemoveItem(const std::string& path) {
  // When HeldFolderAbove names a folder, the removal is handed to DeleteBelowHeldFolders and that
  // result is returned. The steps below run only when it returns empty.
  const std::string held = HeldFolderAbove(path);
  if (!held.empty()) return DeleteBelowHeldFolders(held, path);
  const std::wstring wide = Utf8ToWide(path);
  const DWORD attributes = GetFileAttributesW(wide.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return false;
  // A link or junction to a folder is itself a folder entry: this removes the
  // link, never what it points to.
  if (attributes & FILE_ATTRIBUTE_DIRECTORY) return RemoveDirectoryW(wide.c_str()) != 0;
  return DeleteFileW(wide.c_str()) != 0;
}

bool VXWINFileSystemDelegate::RemoveDirectoryRecursively(const std::string& path) {
  // Only plain folders are emptied entry by entry. A link or junction, whether nested or passed as
  // path, reaches RemoveItem and is removed without being entered. The results of single removals
  // are ignored; success means the path is gone afterwards.
  if (Attributes(path) == INVALID_FILE_ATTRIBUTES) return false;
  if (IsPlainFolder(Attributes(path))) {
    for (const std::string& entry : ListDirectory(path, {}, false)) {
      if (IsPlainFolder(Attributes(entry))) {
        RemoveDirectoryRecursively(entry);
      } else {
        RemoveItem(entry);
      }
    }
  }
  RemoveItem(path);
  return Attributes(path) == INVALID_FILE_ATTRIBUTES;
}

bool VXWINFileSystemDelegate::Exists(const std::string& path) {
  return Attributes(path) != INVALID_FILE_ATTRIBUTES;
}

bool VXWINFileSystemDelegate::IsDirectory(const std::string& path) {
  const DWORD attributes = Attributes(path);
  // Only the directory bit is tested, so a junction or a link to a folder also counts as a
  // directory here.
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

std::uint32_t VXWINFileSystemDelegate::LastWriteTime(const std::string& path) {
  const std::wstring wide = Utf8ToWide(path);
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!GetFileAttributesExW(wide.c_str(), GetFileExInfoStandard, &data)) {
    // On failure this throws with the Windows error code instead of returning a sentinel time.
    throw fs::filesystem_error("last_write_time", fs::path(wide),
                               std::error_code(static_cast<int>(GetLastError()), std::system_category()));
  }
  // FILETIME counts 100-nanosecond units since 1601-01-01 UTC.
  const std::int64_t ticks =
      (static_cast<std::int64_t>(data.ftLastWriteTime.dwHighDateTime) << 32) | data.ftLastWriteTime.dwLowDateTime;
  // Subtracting the ticks from 1601 to 1970 and dividing by ten million gives Unix seconds:
  // 116444736000000000 + 30000000 ticks gives 3.
  return static_cast<std::uint32_t>((ticks - 116444736000000000LL) / 10000000LL);
}

std::string VXWINFileSystemDelegate::RelativePath(const std::string& folder, const std::string& path) {
  // With no folder, the path is returned unchanged.
  if (folder.empty()) return path;
  std::wstring from = Utf8ToWide(ShellPathText(folder));
  // Wine answers "\name" instead of ".\name" for a folder text that ends in a
  // separator; without it Windows and Wine agree. A drive root keeps its own.
  while (from.size() > 1 && from.back() == L'\\' && !(from.size() == 3 && from[1] == L':')) {
    from.pop_back();
  }
  const std::wstring to = Utf8ToWide(ShellPathText(path));
  wchar_t buffer[MAX_PATH] = {};
  // The call fails when the two paths share no root, such as "C:/docs" and "D:/a.png", and then
  // the result is empty.
  if (!PathRelativePathToW(buffer, from.c_str(), FILE_ATTRIBUTE_DIRECTORY, to.c_str(), FILE_ATTRIBUTE_NORMAL)) {
    return std::string();
  }
  // "..\other\a.png" becomes "../other/a.png", and ".\img\a.png" becomes "img/a.png".
  return DropLeadingDotSlash(WithSlashes(buffer));
}

std::string VXWINFileSystemDelegate::AbsolutePath(const std::string& folder, const std::string& relative) {
  if (folder.empty()) return relative;
  try {
    // The trailing separator makes base end in the folder itself, so appending a part never
    // replaces the folder's last name.
    const std::string folderText = IsSeparator(folder.back()) ? folder : folder + "/";
    const fs::path base = fs::absolute(fs::path(Utf8ToWide(ShellPathText(folderText))));
    const fs::path part(Utf8ToWide(WithBackslashes(DropLeadingDotSlash(relative))));
    fs::path combined;
    // "D:/y.png" is used as it is. A drive-only part such as "D:x.png" takes base's folders on
    // that drive ("D:\docs\x.png"). "/y.png" keeps base's drive ("C:\y.png"). Anything else is
    // appended to base.
    if (part.has_root_name() && part.has_root_directory()) {
      combined = part;
    } else if (part.has_root_name()) {
      combined = part.root_name() / base.root_directory() / base.relative_path() / part.relative_path();
    } else if (part.has_root_directory()) {
      combined = base.root_name() / part;
    } else {
      combined = base / part;
    }
    // The shell writes past its buffer for longer input instead of failing.
    const std::wstring text = combined.wstring();
    if (text.size() >= MAX_PATH) return std::string();
    wchar_t buffer[MAX_PATH] = {};
    // Canonicalizing resolves "." and "..", so "C:\docs\..\x.png" becomes "C:\x.png".
    if (!PathCanonicalizeW(buffer, text.c_str())) return std::string();
    return WithSlashes(buffer);
  } catch (const std::exception&) {
    return std::string();
  }
}

bool VXWINFileSystemDelegate::FilesEqual(const std::string& a, const std::string& b) {
  std::unique_ptr<std::istream> first = OpenInputStream(a);
  std::unique_ptr<std::istream> second = OpenInputStream(b);
  // A file that cannot be opened makes the result false.
  if (!*first || !*second) return false;
  first->seekg(0, std::ios::end);
  second->seekg(0, std::ios::end);
  // The sizes are compared first, by seeking to the end, so files of different lengths are never
  // read. Two empty files compare equal.
  if (first->tellg() != second->tellg()) return false;
  first->seekg(0, std::ios::beg);
  second->seekg(0, std::ios::beg);
  return std::equal(std::istreambuf_iterator<char>(*first), std::istreambuf_iterator<char>(),
                    std::istreambuf_iterator<char>(*second));
}
