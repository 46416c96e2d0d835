// The windowed browser window every root window of the program uses: the
// browser is a child window of the root window. A start URL with the scheme
// "http" (the web application) gets the timeline controller as its handler,
// any other a GenericBrowserHandlerWin.

#ifndef CEF_CONTAINER_BROWSER_BROWSER_WINDOW_STD_WIN_H_
#define CEF_CONTAINER_BROWSER_BROWSER_WINDOW_STD_WIN_H_

#include <string>

#include "CEF_Container/browser/browser_window.h"

namespace client {

class BrowserWindowStdWin : public BrowserWindow {
 public:
  BrowserWindowStdWin(Delegate* delegate, const std::string& startup_url);
  ~BrowserWindowStdWin() override;

  // The handler the browser window made; for its owner and tests.
  CefRefPtr<ClientHandler> client_handler() const { return client_handler_; }

  void CreateBrowser(HWND parent_handle, const CefRect& rect, const CefBrowserSettings& settings,
                     CefRefPtr<CefDictionaryValue> extra_info,
                     CefRefPtr<CefRequestContext> request_context) override;
  void GetPopupConfig(HWND temp_handle, CefWindowInfo& windowInfo, CefRefPtr<CefClient>& client,
                      CefBrowserSettings& settings) override;
  void ShowPopup(HWND parent_handle, int x, int y, size_t width, size_t height) override;
  void Show() override;
  void Hide() override;
  void SetBounds(int x, int y, size_t width, size_t height) override;
  void SetFocus(bool focus) override;
  HWND GetWindowHandle() const override;

 private:
  DISALLOW_COPY_AND_ASSIGN(BrowserWindowStdWin);
};

}  // namespace client

#endif  // CEF_CONTAINER_BROWSER_BROWSER_WINDOW_STD_WIN_H_
