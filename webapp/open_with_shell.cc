/*
 * Hands a UTF-8 text to the shell's "open" verb through one replaceable call slot, so tests can
 * put a recorder in place of the real ShellExecuteW.
 */
#include "webapp/open_with_shell.h"

#include <shellapi.h>

#include <utility>

#include "platform/encoding_utilities.h"

namespace vexatimeline {

namespace {

// An empty text becomes a null pointer, so an empty verb, parameters or folder reach ShellExecuteW
// as absent rather than as "".
const wchar_t* OrNull(const std::wstring& text) { return text.empty() ? nullptr : text.c_str(); }

void CallShellExecute(HWND owner, const std::wstring& verb, const std::wstring& file,
                      const std::wstring& parameters, const std::wstring& folder, int show) {
  ShellExecuteW(owner, OrNull(verb), file.c_str(), OrNull(parameters), OrNull(folder), show);
}

ShellExecuteCall& CurrentCall() {
  // A function-local static is built on first use, so OpenWithShell and SetShellExecuteCall share
  // one slot whichever of them runs first.
  static ShellExecuteCall call = &CallShellExecute;
  return call;
}

}  // namespace

void OpenWithShell(const std::string& text) {
  CurrentCall()(nullptr, L"open", Utf8ToWide(text), std::wstring(), std::wstring(), SW_SHOWNORMAL);
}

ShellExecuteCall SetShellExecuteCall(ShellExecuteCall call) {
  // The old call is moved out before the slot is overwritten, so the caller can restore it later.
  ShellExecuteCall previous = std::move(CurrentCall());
  // An empty `call` puts the real ShellExecuteW back, so the slot never holds an empty
  // std::function, which would throw std::bad_function_call when called.
  CurrentCall() = call ? std::move(call) : ShellExecuteCall(&CallShellExecute);
  return previous;
}

}  // namespace vexatimeline
