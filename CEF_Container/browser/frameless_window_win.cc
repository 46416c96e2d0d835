/*
 * Makes a borderless main window act framed. SetUpFramelessFrame records the style's frame
 * thickness in g_frame_border. HitTestRootWindow uses it to turn client hits near the edges into
 * resize codes, and hits inside the page's draggable region into caption hits. SetDraggableRegion
 * builds that region. The Subclass/Unsubclass callbacks install DraggableChildWndProc on browser
 * child windows, storing the old procedure and the region in window properties. Those children
 * then answer HTTRANSPARENT for edge-band and draggable points, so the root window hit-tests them.
 */
#include "CEF_Container/browser/frameless_window_win.h"

#include <dwmapi.h>
#include <windowsx.h>

namespace client {

namespace {

const wchar_t kParentWndProc[] = L"CefParentWndProc";
const wchar_t kDraggableRegion[] = L"CefDraggableRegion";

// Within this many pixels of its edge a browser child window lets the root
// window answer, so the window can be resized from there.
const int kChildResizeBand = 10;

// Every main window has the same style, so one value serves them all.
RECT g_frame_border = {};

}  // namespace

RECT FrameBorderForStyle(LONG_PTR style) {
  RECT border = {};
  if (style & WS_THICKFRAME) {
    // On an empty rectangle, AdjustWindowRectEx gives negative left and top and positive right and
    // bottom. With the caption bit removed, the top is the frame alone. Negating left and top
    // yields four positive widths.
    AdjustWindowRectEx(&border, static_cast<DWORD>(style & ~WS_CAPTION), FALSE, 0);
    border.left = -border.left;
    border.top = -border.top;
  } else if (style & WS_BORDER) {
    border = {1, 1, 1, 1};
  }
  return border;
}

void SetUpFramelessFrame(HWND hwnd) {
  g_frame_border = FrameBorderForStyle(GetWindowLongPtrW(hwnd, GWL_STYLE));
  // A one-pixel margin keeps DWM's frame shadow and animations.
  const MARGINS margins = {1, 0, 0, 0};
  DwmExtendFrameIntoClientArea(hwnd, &margins);
  // SWP_FRAMECHANGED makes the system recompute the non-client area with the new margins.
  SetWindowPos(hwnd, nullptr, 0, 0, 0, 0,
               SWP_NOSIZE | SWP_NOMOVE | SWP_FRAMECHANGED | SWP_SHOWWINDOW);
}

LRESULT HitTestRootWindow(HWND hwnd, LPARAM lparam, LRESULT default_hit, bool popup,
                          HRGN draggable_region) {
  if (default_hit != HTCLIENT) return default_hit;
  POINT point = {GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam)};
  ScreenToClient(hwnd, &point);
  RECT client = {};
  GetClientRect(hwnd, &client);
  // Popups get no border, so they report only caption and client hits, never resize codes.
  return HitTestClientPoint(point, client, popup ? nullptr : &g_frame_border, draggable_region);
}

int HitTestClientPoint(const POINT& point, const RECT& client, const RECT* border,
                       HRGN draggable_region) {
  if (border) {
    const bool left = point.x < border->left;
    const bool right = point.x > client.right - border->right;
    const bool top = point.y < border->top;
    const bool bottom = point.y > client.bottom - border->bottom;
    // Corners come before edges, so a point in both the top and left bands resizes diagonally.
    // With an 8-pixel border in a client 1000 wide, x=995 lies beyond 992 and hits right, while
    // x=992 is still client.
    if (top && left) return HTTOPLEFT;
    if (top && right) return HTTOPRIGHT;
    if (bottom && left) return HTBOTTOMLEFT;
    if (bottom && right) return HTBOTTOMRIGHT;
    if (left) return HTLEFT;
    if (top) return HTTOP;
    if (right) return HTRIGHT;
    if (bottom) return HTBOTTOM;
  }
  if (PtInRegion(draggable_region, point.x, point.y)) return HTCAPTION;
  return HTCLIENT;
}

void SetDraggableRegion(HRGN region, const std::vector<CefDraggableRegion>& regions,
                        float scale) {
  // The region is emptied first, so only the current list counts.
  SetRectRgn(region, 0, 0, 0, 0);
  for (const CefDraggableRegion& entry : regions) {
    const int left = static_cast<int>(entry.bounds.x * scale);
    const int top = static_cast<int>(entry.bounds.y * scale);
    const int right = left + static_cast<int>(entry.bounds.width * scale);
    const int bottom = top + static_cast<int>(entry.bounds.height * scale);
    HRGN rect = CreateRectRgn(left, top, right, bottom);
    // Draggable rectangles are added and others cut out, in list order. A later entry therefore
    // overrides an earlier one where they overlap.
    CombineRgn(region, region, rect, entry.draggable ? RGN_OR : RGN_DIFF);
    DeleteObject(rect);
  }
}

BOOL CALLBACK SubclassDraggableChild(HWND child, LPARAM region) {
  if (GetPropW(child, kParentWndProc)) return TRUE;
  // SetWindowLongPtrW returns zero both on failure and when the old value was zero. The last error
  // is cleared first to tell the two apart, and a child that fails is left as it was.
  SetLastError(ERROR_SUCCESS);
  const LONG_PTR previous = SetWindowLongPtrW(child, GWLP_WNDPROC,
                                              reinterpret_cast<LONG_PTR>(DraggableChildWndProc));
  if (previous == 0 && GetLastError() != ERROR_SUCCESS) return TRUE;
  SetPropW(child, kParentWndProc, reinterpret_cast<HANDLE>(previous));
  // The region handle is only borrowed. Every child shares the caller's handle and reads it on
  // each hit test.
  SetPropW(child, kDraggableRegion, reinterpret_cast<HANDLE>(region));
  return TRUE;
}

BOOL CALLBACK UnsubclassDraggableChild(HWND child, LPARAM /*unused*/) {
  if (HANDLE previous = GetPropW(child, kParentWndProc))
    SetWindowLongPtrW(child, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(previous));
  RemovePropW(child, kParentWndProc);
  RemovePropW(child, kDraggableRegion);
  return TRUE;
}

LRESULT CALLBACK DraggableChildWndProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  WNDPROC previous = reinterpret_cast<WNDPROC>(GetPropW(hwnd, kParentWndProc));
  HRGN region = reinterpret_cast<HRGN>(GetPropW(hwnd, kDraggableRegion));
  // The original procedure handles every message first. Only a WM_NCHITTEST that answers HTCLIENT
  // is changed.
  const LRESULT hit = previous ? CallWindowProcW(previous, hwnd, message, wparam, lparam)
                               : DefWindowProcW(hwnd, message, wparam, lparam);
  if (message != WM_NCHITTEST || hit != HTCLIENT) return hit;

  POINT point = {GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam)};
  ScreenToClient(hwnd, &point);
  RECT client = {};
  GetClientRect(hwnd, &client);
  const bool in_band = point.x < kChildResizeBand || point.x > client.right - kChildResizeBand ||
                       point.y < kChildResizeBand || point.y > client.bottom - kChildResizeBand;
  // HTTRANSPARENT makes the system send the hit test on to the window beneath in the same thread,
  // here the root window.
  if (in_band || (region && PtInRegion(region, point.x, point.y))) return HTTRANSPARENT;
  return HTCLIENT;
}

}  // namespace client
