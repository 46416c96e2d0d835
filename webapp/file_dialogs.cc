/*
 * Shows the open and save dialogs. ShowFileDialog picks the older OPENFILENAMEW dialogs below
 * major version 6 and the COM item dialogs otherwise, then normalises the path's slashes. On the
 * item path, the UTF-8 filters become an ItemDialogRequest, which is passed to whatever function
 * CurrentItemDialogCall holds, normally RunItemDialog. SetItemDialogCall swaps that function, so
 * tests can answer without a real dialog. Empty text means nothing was chosen on every path.
 */
#include "webapp/file_dialogs.h"

#include <commdlg.h>
#include <shobjidl.h>
#include <wrl/client.h>

#include "platform/encoding_utilities.h"
#include "platform/text_utilities.h"

namespace vexatimeline {

namespace {

using Microsoft::WRL::ComPtr;

// COM for the span of one dialog. A thread that already has COM (CEF's UI
// thread has OLE) keeps it: the count is only raised and lowered again.
class ScopedComApartment {
 public:
  // Only a successful CoInitializeEx is balanced. A failure, such as a thread already in another
  // apartment mode, is left alone, and the dialog is still tried.
  ScopedComApartment()
      : m_initialized(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) {}
  ~ScopedComApartment() {
    if (m_initialized) CoUninitialize();
  }
  ScopedComApartment(const ScopedComApartment&) = delete;
  ScopedComApartment& operator=(const ScopedComApartment&) = delete;

