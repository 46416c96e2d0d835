// Conversions between CEF's drag data and OLE's: drop effects and drag
// operations, and drag data and data objects in the clipboard formats other
// Windows programs read and write. Thread of the data objects.

#ifndef CEF_CONTAINER_BROWSER_OSR_DRAG_DATA_WIN_H_
#define CEF_CONTAINER_BROWSER_OSR_DRAG_DATA_WIN_H_

#include <ole2.h>

#include <string>

#include "include/cef_browser.h"
#include "include/cef_drag_data.h"

namespace client {

// Copy, link and move; every other bit is dropped.
CefBrowserHost::DragOperationsMask ToDragOperations(DWORD effect);
DWORD ToDropEffect(CefBrowserHost::DragOperationsMask operations);

// The name under which a file dragged out of a page is offered to the drop
// target, which creates a file of that name in its folder: the last
// component of `name`, characters Windows forbids in names replaced by "_",
// cut to 259 UTF-16 units. Empty (no file is offered) for an empty name,
// "." or "..", and device names such as "CON" or "com1.txt".
std::wstring SafeDraggedFileName(const std::wstring& name);

// A new data object (one reference) with an entry for each kind of data
// `drag_data` holds, in this order: text as CF_UNICODETEXT; a link with a
// URL as "text/x-moz-url"; markup as "HTML Format"; a file to drag out as
// "FileGroupDescriptorW" and "FileContents", left out (and logged) when
// memory cannot hold the file's contents. Always true.
bool ExportDragData(CefRefPtr<CefDragData> drag_data, IDataObject** data_object);

// New drag data from what `data_object` offers as CF_UNICODETEXT, CF_TEXT
// (only without Unicode text), "text/x-moz-url", "HTML Format" and CF_HDROP
// in global memory. Empty when the object cannot list its formats; a format
// that cannot be read is skipped.
CefRefPtr<CefDragData> ImportDragData(IDataObject* data_object);

}  // namespace client

#endif  // CEF_CONTAINER_BROWSER_OSR_DRAG_DATA_WIN_H_
