// The window test runner on Win32. Each operation acts on the top-level
// ancestor of the browser's window, on the main thread (a call from another
// thread is posted there); a browser without such a window is left alone.

#ifndef CEF_CONTAINER_BROWSER_WINDOW_TEST_RUNNER_WIN_H_
#define CEF_CONTAINER_BROWSER_WINDOW_TEST_RUNNER_WIN_H_

#include <windows.h>

#include "CEF_Container/browser/window_test_runner.h"

namespace client {
namespace window_test {

// The bounds SetPosition gives a window asked for (x, y, width, height),
// with x and y relative to the display's work area `display`: inside the
// work area, at least 100 x 100 and at most the work area's size.
RECT FitToDisplay(const RECT& display, int x, int y, int width, int height);

class WindowTestRunnerWin : public WindowTestRunner {
 public:
  WindowTestRunnerWin() = default;

  void SetPosition(CefRefPtr<CefBrowser> browser, int x, int y, int width, int height) override;
  // Minimises the window, or restores a minimised one.
  void Minimize(CefRefPtr<CefBrowser> browser) override;
  // Maximises the window, or restores a maximised one.
  void Maximize(CefRefPtr<CefBrowser> browser) override;
  void Restore(CefRefPtr<CefBrowser> browser) override;

 private:
  DISALLOW_COPY_AND_ASSIGN(WindowTestRunnerWin);
};

}  // namespace window_test
}  // namespace client

#endif  // CEF_CONTAINER_BROWSER_WINDOW_TEST_RUNNER_WIN_H_
