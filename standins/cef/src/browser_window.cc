/*
 * Registers one window class on first use and creates browser windows from CefWindowInfo, passing
 * the BrowserImpl as the creation parameter. The procedure stores that pointer in GWLP_USERDATA
 * during WM_NCCREATE and reads it back for each later message. It routes close and focus to the
 * browser and paints the settings' background colour and the page text. On WM_DESTROY it clears
 * the pointer before telling the browser, so later messages see no browser.
 */
#include "standins/cef/src/browser_window.h"

#include "standins/cef/src/browser_impl.h"

namespace cefstandin {
namespace {

const wchar_t kWindowClass[] = L"CefStandInBrowserWindow";

// The settings' background colour; white when unset.
COLORREF BackgroundColor(BrowserImpl* browser) {
  // A colour of 0 (alpha and RGB all zero) counts as unset and gives white; for any other colour
  // the alpha channel is dropped.
  cef_color_t color = browser ? browser->settings().background_color : 0;
  return color ? RGB(CefColorGetR(color), CefColorGetG(color), CefColorGetB(color))
               : RGB(255, 255, 255);
}

void FillBackground(HWND hwnd, HDC dc, BrowserImpl* browser) {
  RECT rect;
  GetClientRect(hwnd, &rect);
  // The brush is created and deleted on each fill, so no GDI object outlives the call.
  HBRUSH brush = CreateSolidBrush(BackgroundColor(browser));
  FillRect(dc, &rect, brush);
  DeleteObject(brush);
}

// There is no HTML renderer: the page's title, URL and last console lines
// are all the window shows.
void PaintPageText(HWND hwnd, HDC dc, BrowserImpl* browser) {
  if (!browser) return;
  RECT rect;
  GetClientRect(hwnd, &rect);
  browser->page_text().Paint(dc, rect, BackgroundColor(browser));
}

LRESULT CALLBACK BrowserWindowProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  // Null before WM_NCCREATE stores the pointer and after WM_DESTROY clears it; every case below
  // copes with null.
  auto* browser = reinterpret_cast<BrowserImpl*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  switch (message) {
    case WM_NCCREATE: {
      auto* create = reinterpret_cast<CREATESTRUCTW*>(lparam);
      // The pointer is the last argument given to CreateWindowExW; breaking to DefWindowProcW lets
      // creation go on.
      SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
      break;
    }
    case WM_CLOSE:
      // A browser window of its own (a popup without a parent) closes
      // through the close protocol like any other.
      if (browser && !browser->closed()) {
        // The extra reference holds the browser for the whole call, so it cannot be freed while
        // CloseBrowser runs.
        CefRefPtr<BrowserImpl> keep(browser);
        keep->CloseBrowser(false);
        // Returning 0 keeps DefWindowProcW from destroying the window; once the browser is closed,
        // WM_CLOSE falls through and DefWindowProcW destroys it.
        return 0;
      }
      break;
    case WM_SETFOCUS:
      if (browser) browser->OnGotFocus();
      return 0;
    case WM_ERASEBKGND:
      FillBackground(hwnd, reinterpret_cast<HDC>(wparam), browser);
      // Nonzero tells Windows the background is already erased.
      return 1;
    case WM_PAINT: {
      PAINTSTRUCT paint;
      HDC dc = BeginPaint(hwnd, &paint);
      PaintPageText(hwnd, dc, browser);
      EndPaint(hwnd, &paint);
      return 0;
    }
    case WM_PRINTCLIENT: {
      HDC dc = reinterpret_cast<HDC>(wparam);
      // The background is filled only when the sender asks for it with PRF_ERASEBKGND; the text is
      // drawn as in WM_PAINT.
      if (lparam & PRF_ERASEBKGND) FillBackground(hwnd, dc, browser);
      PaintPageText(hwnd, dc, browser);
      return 0;
    }
    case WM_DESTROY:
      if (browser) {
        CefRefPtr<BrowserImpl> keep(browser);
        // Clearing first means any message sent during OnWindowDestroyed finds no browser.
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
        keep->OnWindowDestroyed();
      }
      return 0;
    default:
      break;
  }
  return DefWindowProcW(hwnd, message, wparam, lparam);
}

bool RegisterWindowClass() {
  // The function-local static runs registration once and caches the result, so a failed
  // registration is never retried.
  static const bool registered = [] {
    WNDCLASSEXW window_class = {};
    window_class.cbSize = sizeof(window_class);
    window_class.style = CS_HREDRAW | CS_VREDRAW;
    window_class.lpfnWndProc = BrowserWindowProc;
    window_class.hInstance = GetModuleHandleW(nullptr);
    window_class.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    window_class.lpszClassName = kWindowClass;
    return RegisterClassExW(&window_class) != 0;
  }();
  return registered;
}

}  // namespace

HWND CreateBrowserWindow(const CefWindowInfo& window_info, BrowserImpl* browser) {
  if (!RegisterWindowClass()) return nullptr;
  HWND parent = window_info.parent_window;
  DWORD style = window_info.style;
  // A parent makes the window a child unless WS_POPUP was asked for; with no parent the style
  // stays as given.
  if (parent && !(style & WS_POPUP)) style |= WS_CHILD;
  // For a child window the hMenu argument is a child identifier, so the menu is passed only to
  // windows that are not children.
  return CreateWindowExW(window_info.ex_style, kWindowClass,
                         window_info.window_name.ToWString().c_str(), style, window_info.x,
                         window_info.y, window_info.width, window_info.height, parent,
                         (style & WS_CHILD) ? nullptr : window_info.menu,
                         GetModuleHandleW(nullptr), browser);
}

}  // namespace cefstandin
