// The placement of main windows: the record kept between runs in the
// per-user "windowPlacement.json", and fitting a rectangle onto a monitor.

#ifndef CEF_CONTAINER_BROWSER_WINDOW_PLACEMENT_H_
#define CEF_CONTAINER_BROWSER_WINDOW_PLACEMENT_H_

#include <windows.h>

#include <string>

#include "include/cef_browser.h"

namespace vexatimeline {

// The restored (normal) rectangle of a main window in screen pixels, and
// whether the window was maximized.
struct WindowPlacement {
  bool maximized = true;
  int left = 40;
  int top = 40;
  int width = 1600;
  int height = 900;
};

// The record in a placement file's text. Text that is not a JSON object
// gives the defaults. A missing member reads as false or 0; one of another
// type, or a number beyond 32 bits, keeps its default. Width and height are
// raised to at least the minimum size.
WindowPlacement ParseWindowPlacement(const std::string& text, int minimum_width,
                                     int minimum_height);
// The file's text: the styled JSON object of the five members.
std::string WindowPlacementText(const WindowPlacement& placement);

// The record for a window from what GetWindowPlacement reports. Its normal
// rectangle is in workspace coordinates; `work_area_offset` (the work area's
// top left corner less the monitor's) turns it into screen coordinates.
WindowPlacement PlacementFromWindowPlacement(const WINDOWPLACEMENT& window_placement,
                                             POINT work_area_offset);
// The same for a live window, on the monitor it lies on.
WindowPlacement PlacementOfWindow(HWND window);

// The rectangle shrunk to fit into `work_area` and moved inside it.
CefRect ClampRectToWorkArea(const CefRect& rect, const RECT& work_area);
// The rectangle fitted into the work area (task bar excluded) of the monitor
// nearest to it.
CefRect ClampRectToMonitor(const CefRect& rect);

}  // namespace vexatimeline

#endif  // CEF_CONTAINER_BROWSER_WINDOW_PLACEMENT_H_
