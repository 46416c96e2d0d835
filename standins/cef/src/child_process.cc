/*
 * Starts a child process that inherits only the listed handles. Each handle is first marked
 * inheritable, then a one-entry attribute list limits inheritance to exactly that set. The new
 * process and thread handles are handed to the caller's ChildProcess. The function returns false
 * at the first failing step, and child is then left untouched.
 */
#include "standins/cef/src/child_process.h"

#include <memory>

namespace cefstandin {
namespace {

// A PROC_THREAD_ATTRIBUTE_LIST with room for one attribute.
class AttributeList {
 public:
  AttributeList() {
    SIZE_T size = 0;
    // The first call, with no list, only reports the size the buffer needs.
    InitializeProcThreadAttributeList(nullptr, 1, 0, &size);
    buffer_.reset(new char[size]);
    auto* list = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(buffer_.get());
    // list_ stays null on failure, and the destructor deletes only an initialised list.
    if (InitializeProcThreadAttributeList(list, 1, 0, &size)) list_ = list;
  }
  ~AttributeList() {
    if (list_) DeleteProcThreadAttributeList(list_);
  }
  AttributeList(const AttributeList&) = delete;
  AttributeList& operator=(const AttributeList&) = delete;

  LPPROC_THREAD_ATTRIBUTE_LIST get() const { return list_; }

 private:
  std::unique_ptr<char[]> buffer_;
  LPPROC_THREAD_ATTRIBUTE_LIST list_ = nullptr;
};

}  // namespace

bool StartChildProcess(const std::wstring& command_line, const std::vector<HANDLE>& inherited,
                       DWORD creation_flags, ChildProcess* child) {
  for (HANDLE handle : inherited) {
    if (!SetHandleInformation(handle, HANDLE_FLAG_INHERIT, HANDLE_FLAG_INHERIT)) return false;
  }
  // The list must stay put until CreateProcessW returns.
  std::vector<HANDLE> handles = inherited;
  AttributeList attributes;
  if (!attributes.get()) return false;
  // With no handles the attribute is not set, and inheritance is turned off below.
  if (!handles.empty() &&
      !UpdateProcThreadAttribute(attributes.get(), 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST,
                                 handles.data(), handles.size() * sizeof(HANDLE), nullptr,
                                 nullptr)) {
    return false;
  }
  STARTUPINFOEXW startup = {};
  startup.StartupInfo.cb = sizeof(startup);
  startup.lpAttributeList = attributes.get();
  PROCESS_INFORMATION info = {};
  // CreateProcessW may write into the command-line buffer, so it gets a modifiable copy.
  std::wstring text = command_line;
  // Without handles to pass, nothing is inherited at all.
  const BOOL inherit = handles.empty() ? FALSE : TRUE;
  if (!CreateProcessW(nullptr, &text[0], nullptr, nullptr, inherit,
                      creation_flags | EXTENDED_STARTUPINFO_PRESENT, nullptr, nullptr,
                      &startup.StartupInfo, &info)) {
    return false;
  }
  // The child takes ownership of both handles that CreateProcessW returned.
  child->process.Reset(info.hProcess);
  child->thread.Reset(info.hThread);
  return true;
}

}  // namespace cefstandin
