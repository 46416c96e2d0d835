// A browser's window, of class "CefStandInBrowserWindow": made with the window
// info's style, extended style, rectangle and parent (a child when there is a
// parent). Its procedure sends WM_CLOSE through the browser's close protocol,
// reports focus, fills the background with the settings' colour (white when
// unset), paints the page text (page_text.h) and tells the browser when the
// window is destroyed. UI thread.

#ifndef STANDINS_CEF_SRC_BROWSER_WINDOW_H_
#define STANDINS_CEF_SRC_BROWSER_WINDOW_H_

#include <windows.h>

#include "include/internal/cef_browser_records.h"

namespace cefstandin {

class BrowserImpl;

// Null when the window cannot be made. The window refers to `browser`
// until WM_DESTROY, so the browser must outlive it.
HWND CreateBrowserWindow(const CefWindowInfo& window_info, BrowserImpl* browser);

}  // namespace cefstandin

#endif  // STANDINS_CEF_SRC_BROWSER_WINDOW_H_
