// Knows every root window of the browser process: creates main, popup and
// extension windows, keeps them alive while they exist, tracks the active
// window and its browser, gives every browser its request context and quits
// the main message loop once the last window has gone. The program's own
// window manager derives from it; the main context owns the one in use.

#ifndef CEF_CONTAINER_BROWSER_ROOT_WINDOW_MANAGER_H_
#define CEF_CONTAINER_BROWSER_ROOT_WINDOW_MANAGER_H_

#include <memory>
#include <set>

#include "CEF_Container/browser/image_cache.h"
#include "CEF_Container/browser/root_window.h"
#include "CEF_Container/browser/temp_window_win.h"
#include "include/base/cef_lock.h"
#include "include/base/cef_macros.h"
#include "include/base/cef_weak_ptr.h"
#include "include/cef_request_context.h"

namespace client {

class RootWindowManager : public RootWindow::Delegate {
 public:
  RootWindowManager();
  virtual ~RootWindowManager();

  // Main thread. A main window with web security off and universal access
  // from file URLs on.
  scoped_refptr<RootWindow> CreateRootWindow(const RootWindowConfig& config);
  // For a page popup or developer tools, on CEF's UI thread; fills the
  // window info, client and settings CEF creates the popup with.
  scoped_refptr<RootWindow> CreatePopupRootWindow(bool with_controls, bool with_osr,
                                                  const CefPopupFeatures& popupFeatures,
                                                  CefWindowInfo& windowInfo,
                                                  CefRefPtr<CefClient>& client,
                                                  CefBrowserSettings& settings);
  // Null when the extension names no popup page.
  scoped_refptr<RootWindow> CreateExtensionRootWindow(CefRefPtr<CefExtension> extension,
                                                      const CefRect& source_bounds,
                                                      CefRefPtr<CefWindow> parent_window,
                                                      const base::Closure& close_callback,
                                                      bool with_controls, bool with_osr);
  bool HasWindowForExtension(CefRefPtr<CefExtension> extension);

  // Any thread.
  CefRefPtr<CefBrowser> ActiveBrowser() const;
  // Any thread: asks every root window to close on the main thread. Not
  // forced, a window's own close handling may keep it open.
  void CloseAllWindows(bool force);
  // Any thread.
  void RegisterExtension(CefRefPtr<CefExtension> extension);
  // Any thread. The first window tracked becomes the active one.
  void TrackRootWindow(scoped_refptr<RootWindow> root_window);

  // The smallest size a root window may be dragged to.
  virtual int GetMinimumWindowWidth() { return 400; }
  virtual int GetMinimumWindowHeight() { return 400; }

  // RootWindow::Delegate
  CefRefPtr<CefRequestContext> GetRequestContext(RootWindow* root_window) override;
  scoped_refptr<ImageCache> GetImageCache() override;
  void OnExit(RootWindow* root_window) override;
  void OnRootWindowDestroyed(RootWindow* root_window) override;
  void OnRootWindowActivated(RootWindow* root_window) override;
  void OnBrowserCreated(RootWindow* root_window, CefRefPtr<CefBrowser> browser) override;
  void CreateExtensionWindow(CefRefPtr<CefExtension> extension, const CefRect& source_bounds,
                             CefRefPtr<CefWindow> parent_window,
                             const base::Closure& close_callback, bool with_osr) override;

  // Main thread: the root windows now open.
  std::set<scoped_refptr<RootWindow>> root_windows() const { return root_windows_; }

 private:
  // On CEF's UI thread once the last root window is gone.
  void QuitOnUiThread();

  const bool terminate_when_all_windows_closed_;
  bool request_context_per_browser_;
  bool request_context_shared_cache_;

  std::set<scoped_refptr<RootWindow>> root_windows_;
  scoped_refptr<RootWindow> active_root_window_;

  mutable base::Lock active_browser_lock_;
  CefRefPtr<CefBrowser> active_browser_;

  std::unique_ptr<TempWindowWin> temp_window_;
  CefRefPtr<CefRequestContext> shared_request_context_;
  ExtensionSet extensions_;
  scoped_refptr<ImageCache> image_cache_;

  // Last: a quit still queued when the manager goes is dropped.
  base::WeakPtrFactory<RootWindowManager> weak_factory_;

  DISALLOW_COPY_AND_ASSIGN(RootWindowManager);
};

}  // namespace client

#endif  // CEF_CONTAINER_BROWSER_ROOT_WINDOW_MANAGER_H_
