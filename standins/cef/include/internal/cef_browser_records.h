// Plain records of browser creation: geometry, window info, browser
// settings and popup features.

#ifndef CEF_INCLUDE_INTERNAL_CEF_BROWSER_RECORDS_H_
#define CEF_INCLUDE_INTERNAL_CEF_BROWSER_RECORDS_H_

#include <windows.h>

#include "include/internal/cef_string.h"
#include "include/internal/cef_types.h"

// Position and size in integers. operator== compares all four fields, so two empty rectangles at
// different origins are unequal.
class CefRect {
 public:
  CefRect() : x(0), y(0), width(0), height(0) {}
  CefRect(int x, int y, int width, int height) : x(x), y(y), width(width), height(height) {}
  bool operator==(const CefRect& r) const {
    return x == r.x && y == r.y && width == r.width && height == r.height;
  }
  int x, y, width, height;
};

class CefSize {
 public:
  CefSize() : width(0), height(0) {}
  CefSize(int width, int height) : width(width), height(height) {}
  int width, height;
};

class CefPoint {
 public:
  CefPoint() : x(0), y(0) {}
  CefPoint(int x, int y) : x(x), y(y) {}
  int x, y;
};

// The constructor stores `draggable` as the int 1 or 0; the default is a non-draggable region with
// empty bounds.
class CefDraggableRegion {
 public:
  CefDraggableRegion() : draggable(0) {}
  CefDraggableRegion(const CefRect& bounds, bool draggable)
      : bounds(bounds), draggable(draggable) {}
  CefRect bounds;
  int draggable;
};

// STATE_DEFAULT leaves a setting at the browser's own default, while the other two force it on or
// off.
typedef enum {
  STATE_DEFAULT = 0,
  STATE_ENABLED,
  STATE_DISABLED,
} cef_state_t;

// Windows: the browser window is a child of `parent_window` with `style`,
// `ex_style` and the rectangle given.
class CefWindowInfo {
 public:
  CefWindowInfo() = default;

  // Turns the rectangle's corners into origin and size: {left 10, top 20, right 810, bottom 620}
  // gives x 10, y 20, width 800, height 600. ex_style and the windowless flag are left as they
  // were.
  void SetAsChild(HWND parent, RECT rect) {
    style = WS_CHILD | WS_CLIPCHILDREN | WS_CLIPSIBLINGS | WS_TABSTOP | WS_VISIBLE;
    parent_window = parent;
    x = rect.left;
    y = rect.top;
    width = rect.right - rect.left;
    height = rect.bottom - rect.top;
  }
  // Putting CW_USEDEFAULT in all four fields asks Windows to choose the popup's position and size.
  void SetAsPopup(HWND parent, const CefString& name) {
    style = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN | WS_CLIPSIBLINGS | WS_VISIBLE;
    parent_window = parent;
    x = y = width = height = CW_USEDEFAULT;
    window_name = name;
  }
  // Sets only the flag and the parent; style and geometry keep their earlier values.
  void SetAsWindowless(HWND parent) {
    windowless_rendering_enabled = 1;
    parent_window = parent;
  }

  DWORD ex_style = 0;
  CefString window_name;
  DWORD style = 0;
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  HWND parent_window = nullptr;
  HMENU menu = nullptr;
  int windowless_rendering_enabled = 0;
  int shared_texture_enabled = 0;
  int external_begin_frame_enabled = 0;
  // The browser's own window, once made.
  HWND window = nullptr;
};

class CefBrowserSettings {
 public:
  // The record's own size in bytes.
  size_t size = sizeof(CefBrowserSettings);
  int windowless_frame_rate = 0;
  int default_font_size = 0;
  cef_state_t javascript = STATE_DEFAULT;
  cef_state_t javascript_access_clipboard = STATE_DEFAULT;
  cef_state_t universal_access_from_file_urls = STATE_DEFAULT;
  cef_state_t file_access_from_file_urls = STATE_DEFAULT;
  cef_state_t web_security = STATE_DEFAULT;
  cef_state_t plugins = STATE_DEFAULT;
  cef_state_t local_storage = STATE_DEFAULT;
  cef_state_t webgl = STATE_DEFAULT;
  // Packed ARGB; see the CefColor macros.
  cef_color_t background_color = 0;
};

class CefPopupFeatures {
 public:
  // Each coordinate counts only when its matching *Set field is nonzero; for example, `x` is read
  // only if `xSet` is set.
  int x = 0;
  int xSet = 0;
  int y = 0;
  int ySet = 0;
  int width = 0;
  int widthSet = 0;
  int height = 0;
  int heightSet = 0;
  // The bars count as visible unless they are cleared.
  int menuBarVisible = 1;
  int statusBarVisible = 1;
  int toolBarVisible = 1;
  int scrollbarsVisible = 1;
};

#endif  // CEF_INCLUDE_INTERNAL_CEF_BROWSER_RECORDS_H_
