/*
 * Translates between CEF drag data and OLE data objects in both directions. Export gathers
 * global-memory entries in a DataObjectEntries, which owns the media until Release hands them to a
 * new DataObjectWin. A file dragged out of the page is first named through SafeDraggedFileName and
 * read whole into a BytesWriteHandler; only then are its descriptor and contents added. Import
 * walks the source object's format enumerator in batches, and ImportFormat decodes each supported
 * global-memory format into the new drag data. The effect and operation mappings carry only the
 * copy, link and move bits.
 */
#include "CEF_Container/browser/osr_drag_data_win.h"

#include <shlobj.h>
#include <shellapi.h>
#include <wrl/client.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "CEF_Container/browser/bytes_write_handler.h"
#include "CEF_Container/browser/clipboard_html.h"
#include "CEF_Container/browser/osr_clipboard_formats_win.h"
#include "CEF_Container/browser/osr_data_object_win.h"
#include "platform/device_names.h"
#include "platform/diagnostics.h"

namespace client {
namespace {

// The descriptor block added for a dragged file is exactly this size, with room for one entry,
// which is why cItems is 1.
static_assert(sizeof(FILEGROUPDESCRIPTORW) == 596, "one file descriptor");

// Longest name a file descriptor holds, without its terminating null.
const size_t kMaxFileNameLength = MAX_PATH - 1;
// Formats asked from an enumerator at a time.
const ULONG kFormatBatch = 10;

// The entries of a data object under construction.
class DataObjectEntries {
 public:
  // Media still held here are released, so entries built before an early return cannot leak; after
  // Release the vector is empty and nothing is freed twice.
  ~DataObjectEntries() {
    for (STGMEDIUM& medium : media_) ReleaseStgMedium(&medium);
  }

  // Adds `size` bytes as a zero-filled fixed global block; nothing when
  // memory runs out.
  void Add(UINT format, const void* bytes, size_t size) {
    // GPTR is fixed and zero-initialised memory, so the handle is the block's address and memcpy
    // writes through it.
    HGLOBAL block = GlobalAlloc(GPTR, size);
    if (!block) return;
    memcpy(block, bytes, size);
    FORMATETC format_etc = {static_cast<CLIPFORMAT>(format), nullptr, DVASPECT_CONTENT, -1,
                            TYMED_HGLOBAL};
    STGMEDIUM medium = {};
    medium.tymed = TYMED_HGLOBAL;
    medium.hGlobal = block;
    formats_.push_back(format_etc);
    media_.push_back(medium);
  }

  void AddText(UINT format, const std::wstring& text) {
    // The size counts the terminating null: "ab" becomes a 6-byte block with Windows' 2-byte
    // wchar_t.
    Add(format, text.c_str(), (text.size() + 1) * sizeof(wchar_t));
  }

  // The data object takes the media over.
  IDataObject* Release() {
    IDataObject* object =
        DataObjectWin::Create(formats_.data(), media_.data(), static_cast<int>(formats_.size()));
    // Clearing the vector hands ownership to the data object; without it the destructor would
    // release media the object still uses.
    media_.clear();
    return object;
  }

