// DPI queries and settings of the root windows. The user32 and shcore
// functions are looked up by name once, so the program also runs where a
// Windows version lacks them; a missing one counts as "not available".

#ifndef CEF_CONTAINER_BROWSER_WINDOW_DPI_WIN_H_
#define CEF_CONTAINER_BROWSER_WINDOW_DPI_WIN_H_

#include <windows.h>

namespace client {

// Whether the process is per-monitor DPI aware; determined by the first
// call and cached. Main thread.
bool IsPerMonitorDpiAware();

// Device pixels per DIP for `hwnd`: its own DPI when the process is
// per-monitor aware and the system says, else the system DPI (read once).
// Main thread.
float GetWindowDpiScale(HWND hwnd);

// EnableNonClientDpiScaling; false when it fails or does not exist.
bool EnableNonClientDpiScalingIfPresent(HWND hwnd);

// EnableChildWindowDpiMessage (undocumented: a window and a BOOL); skipped
// when it does not exist.
void EnableChildWindowDpiMessageIfPresent(HWND hwnd);

}  // namespace client

#endif  // CEF_CONTAINER_BROWSER_WINDOW_DPI_WIN_H_
