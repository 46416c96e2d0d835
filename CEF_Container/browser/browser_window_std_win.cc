/*
 * Hosts a browser as a native child window of the given parent, with a handler chosen once by the
 * start URL's scheme. Every window operation looks up the browser's own handle through
 * GetWindowHandle and does nothing while no browser exists. GetPopupConfig makes popups zero-sized
 * and parented to a temporary window; ShowPopup then moves them under their real parent. A parent
 * with WS_EX_NOACTIVATE passes that style on, so the browser never takes activation.
 */
#include "CEF_Container/browser/browser_window_std_win.h"

#include "CEF_Container/browser/generic_browser_handler_win.h"
#include "CEF_Container/browser/timeline_browser_handler.h"
#include "include/wrapper/cef_helpers.h"
#include "platform/text_utilities.h"

namespace client {

namespace {

// A visible child that clips its children and siblings and joins the tab order.
const DWORD kChildStyle = WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_CLIPSIBLINGS | WS_TABSTOP;

bool HasNoActivateStyle(HWND window) {
  return (GetWindowLongPtrW(window, GWL_EXSTYLE) & WS_EX_NOACTIVATE) != 0;
}

}  // namespace

BrowserWindowStdWin::BrowserWindowStdWin(Delegate* delegate, const std::string& startup_url)
    : BrowserWindow(delegate) {
  // Only the result "http" picks the timeline handler; "https", empty and other URLs take the
  // generic one.
  if (UrlScheme(startup_url) == "http")
    client_handler_ = vexatimeline::CreateTimelineBrowserHandler(this, startup_url);
  else
    client_handler_ = new vexatimeline::GenericBrowserHandlerWin(this, false, startup_url);
}

BrowserWindowStdWin::~BrowserWindowStdWin() = default;

void BrowserWindowStdWin::CreateBrowser(HWND parent_handle, const CefRect& rect,
                                        const CefBrowserSettings& settings,
                                        CefRefPtr<CefDictionaryValue> extra_info,
                                        CefRefPtr<CefRequestContext> request_context) {
  CEF_REQUIRE_UI_THREAD();
  CefWindowInfo window_info;
  window_info.style = kChildStyle;
  window_info.parent_window = parent_handle;
  window_info.x = rect.x;
  window_info.y = rect.y;
  window_info.width = rect.width;
  window_info.height = rect.height;
  if (HasNoActivateStyle(parent_handle)) window_info.ex_style |= WS_EX_NOACTIVATE;

  CefBrowserHost::CreateBrowser(window_info, client_handler_, client_handler_->startup_url(),
                                settings, extra_info, request_context);
}

void BrowserWindowStdWin::GetPopupConfig(HWND temp_handle, CefWindowInfo& windowInfo,
                                         CefRefPtr<CefClient>& client,
                                         CefBrowserSettings& /*settings*/) {
  CEF_REQUIRE_UI_THREAD();
  windowInfo.style = kChildStyle;
  windowInfo.parent_window = temp_handle;
  // Zero size until ShowPopup sets the real bounds.
  windowInfo.x = windowInfo.y = windowInfo.width = windowInfo.height = 0;
  windowInfo.ex_style |= WS_EX_NOACTIVATE;
  client = client_handler_;
}

void BrowserWindowStdWin::ShowPopup(HWND parent_handle, int x, int y, size_t width,
                                    size_t height) {
  CEF_REQUIRE_UI_THREAD();
  HWND hwnd = GetWindowHandle();
  if (!hwnd) return;
  // Moves the popup off the temporary window it got in GetPopupConfig.
  SetParent(hwnd, parent_handle);
  SetWindowPos(hwnd, nullptr, x, y, static_cast<int>(width), static_cast<int>(height),
               SWP_NOZORDER | SWP_NOACTIVATE);
  // Follows the parent: the popup is shown without activation when the parent has
  // WS_EX_NOACTIVATE.
  ShowWindow(hwnd, HasNoActivateStyle(parent_handle) ? SW_SHOWNOACTIVATE : SW_SHOW);
}

void BrowserWindowStdWin::Show() {
  CEF_REQUIRE_UI_THREAD();
  HWND hwnd = GetWindowHandle();
  // After Hide the window is still visible, so this does not undo the shrink; SetBounds does.
  if (hwnd && !IsWindowVisible(hwnd)) ShowWindow(hwnd, SW_SHOW);
}

void BrowserWindowStdWin::Hide() {
  CEF_REQUIRE_UI_THREAD();
  HWND hwnd = GetWindowHandle();
  // Shrunk to nothing where it is rather than hidden, so it needs no new show.
  if (hwnd) SetWindowPos(hwnd, nullptr, 0, 0, 0, 0, SWP_NOZORDER | SWP_NOMOVE | SWP_NOACTIVATE);
}

void BrowserWindowStdWin::SetBounds(int x, int y, size_t width, size_t height) {
  CEF_REQUIRE_UI_THREAD();
  HWND hwnd = GetWindowHandle();
  if (hwnd) {
    SetWindowPos(hwnd, nullptr, x, y, static_cast<int>(width), static_cast<int>(height),
                 SWP_NOZORDER);
  }
}

void BrowserWindowStdWin::SetFocus(bool focus) {
  CEF_REQUIRE_UI_THREAD();
  if (browser_) browser_->GetHost()->SetFocus(focus);
}

HWND BrowserWindowStdWin::GetWindowHandle() const {
  // Null while browser_ is unset, which makes each caller above a no-op.
  return browser_ ? browser_->GetHost()->GetWindowHandle() : nullptr;
}

}  // namespace client
