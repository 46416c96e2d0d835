/*
 * Adapts the off-screen OsrWindowWin to the BrowserWindow interface. The constructor makes the
 * window with this object as its delegate, then a ClientHandlerOsr that holds both. CreateBrowser
 * forwards to the window, which later reports its native handle through OnOsrNativeWindowCreated.
 * Show, Hide, SetBounds, SetFocus and the scale factor are passed on only while the window exists.
 * OnBrowserClosed releases the window, browser and handler and tells the owner last; the
 * destructor detaches the handler when the browser never closed.
 */
#include "CEF_Container/browser/browser_window_osr_win.h"

#include "CEF_Container/browser/client_handler_osr.h"
#include "CEF_Container/shared/browser/main_message_loop.h"

namespace client {

BrowserWindowOsrWin::BrowserWindowOsrWin(BrowserWindow::Delegate* delegate,
                                         const std::string& startup_url,
                                         const OsrRenderSettings& settings)
    : BrowserWindow(delegate), osr_window_(new OsrWindowWin(this, settings)) {
  // Made after osr_window_ is set, so the handler can be given the window's pointer.
  client_handler_ = new ClientHandlerOsr(this, osr_window_.get(), startup_url);
}

BrowserWindowOsrWin::~BrowserWindowOsrWin() {
  if (osr_window_) {
    // Gone before its browser closed: the handler must not call into the
    // window object once it is released.
    static_cast<ClientHandlerOsr*>(client_handler_.get())->DetachOsrDelegate();
    osr_window_ = nullptr;
  }
}

void BrowserWindowOsrWin::OnBrowserClosed(CefRefPtr<CefBrowser> /*browser*/) {
  REQUIRE_MAIN_THREAD();

  // Deleted on the UI thread once its last reference goes.
  osr_window_ = nullptr;
  browser_ = nullptr;
  // The handler is detached before its reference is dropped, so nothing it still runs reaches this
  // object. The owner is told only after every member is cleared, because that call may delete
  // this.
  client_handler_->DetachDelegate();
  client_handler_ = nullptr;

  // This object may be deleted within the call.
  delegate_->OnBrowserWindowDestroyed();
}

void BrowserWindowOsrWin::CreateBrowser(HWND parent_handle, const CefRect& rect,
                                        const CefBrowserSettings& settings,
                                        CefRefPtr<CefDictionaryValue> extra_info,
                                        CefRefPtr<CefRequestContext> request_context) {
  REQUIRE_MAIN_THREAD();

  // CefRect holds an origin and a size, while RECT holds edges: {5, 6, 200, 100} becomes left 5,
  // top 6, right 205, bottom 106.
  const RECT window_rect = {rect.x, rect.y, rect.x + rect.width, rect.y + rect.height};
  osr_window_->CreateBrowser(parent_handle, window_rect, client_handler_, settings, extra_info,
                             request_context, client_handler_->startup_url());
}

void BrowserWindowOsrWin::GetPopupConfig(HWND temp_handle, CefWindowInfo& windowInfo,
                                         CefRefPtr<CefClient>& client,
                                         CefBrowserSettings& /*settings*/) {
  CEF_REQUIRE_UI_THREAD();

  // The popup draws off-screen like its opener and copies the opener's shared-texture and
  // begin-frame settings, so both render the same way. The settings argument is left as CEF gave
  // it.
  windowInfo.windowless_rendering_enabled = 1;
  windowInfo.parent_window = temp_handle;
  windowInfo.shared_texture_enabled = osr_window_->settings().shared_texture_enabled;
  windowInfo.external_begin_frame_enabled = osr_window_->settings().external_begin_frame_enabled;
  // Don't activate the hidden browser on creation.
  windowInfo.ex_style |= WS_EX_NOACTIVATE;

  // The popup shares this window's handler.
  client = client_handler_;
}

void BrowserWindowOsrWin::ShowPopup(HWND parent_handle, int x, int y, size_t width,
                                    size_t height) {
  REQUIRE_MAIN_THREAD();
  if (osr_window_) osr_window_->ShowPopup(parent_handle, x, y, width, height);
}

void BrowserWindowOsrWin::Show() {
  REQUIRE_MAIN_THREAD();
  if (osr_window_) osr_window_->Show();
}

void BrowserWindowOsrWin::Hide() {
  REQUIRE_MAIN_THREAD();
  if (osr_window_) osr_window_->Hide();
}

void BrowserWindowOsrWin::SetBounds(int x, int y, size_t width, size_t height) {
  REQUIRE_MAIN_THREAD();
  if (osr_window_) osr_window_->SetBounds(x, y, width, height);
}

void BrowserWindowOsrWin::SetFocus(bool focus) {
  REQUIRE_MAIN_THREAD();
  if (osr_window_ && focus) osr_window_->SetFocus();
}

void BrowserWindowOsrWin::SetDeviceScaleFactor(float device_scale_factor) {
  REQUIRE_MAIN_THREAD();
  // The compare is an exact float compare. device_scale_factor_ starts at 0, so the first value in
  // range is always taken.
  if (device_scale_factor == device_scale_factor_) return;

  // Only these factors can be shown.
  if (device_scale_factor < 1.0f || device_scale_factor > 4.0f) return;

  // For example, 0.5 or 5 stop above, while 1.5 is stored and passed on; it is stored even when
  // the window is already gone.
  device_scale_factor_ = device_scale_factor;
  if (osr_window_) osr_window_->SetDeviceScaleFactor(device_scale_factor);
}

float BrowserWindowOsrWin::GetDeviceScaleFactor() const {
  REQUIRE_MAIN_THREAD();
  return device_scale_factor_;
}

HWND BrowserWindowOsrWin::GetWindowHandle() const {
  REQUIRE_MAIN_THREAD();
  return osr_hwnd_;
}

void BrowserWindowOsrWin::OnOsrNativeWindowCreated(HWND hwnd) {
  REQUIRE_MAIN_THREAD();
  // The handle is set once; a second creation report would trip this check.
  DCHECK(!osr_hwnd_);
  osr_hwnd_ = hwnd;
}

}  // namespace client
