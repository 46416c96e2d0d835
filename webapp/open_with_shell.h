// The one hand-over of a web address, file URL or path to the shell's "open"
// verb: the operating system opens it with the program associated with it.
#ifndef VX_WEBAPP_OPEN_WITH_SHELL_H_
#define VX_WEBAPP_OPEN_WITH_SHELL_H_

#include <windows.h>

#include <functional>
#include <string>

namespace vexatimeline {

// UI thread. Converts the UTF-8 `text` to UTF-16 and calls ShellExecuteW with
// no owner window, the verb "open", the text as the file, no parameters, no
// working folder and SW_SHOWNORMAL. The shell's answer is not looked at.
void OpenWithShell(const std::string& text);

// The ShellExecuteW call OpenWithShell makes, with ShellExecuteW's arguments
// (null pointers become empty texts). Tests replace it so that nothing is
// really opened; returns the call in use before.
using ShellExecuteCall =
    std::function<void(HWND owner, const std::wstring& verb, const std::wstring& file,
                       const std::wstring& parameters, const std::wstring& folder, int show)>;
ShellExecuteCall SetShellExecuteCall(ShellExecuteCall call);

}  // namespace vexatimeline

#endif  // VX_WEBAPP_OPEN_WITH_SHELL_H_
