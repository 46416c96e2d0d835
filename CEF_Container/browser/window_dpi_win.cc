/*
 * Looks up DPI functions of user32 and shcore by name at run time and caches what it learns.
 * IsPerMonitorDpiAware asks shcore once and keeps the answer in g_dpi_awareness. GetWindowDpiScale
 * uses that answer to choose between the window's own DPI and the system DPI, each divided by 96.
 * The Enable helpers call their user32 function only when the lookup found one.
 */
#include "CEF_Container/browser/window_dpi_win.h"

namespace client {

namespace {

// PROCESS_DPI_AWARENESS's per-monitor value, without shellscalingapi.h.
const int kProcessPerMonitorDpiAware = 2;
// 96 DPI is the 100% scale, so 144 DPI gives 1.5.
const float kDefaultDpi = 96.0f;

// kUnknown marks that shcore has not been asked yet.
enum class DpiAwareness { kUnknown, kNotPerMonitor, kPerMonitor };
DpiAwareness g_dpi_awareness = DpiAwareness::kUnknown;

typedef HRESULT(WINAPI* GetProcessDpiAwarenessFunction)(HANDLE, int*);
typedef UINT(WINAPI* GetDpiForWindowFunction)(HWND);
typedef BOOL(WINAPI* EnableNonClientDpiScalingFunction)(HWND);
typedef BOOL(WINAPI* EnableChildWindowDpiMessageFunction)(HWND, BOOL);

template <typename Function>
Function User32Function(const char* name) {
  // GetModuleHandleW does not load user32; where it is not loaded, every lookup gives nullptr.
  HMODULE user32 = GetModuleHandleW(L"user32.dll");
  // The cast goes through void* to turn GetProcAddress's result into the requested pointer type.
  return user32 ? reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(user32, name)))
                : nullptr;
}

// Function-local statics: resolved once, safely from any thread.
GetDpiForWindowFunction GetDpiForWindowPointer() {
  static const GetDpiForWindowFunction function =
      User32Function<GetDpiForWindowFunction>("GetDpiForWindow");
  return function;
}

EnableNonClientDpiScalingFunction EnableNonClientDpiScalingPointer() {
  static const EnableNonClientDpiScalingFunction function =
      User32Function<EnableNonClientDpiScalingFunction>("EnableNonClientDpiScaling");
  return function;
}

EnableChildWindowDpiMessageFunction EnableChildWindowDpiMessagePointer() {
  static const EnableChildWindowDpiMessageFunction function =
      User32Function<EnableChildWindowDpiMessageFunction>("EnableChildWindowDpiMessage");
  return function;
}

float SystemDpiScale() {
  // Zero marks not yet read; the first call reads the screen's LOGPIXELSX and keeps the scale.
  static float scale = 0.0f;
  if (scale == 0.0f) {
    HDC screen = GetDC(nullptr);
    scale = static_cast<float>(GetDeviceCaps(screen, LOGPIXELSX)) / kDefaultDpi;
    ReleaseDC(nullptr, screen);
  }
  return scale;
}

}  // namespace

bool IsPerMonitorDpiAware() {
  if (g_dpi_awareness == DpiAwareness::kUnknown) {
    // Set before the query, so a missing shcore, a missing function or a failed call all settle as
    // not per-monitor and are not asked again.
    g_dpi_awareness = DpiAwareness::kNotPerMonitor;
    // Never freed: the process keeps using it.
    HMODULE shcore = LoadLibraryW(L"shcore.dll");
    auto get_awareness = shcore ? reinterpret_cast<GetProcessDpiAwarenessFunction>(
                                      reinterpret_cast<void*>(
                                          GetProcAddress(shcore, "GetProcessDpiAwareness")))
                                : nullptr;
    int awareness = 0;
    if (get_awareness && SUCCEEDED(get_awareness(nullptr, &awareness)) &&
        awareness == kProcessPerMonitorDpiAware) {
      g_dpi_awareness = DpiAwareness::kPerMonitor;
    }
  }
  return g_dpi_awareness == DpiAwareness::kPerMonitor;
}

float GetWindowDpiScale(HWND hwnd) {
  if (hwnd && IsPerMonitorDpiAware()) {
    // Per-monitor awareness without GetDpiForWindow also falls back to the system scale.
    if (GetDpiForWindowFunction get_dpi = GetDpiForWindowPointer())
      return static_cast<float>(get_dpi(hwnd)) / kDefaultDpi;
  }
  return SystemDpiScale();
}

bool EnableNonClientDpiScalingIfPresent(HWND hwnd) {
  EnableNonClientDpiScalingFunction enable = EnableNonClientDpiScalingPointer();
  // A missing function and a FALSE result both give false.
  return enable && enable(hwnd) != FALSE;
}

void EnableChildWindowDpiMessageIfPresent(HWND hwnd) {
  if (EnableChildWindowDpiMessageFunction enable = EnableChildWindowDpiMessagePointer())
    enable(hwnd, TRUE);
}

}  // namespace client
