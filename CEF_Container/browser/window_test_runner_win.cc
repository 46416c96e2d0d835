/*
 * Carries out the window test runner's requests on the top-level window that holds a browser. Each
 * public method first checks whether it is on the main message loop's thread. If it is not, it
 * binds its arguments into a closure, posts that closure there and returns before the window
 * changes. If it is, it calls the matching worker at once. Workers look up the root window and do
 * nothing when the browser has no window handle. SetPosition passes the requested bounds through
 * FitToDisplay, using the work area of the monitor nearest the window's restored rectangle.
 */
#include "CEF_Container/browser/window_test_runner_win.h"

#include <algorithm>

#include "CEF_Container/shared/browser/main_message_loop.h"
#include "include/base/cef_bind.h"
#include "include/wrapper/cef_closure_task.h"

namespace client {
namespace window_test {

namespace {

// Smallest width and height FitToDisplay hands back; smaller requests are raised to this.
const int kMinimumSize = 100;

// GA_ROOT walks up the parent chain, so every operation acts on the frame window hosting the
// browser, not on the browser's own child window. Yields null when the host has no window handle.
HWND GetRootHwnd(CefRefPtr<CefBrowser> browser) {
  HWND hwnd = browser->GetHost()->GetWindowHandle();
  return hwnd ? GetAncestor(hwnd, GA_ROOT) : nullptr;
}

bool CurrentlyOnMainThread() {
  return MainMessageLoop::Get()->RunsTasksOnCurrentThread();
}

void PostToMainThread(const base::Closure& call) {
  MainMessageLoop::Get()->PostTask(CefCreateClosureTask(call));
}

// The current show state (normal, minimised or maximised) taken from the window placement;
// ToggleOnMainThread compares it with the state being toggled.
UINT ShowCommand(HWND hwnd) {
  WINDOWPLACEMENT placement = {};
  placement.length = sizeof(placement);
  GetWindowPlacement(hwnd, &placement);
  return placement.showCmd;
}

void SetPositionOnMainThread(CefRefPtr<CefBrowser> browser, int x, int y, int width,
                             int height) {
  HWND hwnd = GetRootHwnd(browser);
  if (!hwnd)
    return;

  // rcNormalPosition is the restored rectangle and stays meaningful while the window is minimised
  // or maximised, so the monitor is chosen by where the window sits when restored.
  WINDOWPLACEMENT placement = {};
  placement.length = sizeof(placement);
  GetWindowPlacement(hwnd, &placement);

  MONITORINFO monitor_info = {};
  monitor_info.cbSize = sizeof(monitor_info);
  // MONITOR_DEFAULTTONEAREST always yields a monitor, even for a rectangle that lies off every
  // display.
  GetMonitorInfoW(MonitorFromRect(&placement.rcNormalPosition, MONITOR_DEFAULTTONEAREST),
                  &monitor_info);
  const RECT bounds = FitToDisplay(monitor_info.rcWork, x, y, width, height);

  // Writing the fitted rectangle into the placement and then sending SW_RESTORE leaves the window
  // in the normal state at those bounds; the browser test checks both the state and the size.
  if (placement.showCmd == SW_SHOWMINIMIZED || placement.showCmd == SW_SHOWMAXIMIZED) {
    // Only the restored position can change; restore the window there.
    placement.rcNormalPosition = bounds;
    SetWindowPlacement(hwnd, &placement);
    ShowWindow(hwnd, SW_RESTORE);
  } else {
    // SWP_NOZORDER keeps the stacking order; width and height come from the fitted rectangle's
    // edges.
    SetWindowPos(hwnd, nullptr, bounds.left, bounds.top, bounds.right - bounds.left,
                 bounds.bottom - bounds.top, SWP_NOZORDER);
  }
}

// toggled_state is a placement show state and show_command is a ShowWindow command. For example,
// Maximize passes SW_SHOWMAXIMIZED and SW_MAXIMIZE: a window already maximised is restored, and
// any other window is maximised.
void ToggleOnMainThread(CefRefPtr<CefBrowser> browser, UINT toggled_state, int show_command) {
  HWND hwnd = GetRootHwnd(browser);
  if (!hwnd)
    return;
  ShowWindow(hwnd, ShowCommand(hwnd) == toggled_state ? SW_RESTORE : show_command);
}

void RestoreOnMainThread(CefRefPtr<CefBrowser> browser) {
  if (HWND hwnd = GetRootHwnd(browser))
    ShowWindow(hwnd, SW_RESTORE);
}

}  // namespace

// Worked example, display {0,0,1920,1040} with a request of (1900,1000,300,200): the offsets stay
// 1900 and 1000, and the size is kept. Since 1900+300 >= 1920, x becomes 1620, and since 1000+200
// >= 1040, y becomes 840, giving {1620,840,1920,1040}.
RECT FitToDisplay(const RECT& display, int x, int y, int width, int height) {
  const int display_width = display.right - display.left;
  const int display_height = display.bottom - display.top;

  // Shifts the request by the display origin and clamps negative offsets to the left or top edge;
  // on a display starting at 1920, x = -10 becomes 1910 and then 1920.
  x = std::max(x + static_cast<int>(display.left), static_cast<int>(display.left));
  y = std::max(y + static_cast<int>(display.top), static_cast<int>(display.top));

  if (width < kMinimumSize)
    width = kMinimumSize;
  else if (width >= display_width)
    width = display_width;
  if (height < kMinimumSize)
    height = kMinimumSize;
  else if (height >= display_height)
    height = display_height;

  // An overhanging window is moved back by shifting its origin, so the size just chosen is kept.
  if (x + width >= display.right)
    x = display.right - width;
  if (y + height >= display.bottom)
    y = display.bottom - height;

  return RECT{x, y, x + width, y + height};
}

// The posted closure holds its own browser reference and copies of the numbers, so callers on
// other threads see the old bounds until the main loop runs the task.
void WindowTestRunnerWin::SetPosition(CefRefPtr<CefBrowser> browser, int x, int y, int width,
                                      int height) {
  if (!CurrentlyOnMainThread()) {
    PostToMainThread(base::Bind(&SetPositionOnMainThread, browser, x, y, width, height));
    return;
  }
  SetPositionOnMainThread(browser, x, y, width, height);
}

// The cast gives the bound argument the UINT type of ToggleOnMainThread's first state parameter.
void WindowTestRunnerWin::Minimize(CefRefPtr<CefBrowser> browser) {
  if (!CurrentlyOnMainThread()) {
    PostToMainThread(base::Bind(&ToggleOnMainThread, browser,
                                static_cast<UINT>(SW_SHOWMINIMIZED), SW_MINIMIZE));
    return;
  }
  ToggleOnMainThread(browser, SW_SHOWMINIMIZED, SW_MINIMIZE);
}

void WindowTestRunnerWin::Maximize(CefRefPtr<CefBrowser> browser) {
  if (!CurrentlyOnMainThread()) {
    PostToMainThread(base::Bind(&ToggleOnMainThread, browser,
                                static_cast<UINT>(SW_SHOWMAXIMIZED), SW_MAXIMIZE));
    return;
  }
  ToggleOnMainThread(browser, SW_SHOWMAXIMIZED, SW_MAXIMIZE);
}

// Unlike Minimize and Maximize, this never toggles; it always sends SW_RESTORE.
void WindowTestRunnerWin::Restore(CefRefPtr<CefBrowser> browser) {
  if (!CurrentlyOnMainThread()) {
    PostToMainThread(base::Bind(&RestoreOnMainThread, browser));
    return;
  }
  RestoreOnMainThread(browser);
}

}  // namespace window_test
}  // namespace client
