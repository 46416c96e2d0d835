// Links for tests under Wine, which makes neither junctions nor symbolic
// links (CreateSymbolicLinkW does nothing there) but follows a Unix symbolic
// link that the test makes with the Unix "ln": a folder or file reached
// through one opens as its target, with the target's final path, and a link
// to a folder shows as a folder reparse point in its attributes.
#ifndef VX_PLATFORM_UNIX_LINKS_FOR_TESTS_H_
#define VX_PLATFORM_UNIX_LINKS_FOR_TESTS_H_

#include <windows.h>

#include <string>

#include "platform/encoding_utilities.h"
#include "platform/text_utilities.h"
#include "platform/win_scoped_handle.h"

// The Unix name of a folder under Wine; empty elsewhere.
inline std::string UnixPath(const std::string& folder) {
  using UnixName = char*(CDECL*)(const wchar_t*);
  const auto unixName = reinterpret_cast<UnixName>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32"), "wine_get_unix_file_name")));
  char* name = unixName ? unixName(Utf8ToWide(folder).c_str()) : nullptr;
  const std::string result = name ? name : "";
  HeapFree(GetProcessHeap(), 0, name);
  return result;
}

// Runs the Unix program "/bin/" + program under Wine, which starts programs
// named by their Z: path but cannot wait for them; true once path has come
// (exists) or gone.
inline bool RunUnixProgram(const std::string& program, const std::string& arguments,
                           const std::string& path, bool exists) {
  std::wstring command = Utf8ToWide(program + " " + arguments);
  STARTUPINFOW startup = {};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION process = {};
  if (!CreateProcessW(Utf8ToWide("Z:\\bin\\" + program).c_str(), &command[0], nullptr, nullptr, FALSE, 0,
                      nullptr, nullptr, &startup, &process)) {
    return false;
  }
  const VXWINScopedHandle thread(process.hThread);
  const VXWINScopedHandle started(process.hProcess);
  for (int tries = 0; tries < 100; ++tries) {
    if ((GetFileAttributesW(Utf8ToWide(path).c_str()) != INVALID_FILE_ATTRIBUTES) == exists) return true;
    Sleep(50);
  }
  return false;
}

// The quoted Unix name of path, whose folder must exist.
inline std::string QuotedUnixPath(const std::string& path) {
  return "\"" + UnixPath(PathParent(path)) + "/" + PathFileName(path) + "\"";
}

// Makes link a Unix symbolic link to the folder target.
inline bool CreateUnixLink(const std::string& link, const std::string& target) {
  if (UnixPath(target).empty()) return false;
  return RunUnixProgram("ln", "-s \"" + UnixPath(target) + "\" " + QuotedUnixPath(link), link, true) &&
         (GetFileAttributesW(Utf8ToWide(link).c_str()) & FILE_ATTRIBUTE_REPARSE_POINT);
}

// Wine's own removal of such a link goes through to the folder it names.
inline void RemoveUnixLink(const std::string& link) {
  RunUnixProgram("rm", QuotedUnixPath(link), link, false);
}

// A link made for one test and removed when it ends, before the scratch
// folder that holds it is removed with what is in it. Made() is false where
// no such link can be made.
class ScopedUnixLink {
 public:
  ScopedUnixLink(std::string link, const std::string& target)
      : m_link(std::move(link)), m_made(CreateUnixLink(m_link, target)) {}
  ~ScopedUnixLink() {
    if (m_made) RemoveUnixLink(m_link);
  }
  ScopedUnixLink(const ScopedUnixLink&) = delete;
  ScopedUnixLink& operator=(const ScopedUnixLink&) = delete;

  bool Made() const { return m_made; }

 private:
  std::string m_link;
  bool m_made;
};

#endif  // VX_PLATFORM_UNIX_LINKS_FOR_TESTS_H_
