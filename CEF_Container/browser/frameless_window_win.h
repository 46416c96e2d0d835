// What makes a frameless main window behave like a framed one: its sizing
// frame lies inside the client area, points near the edges answer as
// resize hits and points in the page's draggable regions as caption hits.
// The browser's own child windows cover the whole client area, so they are
// subclassed to hand such points on to the root window. Main thread.

#ifndef CEF_CONTAINER_BROWSER_FRAMELESS_WINDOW_WIN_H_
#define CEF_CONTAINER_BROWSER_FRAMELESS_WINDOW_WIN_H_

#include <windows.h>

#include <vector>

#include "include/cef_drag_handler.h"

namespace client {

// The thickness of the sizing frame a window of `style` would have, as four
// positive widths; one pixel a side for a thin border; none otherwise.
RECT FrameBorderForStyle(LONG_PTR style);

// In WM_CREATE of a main window: records the frame thickness for hit-testing
// from the window's style, extends the DWM frame into the client area and
// has the frame recalculated. The window is shown.
void SetUpFramelessFrame(HWND hwnd);

// The answer to WM_NCHITTEST of a root window, given DefWindowProcW's
// `default_hit`: only client hits change, to a resize code near the edges
// of a main window (also while maximised) or to HTCAPTION in the region.
LRESULT HitTestRootWindow(HWND hwnd, LPARAM lparam, LRESULT default_hit, bool popup,
                          HRGN draggable_region);

// The hit-test of a point in client coordinates: with `border` (a main
// window), the first of top-left, top-right, bottom-left, bottom-right,
// left, top, right, bottom whose band holds the point; then HTCAPTION
// inside `draggable_region`; else HTCLIENT.
int HitTestClientPoint(const POINT& point, const RECT& client, const RECT* border,
                       HRGN draggable_region);

// Makes `region` the union of the draggable rectangles less the
// non-draggable ones, in list order (a later entry wins where they
// overlap), each turned from DIP into pixels at `scale` by truncation.
void SetDraggableRegion(HRGN region, const std::vector<CefDraggableRegion>& regions, float scale);

// EnumChildWindows callbacks: install DraggableChildWndProc on `child`
// with the region handle `region` (once; a child already subclassed is left
// as it is), or put the child's own window procedure back. Both give TRUE.
BOOL CALLBACK SubclassDraggableChild(HWND child, LPARAM region);
BOOL CALLBACK UnsubclassDraggableChild(HWND child, LPARAM unused);

// A subclassed child's window procedure: a client hit within 10 pixels of
// the child's edge or inside the region becomes HTTRANSPARENT, so the root
// window answers it.
LRESULT CALLBACK DraggableChildWndProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);

}  // namespace client

#endif  // CEF_CONTAINER_BROWSER_FRAMELESS_WINDOW_WIN_H_
