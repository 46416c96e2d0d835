// Starts a child process that inherits exactly the handles it is given
// (PROC_THREAD_ATTRIBUTE_HANDLE_LIST), never every inheritable handle of this
// process, so handles opened elsewhere in the process do not leak into it.

#ifndef STANDINS_CEF_SRC_CHILD_PROCESS_H_
#define STANDINS_CEF_SRC_CHILD_PROCESS_H_

#include <windows.h>

#include <string>
#include <vector>

#include "standins/cef/src/scoped_handle.h"

namespace cefstandin {

struct ChildProcess {
  ScopedHandle process;
  ScopedHandle thread;
};

// Runs `command_line` with `creation_flags` (CREATE_SUSPENDED and the like).
// Each handle of `inherited` is made inheritable for the child. False, with
// the Win32 error set, when the process cannot start.
bool StartChildProcess(const std::wstring& command_line, const std::vector<HANDLE>& inherited,
                       DWORD creation_flags, ChildProcess* child);

}  // namespace cefstandin

#endif  // STANDINS_CEF_SRC_CHILD_PROCESS_H_
