// The browser window of the off-screen mode: the browser draws into memory,
// and an OsrWindowWin child window shows its frames and feeds it input.
// Main thread, except GetPopupConfig, which CEF asks on its UI thread.

#ifndef CEF_CONTAINER_BROWSER_BROWSER_WINDOW_OSR_WIN_H_
#define CEF_CONTAINER_BROWSER_BROWSER_WINDOW_OSR_WIN_H_

#include <string>

#include "CEF_Container/browser/browser_window.h"
#include "CEF_Container/browser/osr_window_win.h"

namespace client {

class BrowserWindowOsrWin : public BrowserWindow, public OsrWindowWin::Delegate {
 public:
  BrowserWindowOsrWin(BrowserWindow::Delegate* delegate, const std::string& startup_url,
                      const OsrRenderSettings& settings);
  ~BrowserWindowOsrWin() override;

  // ClientHandler::Delegate
  void OnBrowserClosed(CefRefPtr<CefBrowser> browser) override;

  // BrowserWindow
  void CreateBrowser(HWND parent_handle, const CefRect& rect, const CefBrowserSettings& settings,
                     CefRefPtr<CefDictionaryValue> extra_info,
                     CefRefPtr<CefRequestContext> request_context) override;
  void GetPopupConfig(HWND temp_handle, CefWindowInfo& windowInfo, CefRefPtr<CefClient>& client,
                      CefBrowserSettings& settings) override;
  void ShowPopup(HWND parent_handle, int x, int y, size_t width, size_t height) override;
  void Show() override;
  void Hide() override;
  void SetBounds(int x, int y, size_t width, size_t height) override;
  // Only giving focus reaches the window.
  void SetFocus(bool focus) override;
  // Values outside 1 to 4, and the current one, are ignored.
  void SetDeviceScaleFactor(float device_scale_factor) override;
  float GetDeviceScaleFactor() const override;
  // Null until the child window exists; for a popup, until ShowPopup.
  HWND GetWindowHandle() const override;

  // OsrWindowWin::Delegate
  void OnOsrNativeWindowCreated(HWND hwnd) override;

  // The handler this window made; for tests.
  CefRefPtr<ClientHandler> client_handler() const { return client_handler_; }

 private:
  scoped_refptr<OsrWindowWin> osr_window_;
  HWND osr_hwnd_ = nullptr;
  float device_scale_factor_ = 0;

  DISALLOW_COPY_AND_ASSIGN(BrowserWindowOsrWin);
};

}  // namespace client

#endif  // CEF_CONTAINER_BROWSER_BROWSER_WINDOW_OSR_WIN_H_
