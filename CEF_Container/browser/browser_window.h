// The object between one CEF browser and the root window that shows it: it
// chooses and owns the browser's client handler, creates the browser as a
// child window, places, shows, hides and focuses it, and passes the
// handler's notifications on to its owner. Main thread.

#ifndef CEF_CONTAINER_BROWSER_BROWSER_WINDOW_H_
#define CEF_CONTAINER_BROWSER_BROWSER_WINDOW_H_

#include <windows.h>

#include <string>
#include <vector>

#include "CEF_Container/browser/client_handler.h"
#include "include/cef_browser.h"

namespace client {

class BrowserWindow : public ClientHandler::Delegate {
 public:
  // Implemented by the root window.
  class Delegate {
   public:
    virtual void OnBrowserCreated(CefRefPtr<CefBrowser> browser) = 0;
    virtual void OnBrowserWindowClosing() {}
    // The browser window may be deleted within this call.
    virtual void OnBrowserWindowDestroyed() = 0;
    virtual void OnSetAddress(const std::string& url) = 0;
    virtual void OnSetTitle(const std::string& title) = 0;
    virtual void OnSetFullscreen(bool fullscreen) = 0;
    virtual void OnAutoResize(const CefSize& new_size) = 0;
    virtual void OnSetLoadingState(bool isLoading, bool canGoBack, bool canGoForward) = 0;
    virtual void OnSetDraggableRegions(const std::vector<CefDraggableRegion>& regions) = 0;

   protected:
    virtual ~Delegate() {}
  };

  ~BrowserWindow() override;

  // ClientHandler::Delegate
  void OnBrowserCreated(CefRefPtr<CefBrowser> browser) override;
  void OnBrowserClosing(CefRefPtr<CefBrowser> browser) override;
  void OnBrowserClosed(CefRefPtr<CefBrowser> browser) override;
  void OnSetAddress(const std::string& url) override;
  void OnSetTitle(const std::string& title) override;
  void OnSetFullscreen(bool fullscreen) override;
  void OnAutoResize(const CefSize& new_size) override;
  void OnSetLoadingState(bool isLoading, bool canGoBack, bool canGoForward) override;
  void OnSetDraggableRegions(const std::vector<CefDraggableRegion>& regions) override;

  // Asynchronous: the browser arrives through OnBrowserCreated.
  virtual void CreateBrowser(HWND parent_handle, const CefRect& rect,
                             const CefBrowserSettings& settings,
                             CefRefPtr<CefDictionaryValue> extra_info,
                             CefRefPtr<CefRequestContext> request_context) = 0;
  // Fills what CEF creates a popup's browser with, parented to `temp_handle`.
  virtual void GetPopupConfig(HWND temp_handle, CefWindowInfo& windowInfo,
                              CefRefPtr<CefClient>& client, CefBrowserSettings& settings) = 0;
  virtual void ShowPopup(HWND parent_handle, int x, int y, size_t width, size_t height) = 0;
  virtual void Show() = 0;
  virtual void Hide() = 0;
  virtual void SetBounds(int x, int y, size_t width, size_t height) = 0;
  virtual void SetFocus(bool focus) = 0;
  virtual void SetDeviceScaleFactor(float /*device_scale_factor*/) {}
  virtual float GetDeviceScaleFactor() const { return 1.0f; }
  virtual HWND GetWindowHandle() const = 0;

  CefRefPtr<CefBrowser> GetBrowser() const { return browser_; }
  bool IsClosing() const { return is_closing_; }

 protected:
  explicit BrowserWindow(Delegate* delegate);

  Delegate* const delegate_;
  CefRefPtr<CefBrowser> browser_;
  CefRefPtr<ClientHandler> client_handler_;
  bool is_closing_ = false;

 private:
  DISALLOW_COPY_AND_ASSIGN(BrowserWindow);
};

}  // namespace client

#endif  // CEF_CONTAINER_BROWSER_BROWSER_WINDOW_H_
