// The plain records and enumerations of windowless rendering: input events
// handed to the browser host and what the render handler is told.

#ifndef CEF_INCLUDE_INTERNAL_CEF_WINDOWLESS_RECORDS_H_
#define CEF_INCLUDE_INTERNAL_CEF_WINDOWLESS_RECORDS_H_

#include <windows.h>

#include <cstdint>

#include "include/internal/cef_browser_records.h"
#include "include/internal/cef_types.h"

// On Windows, a cursor is a plain HCURSOR handle.
typedef HCURSOR CefCursorHandle;

// Bit flags that are ORed together, so COPY | MOVE is 1 | 16 = 17. DRAG_OPERATION_EVERY sets every
// bit.
typedef enum {
  DRAG_OPERATION_NONE = 0,
  DRAG_OPERATION_COPY = 1,
  DRAG_OPERATION_LINK = 2,
  DRAG_OPERATION_GENERIC = 4,
  DRAG_OPERATION_PRIVATE = 8,
  DRAG_OPERATION_MOVE = 16,
  DRAG_OPERATION_DELETE = 32,
  DRAG_OPERATION_EVERY = 0xFFFFFFFF,
} cef_drag_operations_mask_t;

// Which surface a paint is for: the main view or a popup.
typedef enum {
  PET_VIEW = 0,
  PET_POPUP,
} cef_paint_element_type_t;

typedef enum {
  MBT_LEFT = 0,
  MBT_MIDDLE,
  MBT_RIGHT,
} cef_mouse_button_type_t;

typedef enum {
  CEF_TET_RELEASED = 0,
  CEF_TET_PRESSED,
  CEF_TET_MOVED,
  CEF_TET_CANCELLED,
} cef_touch_event_type_t;

typedef enum {
  CEF_POINTER_TYPE_TOUCH = 0,
  CEF_POINTER_TYPE_MOUSE,
  CEF_POINTER_TYPE_PEN,
  CEF_POINTER_TYPE_ERASER,
  CEF_POINTER_TYPE_UNKNOWN,
} cef_pointer_type_t;

// The cursor kinds; CT_CUSTOM comes with a CefCursorInfo that carries its picture.
typedef enum {
  CT_POINTER = 0,
  CT_CROSS,
  CT_HAND,
  CT_IBEAM,
  CT_WAIT,
  CT_HELP,
  CT_EASTRESIZE,
  CT_NORTHRESIZE,
  CT_NORTHEASTRESIZE,
  CT_NORTHWESTRESIZE,
  CT_SOUTHRESIZE,
  CT_SOUTHEASTRESIZE,
  CT_SOUTHWESTRESIZE,
  CT_WESTRESIZE,
  CT_NORTHSOUTHRESIZE,
  CT_EASTWESTRESIZE,
  CT_NORTHEASTSOUTHWESTRESIZE,
  CT_NORTHWESTSOUTHEASTRESIZE,
  CT_COLUMNRESIZE,
  CT_ROWRESIZE,
  CT_MIDDLEPANNING,
  CT_EASTPANNING,
  CT_NORTHPANNING,
  CT_NORTHEASTPANNING,
  CT_NORTHWESTPANNING,
  CT_SOUTHPANNING,
  CT_SOUTHEASTPANNING,
  CT_SOUTHWESTPANNING,
  CT_WESTPANNING,
  CT_MOVE,
  CT_VERTICALTEXT,
  CT_CELL,
  CT_CONTEXTMENU,
  CT_ALIAS,
  CT_PROGRESS,
  CT_NODROP,
  CT_COPY,
  CT_NONE,
  CT_NOTALLOWED,
  CT_ZOOMIN,
  CT_ZOOMOUT,
  CT_GRAB,
  CT_GRABBING,
  CT_CUSTOM,
} cef_cursor_type_t;

// A range of characters; both ends UINT32_MAX means "no range".
class CefRange {
 public:
  // The default range is 0 to 0. The comparisons check both ends.
  CefRange() : from(0), to(0) {}
  CefRange(uint32_t from, uint32_t to) : from(from), to(to) {}
  bool operator==(const CefRange& r) const { return from == r.from && to == r.to; }
  bool operator!=(const CefRange& r) const { return !(*this == r); }
  uint32_t from;
  uint32_t to;
};

class CefMouseEvent {
 public:
  int x = 0;
  int y = 0;
  // A set of cef_event_flags_t bits.
  uint32_t modifiers = 0;
};

class CefTouchEvent {
 public:
  // Coordinates are floats, and `modifiers` holds cef_event_flags_t bits.
  int id = 0;
  float x = 0;
  float y = 0;
  float radius_x = 0;
  float radius_y = 0;
  float rotation_angle = 0;
  float pressure = 0;
  cef_touch_event_type_t type = CEF_TET_RELEASED;
  uint32_t modifiers = 0;
  cef_pointer_type_t pointer_type = CEF_POINTER_TYPE_TOUCH;
};

class CefCompositionUnderline {
 public:
  // The characters this underline covers.
  CefRange range;
  cef_color_t color = 0;
  cef_color_t background_color = 0;
  int thick = 0;
};

class CefScreenInfo {
 public:
  // Starts at 1, which means no scaling.
  float device_scale_factor = 1;
  int depth = 0;
  int depth_per_component = 0;
  int is_monochrome = 0;
  CefRect rect;
  CefRect available_rect;
};

class CefCursorInfo {
 public:
  // The hotspot and size give where the cursor points and how large its picture in `buffer` is.
  CefPoint hotspot;
  float image_scale_factor = 0;
  void* buffer = nullptr;
  CefSize size;
};

#endif  // CEF_INCLUDE_INTERNAL_CEF_WINDOWLESS_RECORDS_H_