 private:
  std::vector<FORMATETC> formats_;
  std::vector<STGMEDIUM> media_;
};

bool IsForbiddenInFileName(wchar_t c) {
  // wcschr also finds the string's own terminating null, but c == 0 is already caught by the c <
  // 0x20 test.
  return c < 0x20 || c == 0x7F || wcschr(L"<>:\"/\\|?*", c) != nullptr;
}

void AddFileToDrag(CefRefPtr<CefDragData> drag_data, size_t size, DataObjectEntries* entries) {
  // An empty safe name leaves out only the file; entries already added stay in the drag.
  const std::wstring name = SafeDraggedFileName(drag_data->GetFileName().ToWString());
  if (name.empty()) return;
  CefRefPtr<BytesWriteHandler> handler = new BytesWriteHandler(size);
  // The handler is made for the size the caller already asked for, and the whole file is streamed
  // into it.
  drag_data->GetFileContents(CefStreamWriter::CreateForHandler(handler.get()));
  if (handler->GetWrittenSize() != static_cast<int64_t>(size)) {
    // Memory could not hold the contents: a drop would make a cut file.
    LogLine("A dragged file of " + std::to_string(size) +
            " bytes is left out of the drag: its contents do not fit in memory.");
    return;
  }

  FILEGROUPDESCRIPTORW descriptor = {};
  descriptor.cItems = 1;
  descriptor.fgd[0].dwFlags = FD_LINKUI;
  // name holds at most kMaxFileNameLength units, so cFileName in the zero-filled descriptor keeps
  // a terminating null.
  name.copy(descriptor.fgd[0].cFileName, name.size());
  entries->Add(cf_file_group_descriptor, &descriptor, sizeof(descriptor));
  entries->Add(cf_file_contents, handler->GetBytes(),
               static_cast<size_t>(handler->GetWrittenSize()));
}

bool IsImportedFormat(const FORMATETC& format) {
  const UINT cf = format.cfFormat;
  // The medium must be exactly TYMED_HGLOBAL; an entry listing global memory together with other
  // media is not read.
  return format.tymed == TYMED_HGLOBAL &&
         (cf == CF_UNICODETEXT || cf == CF_TEXT || cf == cf_moz_url || cf == cf_html ||
          cf == CF_HDROP);
}

// The text in a block of `size` bytes up to its first null or its end.
std::wstring_view WideTextIn(const void* bytes, size_t size) {
  const wchar_t* text = static_cast<const wchar_t*>(bytes);
  // The division drops an odd trailing byte. With no null, the whole block is the text, as for
  // markup stored without a terminator.
  const size_t length = size / sizeof(wchar_t);
  return std::wstring_view(text, std::find(text, text + length, L'\0') - text);
}

std::string_view TextIn(const void* bytes, size_t size) {
  const char* text = static_cast<const char*>(bytes);
  return std::string_view(text, std::find(text, text + size, '\0') - text);
}

std::wstring FromAnsiCodePage(std::string_view text) {
  // Text longer than INT_MAX bytes cannot be passed as an int length, so it converts to empty,
  // like empty input.
  if (text.empty() || text.size() > INT_MAX) return std::wstring();
  const int size = static_cast<int>(text.size());
  // The first call measures the wide length, and the second fills a buffer of exactly that size.
  // No null is added, because the length counts only the given bytes.
  const int length = MultiByteToWideChar(CP_ACP, 0, text.data(), size, nullptr, 0);
  if (length <= 0) return std::wstring();
  std::wstring wide(length, L'\0');
  MultiByteToWideChar(CP_ACP, 0, text.data(), size, &wide[0], length);
  return wide;
}

void ImportFiles(HDROP drop, CefRefPtr<CefDragData> drag_data) {
  // Index 0xFFFFFFFF asks DragQueryFileW for the number of files instead of a name.
  const UINT count = DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
  for (UINT i = 0; i < count; ++i) {
    wchar_t path[4096];
    const UINT length = DragQueryFileW(drop, i, path, 4096);
    if (length == 0) continue;
    // Clamping to 4095 keeps the string within the 4096-unit buffer less its null.
    const std::wstring full(path, std::min<UINT>(length, 4095));
    const size_t slash = full.rfind(L'\\');
    // The display name is what follows the last backslash, so "C:\docs\plan.vexa" gives
    // "plan.vexa"; a path without a backslash is its own name.
    drag_data->AddFile(full, slash == std::wstring::npos ? full : full.substr(slash + 1));
  }
}

// Reads one format into `drag_data`. `have_unicode_text` tells whether
// Unicode text was read already; ANSI text then adds nothing.
void ImportFormat(IDataObject* data_object, FORMATETC format, CefRefPtr<CefDragData> drag_data,
                  bool* have_unicode_text) {
  STGMEDIUM medium = {};
  if (FAILED(data_object->GetData(&format, &medium))) return;
  void* bytes = medium.tymed == TYMED_HGLOBAL && medium.hGlobal ? GlobalLock(medium.hGlobal)
                                                               : nullptr;
  if (!bytes) {
    ReleaseStgMedium(&medium);
    return;
  }
  // Each reader below stops at the first null within this size, so the size serves only as an
  // upper bound.
  const size_t size = GlobalSize(medium.hGlobal);
  const UINT cf = format.cfFormat;
  if (cf == CF_UNICODETEXT) {
    drag_data->SetFragmentText(std::wstring(WideTextIn(bytes, size)));
    *have_unicode_text = true;
  } else if (cf == CF_TEXT) {
    // Unicode text read earlier wins. ANSI text read first is simply overwritten when Unicode text
    // follows, so either order ends with the Unicode text.
    if (!*have_unicode_text) drag_data->SetFragmentText(FromAnsiCodePage(TextIn(bytes, size)));
  } else if (cf == cf_moz_url) {
    const std::wstring_view text = WideTextIn(bytes, size);
    const size_t line_feed = text.rfind(L'\n');
    const std::wstring_view url = text.substr(0, line_feed);
    const std::wstring_view title =
        line_feed == std::wstring_view::npos ? text : text.substr(line_feed + 1);
    drag_data->SetLinkURL(std::wstring(url));
    drag_data->SetLinkTitle(std::wstring(title));
  } else if (cf == cf_html) {
    std::string html, url;
    ClipboardHtmlToHtml(TextIn(bytes, size), &html, &url);
    drag_data->SetFragmentHtml(html);
    drag_data->SetFragmentBaseURL(url);
  } else if (cf == CF_HDROP) {
    // For CF_HDROP the global handle is itself the HDROP that DragQueryFileW reads.
    ImportFiles(static_cast<HDROP>(medium.hGlobal), drag_data);
  }
  GlobalUnlock(medium.hGlobal);
  // A file list the caller owns is freed as file lists are.
  if (cf == CF_HDROP && !medium.pUnkForRelease)
    DragFinish(static_cast<HDROP>(medium.hGlobal));
  else
    ReleaseStgMedium(&medium);
}

}  // namespace

CefBrowserHost::DragOperationsMask ToDragOperations(DWORD effect) {
  // Each drop-effect bit is tested on its own, so a combination maps bit by bit and unknown bits
  // are dropped.
  int operations = DRAG_OPERATION_NONE;
  if (effect & DROPEFFECT_COPY) operations |= DRAG_OPERATION_COPY;
  if (effect & DROPEFFECT_LINK) operations |= DRAG_OPERATION_LINK;
  if (effect & DROPEFFECT_MOVE) operations |= DRAG_OPERATION_MOVE;
  return static_cast<CefBrowserHost::DragOperationsMask>(operations);
}

DWORD ToDropEffect(CefBrowserHost::DragOperationsMask operations) {
  DWORD effect = DROPEFFECT_NONE;
  if (operations & DRAG_OPERATION_COPY) effect |= DROPEFFECT_COPY;
  if (operations & DRAG_OPERATION_LINK) effect |= DROPEFFECT_LINK;
  if (operations & DRAG_OPERATION_MOVE) effect |= DROPEFFECT_MOVE;
  return effect;
}

std::wstring SafeDraggedFileName(const std::wstring& name) {
  // Both separators count, so "..\x" gives "x" and "a/b" gives "b"; a name ending in a separator
  // becomes empty.
  const size_t slash = name.find_last_of(L"\\/");
  std::wstring safe = slash == std::wstring::npos ? name : name.substr(slash + 1);
  for (wchar_t& c : safe) {
    if (IsForbiddenInFileName(c)) c = L'_';
  }
  // Windows drops trailing dots and spaces, so "..." names the folder itself.
  if (safe.find_last_not_of(L". ") == std::wstring::npos || IsDeviceName(safe))
    return std::wstring();
  // At most 259 units are kept, so the name plus its null fits the MAX_PATH units of cFileName.
  if (safe.size() > kMaxFileNameLength) {
    size_t cut = kMaxFileNameLength;
    // Never half of a surrogate pair.
    if (IS_HIGH_SURROGATE(safe[cut - 1])) --cut;
    safe.resize(cut);
  }
  return safe;
}

bool ExportDragData(CefRefPtr<CefDragData> drag_data, IDataObject** data_object) {
  DataObjectEntries entries;
  const std::wstring text = drag_data->GetFragmentText().ToWString();
  if (!text.empty()) entries.AddText(CF_UNICODETEXT, text);

  // A link without a URL adds nothing. Otherwise the entry is the URL, a line feed, then the
  // title, which ImportFormat splits at the last line feed.
  if (drag_data->IsLink() && !drag_data->GetLinkURL().empty()) {
    entries.AddText(cf_moz_url, drag_data->GetLinkURL().ToWString() + L"\n" +
                                    drag_data->GetLinkTitle().ToWString());
  }

  const std::string html = drag_data->GetFragmentHtml().ToString();
  if (!html.empty()) {
    const std::string clipboard_html =
        HtmlToClipboardHtml(html, drag_data->GetFragmentBaseURL().ToString());
    // The narrow markup is stored with its terminating null, size() + 1 bytes.
    entries.Add(cf_html, clipboard_html.c_str(), clipboard_html.size() + 1);
  }

  // A null writer only asks for the size; zero means there is no file to offer.
  const size_t file_size = drag_data->GetFileContents(nullptr);
  if (file_size > 0) AddFileToDrag(drag_data, file_size, &entries);

  *data_object = entries.Release();
  return true;
}

CefRefPtr<CefDragData> ImportDragData(IDataObject* data_object) {
  CefRefPtr<CefDragData> drag_data = CefDragData::Create();
  Microsoft::WRL::ComPtr<IEnumFORMATETC> enumerator;
  // A success that leaves the enumerator null is treated like a failure.
  if (FAILED(data_object->EnumFormatEtc(DATADIR_GET, &enumerator)) || !enumerator)
    return drag_data;

  bool have_unicode_text = false;
  enumerator->Reset();
  HRESULT result;
  do {
    FORMATETC formats[kFormatBatch] = {};
    ULONG fetched = 0;
    // Next returns S_FALSE once fewer than kFormatBatch formats are left, which ends the loop
    // after that last partial batch; eleven formats take two calls.
    result = enumerator->Next(kFormatBatch, formats, &fetched);
    // The clamp keeps the loop from reading past formats[kFormatBatch - 1] whatever count is
    // reported.
    fetched = std::min(fetched, kFormatBatch);
    for (ULONG i = 0; i < fetched; ++i) {
      if (IsImportedFormat(formats[i]))
        ImportFormat(data_object, formats[i], drag_data, &have_unicode_text);
      // Each fetched entry's target device belongs to the caller and is freed whether or not the
      // format was read.
      CoTaskMemFree(formats[i].ptd);
    }
  } while (result == S_OK);
  return drag_data;
}

}  // namespace client
