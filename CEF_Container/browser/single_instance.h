// One browser process per Windows logon. A start that finds another running
// hands its command line to it and ends.
//
// Hand-over message: WM_COPYDATA to the first top-level window of the main
// window class, wParam 0, dwData unused, lpData the document path in UTF-8
// followed by one zero byte, cbData its length plus one. The receiver reads
// up to the first zero byte within cbData and passes the text to
// OpenDocumentInWindow without creating a window.

#ifndef CEF_CONTAINER_BROWSER_SINGLE_INSTANCE_H_
#define CEF_CONTAINER_BROWSER_SINGLE_INSTANCE_H_

#include <windows.h>

#include <string>

namespace vexatimeline {

// The named mutex that marks the running instance; no namespace prefix, so
// it is private to the logon.
extern const wchar_t kSingleInstanceMutexName[];

// 0 when this process is the first instance (it then holds the mutex for the
// rest of its life); 1 when another instance runs. Then, with a path, the
// path is handed to that instance's window; without one, its window is
// restored when minimised and brought to the front. The window may not exist
// yet (the first instance may still be asking about unsaved documents): it
// is looked for again every 100 ms for up to 10 s; without one nothing is
// sent.
int HandOffToRunningInstance(const std::wstring& command_line);

// The document path a command line names, the same for a first start and
// for the text a second start hands over: the command line without double
// quotes and surrounding blanks, made absolute in this process's working
// folder. Empty when nothing remains.
std::string CommandLineDocumentPath(const std::wstring& command_line);

}  // namespace vexatimeline

#endif  // CEF_CONTAINER_BROWSER_SINGLE_INSTANCE_H_
