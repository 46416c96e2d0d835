// What the stand-in's own drags put into drag data beyond CEF's setters.

#ifndef STANDINS_CEF_SRC_DRAG_DATA_H_
#define STANDINS_CEF_SRC_DRAG_DATA_H_

#include <string>

#include "include/cef_drag_data.h"

namespace cefstandin {

// Gives `data` a file to drag out of the browser: GetFileName answers
// `file_name`, GetFileContents writes `contents`. Ignored on read-only data.
void SetDragFileContents(CefRefPtr<CefDragData> data, const CefString& file_name,
                         const std::string& contents);

// Makes `data` read-only, as drag data a page's drag hands to the
// application is.
void MakeDragDataReadOnly(CefRefPtr<CefDragData> data);

}  // namespace cefstandin

#endif  // STANDINS_CEF_SRC_DRAG_DATA_H_
