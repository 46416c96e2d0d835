// The root window of the Views window mode: its browser lives in a CEF
// Views top-level window (ViewsWindow) instead of a Win32 window of its own.
// It owns the browser's plain client handler, answers the Views window's
// questions and passes its events on to the root-window manager. Before the
// window is built the mode's two default pictures, "menu_icon" and
// "window_icon", are loaded through the manager's image cache.
//
// Operations that need the window run on CEF's UI thread and those that
// talk to the manager on the main thread; each posts itself there when
// called elsewhere, holding a reference.

#ifndef CEF_CONTAINER_BROWSER_ROOT_WINDOW_VIEWS_H_
#define CEF_CONTAINER_BROWSER_ROOT_WINDOW_VIEWS_H_

#include <string>
#include <vector>

#include "CEF_Container/browser/client_handler_std.h"
#include "CEF_Container/browser/image_cache.h"
#include "CEF_Container/browser/root_window.h"
#include "CEF_Container/browser/views_window.h"

namespace client {

class RootWindowViews : public RootWindow,
                        public ClientHandler::Delegate,
                        public ViewsWindow::Delegate {
 public:
  RootWindowViews();

  // RootWindow
  void Init(RootWindow::Delegate* delegate, const RootWindowConfig& config,
            const CefBrowserSettings& settings) override;
  // Builds no window: CEF makes the popup's browser view, and the opener's
  // Views window makes the popup's window.
  void InitAsPopup(RootWindow::Delegate* delegate, bool with_controls, bool with_osr,
                   const CefPopupFeatures& popupFeatures, CefWindowInfo& windowInfo,
                   CefRefPtr<CefClient>& client, CefBrowserSettings& settings) override;
  void Show(ShowMode mode) override;
  void Hide() override;
  void SetBounds(int x, int y, size_t width, size_t height) override;
  void Close(bool force) override;
  void SetDeviceScaleFactor(float /*device_scale_factor*/) override {}
  float GetDeviceScaleFactor() const override { return 0.0f; }
  CefRefPtr<CefBrowser> GetBrowser() const override;
  // The browser's own window; null without a browser.
  HWND GetWindowHandle() const override;
  bool WithWindowlessRendering() const override { return false; }
  bool WithExtension() const override { return with_extension_; }
  // Kept until the window exists when it arrives earlier.
  void OnExtensionsChanged(const ExtensionSet& extensions) override;

  // ClientHandler::Delegate
  void OnBrowserCreated(CefRefPtr<CefBrowser> browser) override;
  void OnBrowserClosing(CefRefPtr<CefBrowser> /*browser*/) override {}
  void OnBrowserClosed(CefRefPtr<CefBrowser> browser) override;
  void OnSetAddress(const std::string& url) override;
  void OnSetTitle(const std::string& title) override;
  void OnSetFavicon(CefRefPtr<CefImage> image) override;
  void OnSetFullscreen(bool fullscreen) override;
  void OnAutoResize(const CefSize& new_size) override;
  void OnSetLoadingState(bool isLoading, bool canGoBack, bool canGoForward) override;
  void OnSetDraggableRegions(const std::vector<CefDraggableRegion>& regions) override;
  void OnTakeFocus(bool next) override;
  void OnBeforeContextMenu(CefRefPtr<CefMenuModel> model) override;

  // ViewsWindow::Delegate
  bool WithControls() override { return with_controls_; }
  bool WithExtension() override { return with_extension_; }
  bool InitiallyHidden() override { return initially_hidden_; }
  CefRefPtr<CefWindow> GetParentWindow() override { return parent_window_; }
  CefRect GetWindowBounds() override { return initial_bounds_; }
  scoped_refptr<ImageCache> GetImageCache() override { return image_cache_; }
  void OnViewsWindowCreated(CefRefPtr<ViewsWindow> window) override;
  void OnViewsWindowDestroyed(CefRefPtr<ViewsWindow> window) override;
  void OnViewsWindowActivated(CefRefPtr<ViewsWindow> window) override;
  ViewsWindow::Delegate* GetDelegateForPopup(CefRefPtr<CefClient> client) override;
  void CreateExtensionWindow(CefRefPtr<CefExtension> extension, const CefRect& source_bounds,
                             CefRefPtr<CefWindow> parent_window,
                             const base::Closure& close_callback) override;
  void OnExit() override;

  // The Views window while it exists, for tests; UI thread.
  CefRefPtr<ViewsWindow> views_window() const { return window_; }

 private:
  ~RootWindowViews() override;

  void CreateClientHandler(const std::string& url);
  void InitOnMainThread(const CefBrowserSettings& settings, const std::string& startup_url);
  void CreateViewsWindow(const CefBrowserSettings& settings, const std::string& startup_url,
                         CefRefPtr<CefRequestContext> request_context,
                         const ImageCache::ImageSet& images);
  void NotifyViewsWindowDestroyed();
  void NotifyViewsWindowActivated();
  // Tells the manager, once, when both the window and the browser are gone.
  void NotifyDestroyedIfDone();

  bool with_controls_ = false;
  bool always_on_top_ = false;
  bool with_extension_ = false;
  bool initially_hidden_ = false;
  CefRefPtr<CefWindow> parent_window_;
  CefRect initial_bounds_;
  base::Closure close_callback_;
  bool position_on_resize_ = false;
  CefRefPtr<ClientHandlerStd> client_handler_;
  bool window_destroyed_ = false;
  bool browser_destroyed_ = false;
  CefRefPtr<CefBrowser> browser_;
  CefRefPtr<ViewsWindow> window_;
  ExtensionSet pending_extensions_;
  scoped_refptr<ImageCache> image_cache_;

  DISALLOW_COPY_AND_ASSIGN(RootWindowViews);
};

}  // namespace client

#endif  // CEF_CONTAINER_BROWSER_ROOT_WINDOW_VIEWS_H_