 private:
  const bool m_initialized;
};

std::wstring RunItemDialog(const ItemDialogRequest& request) {
  // Declared first so it is destroyed last, after item and dialog have released their interfaces.
  ScopedComApartment com;
  ComPtr<IFileDialog> dialog;
  // Both requested interfaces derive from IFileDialog, so either result is usable through dialog.
  void** created_dialog = reinterpret_cast<void**>(dialog.ReleaseAndGetAddressOf());
  const HRESULT created =
      request.save ? CoCreateInstance(CLSID_FileSaveDialog, nullptr, CLSCTX_ALL,
                                      IID_IFileSaveDialog, created_dialog)
                   : CoCreateInstance(CLSID_FileOpenDialog, nullptr, CLSCTX_ALL,
                                      IID_IFileOpenDialog, created_dialog);
  if (FAILED(created)) return std::wstring();

  if (!request.file_types.empty()) {
    // The specs borrow the request's strings, which outlive this call.
    std::vector<COMDLG_FILTERSPEC> specs;
    for (const auto& type : request.file_types)
      specs.push_back({type.first.c_str(), type.second.c_str()});
    dialog->SetFileTypes(static_cast<UINT>(specs.size()), specs.data());
  }
  if (!request.default_extension.empty())
    dialog->SetDefaultExtension(request.default_extension.c_str());

  ComPtr<IShellItem> item;
  // Show also fails when the user cancels, which gives empty text like any other failure.
  if (FAILED(dialog->Show(request.owner)) || FAILED(dialog->GetResult(&item)))
    return std::wstring();
  PWSTR name = nullptr;
  // Items with no file-system path fail here and give empty text.
  if (FAILED(item->GetDisplayName(SIGDN_FILESYSPATH, &name))) return std::wstring();
  std::wstring path(name);
  // The shell allocates the name with the COM task allocator, so it is freed once it has been
  // copied.
  CoTaskMemFree(name);
  return path;
}

ItemDialogCall& CurrentItemDialogCall() {
  // A function-local static made on first use, the one slot shared by ShowItemDialog and
  // SetItemDialogCall.
  static ItemDialogCall call = &RunItemDialog;
  return call;
}

// The extension SetDefaultExtension wants ("vexa", not "*.vexa"): the one
// of the first filter's first wildcard, none when that names no single type.
std::wstring DefaultExtension(const FileFilters& filters) {
  if (filters.empty()) return std::wstring();
  const std::string& pattern = filters.front().second;
  // For "*.jpg;*.jpeg;*.png", first is "*.jpg", giving "jpg". For "*.*", the extension "*" is
  // refused below.
  const std::string first = pattern.substr(0, pattern.find(';'));
  const std::string extension = PathExtension(first);
  if (extension.empty() || extension.find_first_of("*?") != std::string::npos)
    return std::wstring();
  return Utf8ToWide(extension);
}

std::string ShowItemDialog(bool save, HWND owner, const FileFilters& filters) {
  // Open dialogs leave default_extension empty, so the item dialog sets none.
  ItemDialogRequest request{save, owner, {}, {}};
  for (const auto& filter : filters)
    request.file_types.emplace_back(Utf8ToWide(filter.first), Utf8ToWide(filter.second));
  if (save) request.default_extension = DefaultExtension(filters);
  return WideToUtf8(CurrentItemDialogCall()(request));
}

std::string ShowClassicDialog(bool save, HWND owner, const FileFilters& filters,
                              const std::wstring& classic_filters) {
  // Holds 520 wide characters. A longer choice makes the dialog call fail, which gives empty text.
  wchar_t file[520] = {};
  OPENFILENAMEW dialog = {};
  dialog.lStructSize = sizeof(dialog);
  dialog.hwndOwner = owner;
  dialog.lpstrFilter = classic_filters.empty() ? nullptr : classic_filters.c_str();
  // Selects the first entry. On return it holds the entry the user chose, which
  // AppendFilterExtension reads.
  dialog.nFilterIndex = 1;
  dialog.lpstrFile = file;
  dialog.nMaxFile = ARRAYSIZE(file);
  dialog.Flags = save ? OFN_OVERWRITEPROMPT : OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST;
  // A false result covers both cancellation and failure.
  if (!(save ? GetSaveFileNameW(&dialog) : GetOpenFileNameW(&dialog))) return std::string();
  const std::string path = WideToUtf8(file);
  // Only save paths get the chosen filter's extension; the item dialog adds its own through
  // SetDefaultExtension.
  return save ? AppendFilterExtension(path, filters, dialog.nFilterIndex) : path;
}

std::string ShowFileDialog(bool save, HWND owner, const FileFilters& filters,
                           const std::wstring& classic_filters) {
  const std::string path = IsPreVistaWindows()
                               ? ShowClassicDialog(save, owner, filters, classic_filters)
                               : ShowItemDialog(save, owner, filters);
  return NormalizeSlashes(path);
}

}  // namespace

bool IsPreVistaWindows() {
  OSVERSIONINFOW version = {};
  version.dwOSVersionInfoSize = sizeof(version);
  // Without a compatibility manifest newer systems report 6.2: still not below 6.
  return GetVersionExW(&version) && version.dwMajorVersion < 6;
}

std::wstring ClassicFilterText(const FileFilters& filters) {
  std::wstring text;
  for (const auto& filter : filters) {
    text += Utf8ToWide(filter.first);
    text.push_back(L'\0');
    text += Utf8ToWide(filter.second);
    text.push_back(L'\0');
  }
  // This closing NUL ends the list, so an empty list gives a single NUL.
  text.push_back(L'\0');
  return text;
}

std::string ShowOpenFileDialog(HWND owner, const FileFilters& filters,
                               const std::wstring& classic_filters) {
  return ShowFileDialog(false, owner, filters, classic_filters);
}

std::string ShowSaveFileDialog(HWND owner, const FileFilters& filters,
                               const std::wstring& classic_filters) {
  return ShowFileDialog(true, owner, filters, classic_filters);
}

std::string AppendFilterExtension(const std::string& path, const FileFilters& filters,
                                  DWORD filter_index) {
  // Only the file name is checked, so a "." in a folder name such as "Notes.old" does not count.
  if (!PathExtension(PathFileName(path)).empty()) return path;
  // The index is converted to count from 0. For example, 3 picks filters[2], and 0 is treated like
  // 1.
  const size_t index = filter_index == 0 ? 0 : filter_index - 1;
  if (index >= filters.size()) return path;
  // Takes the text after the pattern's last ".", so "*.jpg;*.png" gives "png".
  const std::string extension = PathExtension(filters[index].second);
  if (extension.empty() || extension == "*") return path;
  return path + "." + extension;
}

ItemDialogCall SetItemDialogCall(ItemDialogCall call) {
  ItemDialogCall previous = std::move(CurrentItemDialogCall());
  // An empty call restores RunItemDialog, so the slot never stays empty after the move above.
  CurrentItemDialogCall() = call ? std::move(call) : ItemDialogCall(&RunItemDialog);
  return previous;
}

}  // namespace vexatimeline
