/*
 * Reads and writes the JSON placement record, builds it from a window's Win32 placement, and fits
 * rectangles into a monitor's work area. ParseWindowPlacement starts from the WindowPlacement
 * defaults, overwrites only members of the right type, then applies the minimum size;
 * WindowPlacementText writes the same five members back. PlacementOfWindow measures the work-area
 * offset and passes it to PlacementFromWindowPlacement. ClampRectToMonitor finds the nearest
 * monitor and hands its work area to ClampRectToWorkArea.
 */
#include "CEF_Container/browser/window_placement.h"

#include <algorithm>

#include <json/value.h>

#include "platform/json_text.h"

namespace vexatimeline {

namespace {

// A missing member reads as 0; one that is no 32-bit integer keeps `value`.
void ReadInt(const Json::Value& root, const char* name, int* value) {
  const Json::Value& member = root[name];
  if (member.isNull()) {
    *value = 0;
  } else if (member.isInt()) {
    *value = member.asInt();
  }
}

}  // namespace

WindowPlacement ParseWindowPlacement(const std::string& text, int minimum_width,
                                     int minimum_height) {
  WindowPlacement placement;
  Json::Value root;
  // Unparsable text or JSON that is not an object returns the struct defaults untouched, without
  // applying the minimums.
  if (!ParseJsonText(text, &root) || !root.isObject()) return placement;
  const Json::Value& maximized = root["maximized"];
  // As in ReadInt, a missing member means false, while one that is not a bool keeps the default
  // true.
  if (maximized.isNull()) {
    placement.maximized = false;
  } else if (maximized.isBool()) {
    placement.maximized = maximized.asBool();
  }
  ReadInt(root, "left", &placement.left);
  ReadInt(root, "top", &placement.top);
  ReadInt(root, "width", &placement.width);
  ReadInt(root, "height", &placement.height);
  // Minimums apply after reading, so a height of -5 with a minimum of 300 becomes 300.
  placement.width = std::max(placement.width, minimum_width);
  placement.height = std::max(placement.height, minimum_height);
  return placement;
}

std::string WindowPlacementText(const WindowPlacement& placement) {
  Json::Value root(Json::objectValue);
  root["maximized"] = placement.maximized;
  root["left"] = placement.left;
  root["top"] = placement.top;
  root["width"] = placement.width;
  root["height"] = placement.height;
  return StyledJsonText(root);
}

WindowPlacement PlacementFromWindowPlacement(const WINDOWPLACEMENT& window_placement,
                                             POINT work_area_offset) {
  const RECT& normal = window_placement.rcNormalPosition;
  WindowPlacement placement;
  // Only SW_SHOWMAXIMIZED counts as maximized; every other show state records false.
  placement.maximized = window_placement.showCmd == SW_SHOWMAXIMIZED;
  // Width and height come from the normal rectangle alone, so the offset moves the origin without
  // changing the size.
  placement.left = normal.left + work_area_offset.x;
  placement.top = normal.top + work_area_offset.y;
  placement.width = normal.right - normal.left;
  placement.height = normal.bottom - normal.top;
  return placement;
}

WindowPlacement PlacementOfWindow(HWND window) {
  WINDOWPLACEMENT window_placement = {};
  window_placement.length = sizeof(window_placement);
  GetWindowPlacement(window, &window_placement);
  POINT offset = {0, 0};
  MONITORINFO monitor = {};
  monitor.cbSize = sizeof(monitor);
  if (GetMonitorInfoW(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST), &monitor)) {
    // The offset is the work area's corner less the monitor's, e.g. 60,40 with a task bar at the
    // left and top; if the monitor query fails it stays 0,0.
    offset.x = monitor.rcWork.left - monitor.rcMonitor.left;
    offset.y = monitor.rcWork.top - monitor.rcMonitor.top;
  }
  return PlacementFromWindowPlacement(window_placement, offset);
}

CefRect ClampRectToWorkArea(const CefRect& rect, const RECT& work_area) {
  CefRect clamped = rect;
  // Shrinking comes first so the moves below can always fit both edges; with a work area of 0,0 to
  // 1280,800, a rect at 1000,700 of 800 x 600 keeps its size and moves to 480,200.
  clamped.width = std::min<int>(clamped.width, work_area.right - work_area.left);
  clamped.height = std::min<int>(clamped.height, work_area.bottom - work_area.top);
  if (clamped.x < work_area.left) clamped.x = work_area.left;
  if (clamped.x + clamped.width > work_area.right) clamped.x = work_area.right - clamped.width;
  if (clamped.y + clamped.height > work_area.bottom) clamped.y = work_area.bottom - clamped.height;
  if (clamped.y < work_area.top) clamped.y = work_area.top;
  return clamped;
}

CefRect ClampRectToMonitor(const CefRect& rect) {
  // CefRect holds width and height, RECT the far edges.
  const RECT bounds = {rect.x, rect.y, rect.x + rect.width, rect.y + rect.height};
  MONITORINFO monitor = {};
  monitor.cbSize = sizeof(monitor);
  // When the monitor query fails the rectangle comes back unchanged.
  if (!GetMonitorInfoW(MonitorFromRect(&bounds, MONITOR_DEFAULTTONEAREST), &monitor)) return rect;
  return ClampRectToWorkArea(rect, monitor.rcWork);
}

}  // namespace vexatimeline
