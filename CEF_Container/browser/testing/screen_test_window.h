// A visible top-level window for tests that read back what a renderer drew.
// Under Wine, frames presented into a child window never reach the screen;
// a top-level window's do, some hundred milliseconds after they are
// presented, so tests poll its pixels to a deadline. It stays topmost in the
// lower right of the screen (the pointer is moved to the upper left), filled
// by GDI with its background colour until something draws over it; it is
// constructed once that background shows.
// Tests that read the screen hold the CTest resource lock "screen".

#ifndef CEF_CONTAINER_BROWSER_TESTING_SCREEN_TEST_WINDOW_H_
#define CEF_CONTAINER_BROWSER_TESTING_SCREEN_TEST_WINDOW_H_

#include <windows.h>

#include <functional>

namespace client {

// Whether two colours differ by at most a few steps in each channel, as
// sampling a texture between texel centres gives.
bool NearColor(COLORREF a, COLORREF b);

class ScreenTestWindow {
 public:
  ScreenTestWindow(int width, int height, COLORREF background);
  ~ScreenTestWindow();

  HWND hwnd() const { return hwnd_; }

  // The pixel at (x, y) of the client area as the screen shows it.
  COLORREF Pixel(int x, int y) const;
  // Runs the UI thread until the pixel reads `color` (NearColor); false if it
  // still does not after `timeout_ms`.
  bool WaitForPixel(int x, int y, COLORREF color, int timeout_ms = 15000) const;
  // The same for a frame drawn by `redraw`, called again every so often
  // while the pixel does not show it: a window of another test passing over
  // this one has it erased to its background.
  bool WaitForPixel(int x, int y, COLORREF color, const std::function<void()>& redraw,
                    int timeout_ms = 15000) const;

 private:
  HWND hwnd_ = nullptr;
  HBRUSH background_ = nullptr;

  ScreenTestWindow(const ScreenTestWindow&) = delete;
  void operator=(const ScreenTestWindow&) = delete;
};

}  // namespace client

#endif  // CEF_CONTAINER_BROWSER_TESTING_SCREEN_TEST_WINDOW_H_
