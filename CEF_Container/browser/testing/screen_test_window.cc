#include "CEF_Container/browser/testing/screen_test_window.h"

#include <cstdlib>

#include "standins/cef/testing/cef_test_runtime.h"

namespace client {

namespace {

const wchar_t kClassName[] = L"VxScreenTestWindow";

LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_ERASEBKGND) {
    RECT client;
    GetClientRect(hwnd, &client);
    FillRect(reinterpret_cast<HDC>(wparam), &client,
             reinterpret_cast<HBRUSH>(GetWindowLongPtrW(hwnd, GWLP_USERDATA)));
    return 1;
  }
  return DefWindowProcW(hwnd, message, wparam, lparam);
}

void RegisterClassOnce() {
  WNDCLASSEXW window_class = {};
  window_class.cbSize = sizeof(window_class);
  window_class.lpfnWndProc = WindowProc;
  window_class.hInstance = GetModuleHandleW(nullptr);
  window_class.lpszClassName = kClassName;
  RegisterClassExW(&window_class);
}

}  // namespace

bool NearColor(COLORREF a, COLORREF b) {
  const int kSteps = 8;
  return std::abs(GetRValue(a) - GetRValue(b)) <= kSteps &&
         std::abs(GetGValue(a) - GetGValue(b)) <= kSteps &&
         std::abs(GetBValue(a) - GetBValue(b)) <= kSteps;
}

ScreenTestWindow::ScreenTestWindow(int width, int height, COLORREF background)
    : background_(CreateSolidBrush(background)) {
  RegisterClassOnce();
  // A pointer left over this corner (by an earlier test, or an earlier run)
  // would send the new window a move of its own when the display gets round
  // to it: keep it in the opposite corner.
  SetCursorPos(0, 0);
  const int x = GetSystemMetrics(SM_CXSCREEN) - width - 16;
  const int y = GetSystemMetrics(SM_CYSCREEN) - height - 16;
  hwnd_ = CreateWindowExW(WS_EX_TOPMOST, kClassName, L"Screen test", WS_POPUP, x, y, width,
                          height, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
  SetWindowLongPtrW(hwnd_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(background_));
  ShowWindow(hwnd_, SW_SHOWNOACTIVATE);
  UpdateWindow(hwnd_);
  // On a busy display the window is exposed, and erased, a while after it is
  // shown: a frame presented before that would be painted over.
  WaitForPixel(width / 2, height / 2, background);
}

ScreenTestWindow::~ScreenTestWindow() {
  if (hwnd_)
    DestroyWindow(hwnd_);
  DeleteObject(background_);
}

COLORREF ScreenTestWindow::Pixel(int x, int y) const {
  HDC dc = GetDC(hwnd_);
  const COLORREF color = GetPixel(dc, x, y);
  ReleaseDC(hwnd_, dc);
  return color;
}

bool ScreenTestWindow::WaitForPixel(int x, int y, COLORREF color, int timeout_ms) const {
  return cefstandin::RunUntil([&] { return NearColor(Pixel(x, y), color); }, timeout_ms);
}

bool ScreenTestWindow::WaitForPixel(int x, int y, COLORREF color,
                                    const std::function<void()>& redraw, int timeout_ms) const {
  const ULONGLONG kRedrawEveryMs = 500;
  ULONGLONG drawn = GetTickCount64();
  return cefstandin::RunUntil(
      [&] {
        if (NearColor(Pixel(x, y), color)) return true;
        if (GetTickCount64() - drawn >= kRedrawEveryMs) {
          redraw();
          drawn = GetTickCount64();
        }
        return false;
      },
      timeout_ms);
}

}  // namespace client
