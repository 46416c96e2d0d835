// The program's open-file and save-file dialogs, owned by a main window.
// From Windows Vista on they are the common item dialogs; before it, the
// older common dialogs.
//
// UI thread. Each dialog is modal and runs its own message loop, so window
// messages, CEF tasks and timers of the UI thread go on while it is open.
// The item dialogs need COM; a dialog initialises it apartment-threaded for
// the call, which leaves a thread that has it already as it was.
#ifndef VX_WEBAPP_FILE_DIALOGS_H_
#define VX_WEBAPP_FILE_DIALOGS_H_

#include <windows.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace vexatimeline {

// A dialog's file-type list: (description, pattern) pairs in order, UTF-8,
// such as ("Vexa Timeline", "*.vexa;*.vexazip"). A pattern may hold several
// wildcards separated by ";".
using FileFilters = std::vector<std::pair<std::string, std::string>>;

// True when the system's major version is below 6 (before Windows Vista).
bool IsPreVistaWindows();

// The same list in the older dialogs' form: UTF-16, description and pattern
// of each entry each ended by a NUL, the whole ended by one more NUL.
std::wstring ClassicFilterText(const FileFilters& filters);

// The chosen path, UTF-8 with "/" separators, or empty when nothing was
// chosen (cancelled, or the dialog failed). The item dialogs use `filters`
// and keep the system's default options, folder and file name; the older
// dialogs use `classic_filters`, with the first entry selected.
std::string ShowOpenFileDialog(HWND owner, const FileFilters& filters,
                               const std::wstring& classic_filters);
// As ShowOpenFileDialog. The item dialog adds the first filter's extension
// to a name typed without one; the older dialog adds the chosen filter's
// (see AppendFilterExtension) and asks before overwriting a file.
std::string ShowSaveFileDialog(HWND owner, const FileFilters& filters,
                               const std::wstring& classic_filters);

// The older save dialog's rule for a name typed without an extension: when
// the text after the last "." of the path's file name is empty, "." and the
// extension of the chosen filter's pattern (the text after its last ".") are
// appended, unless that extension is empty or "*". `filter_index` counts
// from 1, as OPENFILENAMEW's does; 0 means the first filter.
std::string AppendFilterExtension(const std::string& path, const FileFilters& filters,
                                  DWORD filter_index);

// What an item dialog is given: the file types for SetFileTypes, in order,
// and the text for SetDefaultExtension (empty: not set).
struct ItemDialogRequest {
  bool save;
  HWND owner;
  std::vector<std::pair<std::wstring, std::wstring>> file_types;
  std::wstring default_extension;
};
// The item dialog's calls, from creation to the chosen item's file-system
// path (empty when cancelled or failed). Tests replace them with scripted
// answers; returns the call in use before.
using ItemDialogCall = std::function<std::wstring(const ItemDialogRequest& request)>;
ItemDialogCall SetItemDialogCall(ItemDialogCall call);

}  // namespace vexatimeline

#endif  // VX_WEBAPP_FILE_DIALOGS_H_
