// The Win32 root window: a top-level window holding one browser window.
// A main window is frameless (the page draws its own title bar; edges and
// the page's draggable regions answer as frame and caption), keeps the
// root-window manager's minimum size, asks the window's document
// controller before it closes and takes a second start's document hand-over.
// Popups (page popups, developer tools) keep a normal frame. Main thread
// unless said otherwise.

#ifndef CEF_CONTAINER_BROWSER_ROOT_WINDOW_WIN_H_
#define CEF_CONTAINER_BROWSER_ROOT_WINDOW_WIN_H_

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "CEF_Container/browser/browser_window.h"
#include "CEF_Container/browser/root_window.h"

namespace client {

class RootWindowWin : public RootWindow, public BrowserWindow::Delegate {
 public:
  RootWindowWin();

  // RootWindow. Init may be called on any thread: off the main thread the
  // native window is created by a task posted there.
  void Init(RootWindow::Delegate* delegate, const RootWindowConfig& config,
            const CefBrowserSettings& settings) override;
  void InitAsPopup(RootWindow::Delegate* delegate, bool with_controls, bool with_osr,
                   const CefPopupFeatures& popupFeatures, CefWindowInfo& windowInfo,
                   CefRefPtr<CefClient>& client, CefBrowserSettings& settings) override;
  // Each call leaves the window one pixel wider and taller than it was:
  // creation makes it one pixel smaller than asked.
  void Show(ShowMode mode) override;
  void Hide() override;
  void SetBounds(int x, int y, size_t width, size_t height) override;
  // Not forced: posts WM_CLOSE, which asks the document controller.
  void Close(bool force) override;
  void SetDeviceScaleFactor(float device_scale_factor) override;
  float GetDeviceScaleFactor() const override;
  CefRefPtr<CefBrowser> GetBrowser() const override;
  HWND GetWindowHandle() const override;
  bool WithWindowlessRendering() const override { return with_osr_; }
  bool WithExtension() const override { return with_extension_; }

  // BrowserWindow::Delegate
  void OnBrowserCreated(CefRefPtr<CefBrowser> browser) override;
  void OnBrowserWindowDestroyed() override;
  void OnSetAddress(const std::string& url) override;
  void OnSetTitle(const std::string& title) override;
  void OnSetFullscreen(bool fullscreen) override;
  void OnAutoResize(const CefSize& new_size) override;
  void OnSetLoadingState(bool isLoading, bool canGoBack, bool canGoForward) override;
  void OnSetDraggableRegions(const std::vector<CefDraggableRegion>& regions) override;

  static LRESULT CALLBACK RootWndProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);

 private:
  ~RootWindowWin() override;

  void CreateBrowserWindow(const std::string& startup_url);
  void CreateRootWindow(const CefBrowserSettings& settings, bool initially_hidden,
                        bool initially_maximized);
  static void RegisterRootClass(const std::wstring& window_class);

  // Message handlers.
  void OnCreate(const CREATESTRUCTW* create);
  LRESULT OnNcCalcSize(HWND hwnd, WPARAM wparam, LPARAM lparam);
  LRESULT OnNcHitTest(HWND hwnd, WPARAM wparam, LPARAM lparam);
  void OnGetMinMaxInfo(MINMAXINFO* info);
  void OnSize(bool minimized);
  void OnMove();
  void OnActivate(bool active);
  void OnFocus();
  void OnGetObject(LPARAM lparam);
  void OnCopyData(const COPYDATASTRUCT* data);
  // True: the close is cancelled for now (the controller kept the window,
  // or the browser was asked to close and will close it).
  bool OnClose();
  void OnDpiChanged(WPARAM wparam, LPARAM lparam);
  void OnNcDestroy();

  // Tells the manager, once, when both the window and the browser are gone.
  void NotifyDestroyedIfDone();

  bool with_controls_ = false;
  bool always_on_top_ = false;
  bool with_osr_ = false;
  bool with_extension_ = false;
  bool is_popup_ = false;
  RECT start_rect_ = {};
  std::unique_ptr<BrowserWindow> browser_window_;
  CefBrowserSettings browser_settings_;
  bool initialized_ = false;

  HWND hwnd_ = nullptr;
  // The page's draggable regions in client pixels; the browser's child
  // windows hold this handle too.
  HRGN draggable_region_;

  bool window_destroyed_ = false;
  bool browser_destroyed_ = false;
  bool called_enable_non_client_dpi_scaling_ = false;

  DISALLOW_COPY_AND_ASSIGN(RootWindowWin);
};

}  // namespace client

#endif  // CEF_CONTAINER_BROWSER_ROOT_WINDOW_WIN_H_
