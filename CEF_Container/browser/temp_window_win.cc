/*
 * Keeps one hidden 1×1 window alive for as long as a TempWindowWin exists and publishes its handle
 * in a file-level global, so the static GetWindowHandle needs no instance.
 */
#include "CEF_Container/browser/temp_window_win.h"

#include "include/base/cef_logging.h"

namespace client {

namespace {

const wchar_t kWindowClassName[] = L"Client_TempWindow";

HWND g_temp_window = nullptr;

HWND CreateTempWindow() {
  HINSTANCE hInstance = GetModuleHandleW(nullptr);
  WNDCLASSEXW wc = {};
  wc.cbSize = sizeof(wc);
  wc.lpfnWndProc = DefWindowProcW;
  wc.hInstance = hInstance;
  wc.lpszClassName = kWindowClassName;
  RegisterClassExW(&wc);
  return CreateWindowExW(0, kWindowClassName, nullptr, WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, 0,
                         0, 1, 1, nullptr, nullptr, hInstance, nullptr);
}

}  // namespace

TempWindowWin::TempWindowWin() : hwnd_(nullptr) {
  // A second live instance trips this check.
  DCHECK(!g_temp_window);
  hwnd_ = CreateTempWindow();
  CHECK(hwnd_);
  g_temp_window = hwnd_;
}

TempWindowWin::~TempWindowWin() {
  // Cleared before destruction, so GetWindowHandle gives null from here on.
  g_temp_window = nullptr;
  DestroyWindow(hwnd_);
}

HWND TempWindowWin::GetWindowHandle() { return g_temp_window; }

}  // namespace client
