// A top-level window that hosts one browser window, the record it is created
// from, and the interface through which it reports to its manager.

#ifndef CEF_CONTAINER_BROWSER_ROOT_WINDOW_H_
#define CEF_CONTAINER_BROWSER_ROOT_WINDOW_H_

#include <windows.h>

#include <set>
#include <string>

#include "include/base/cef_callback.h"
#include "include/base/cef_ref_counted.h"
#include "include/cef_browser.h"
#include "include/cef_client.h"
#include "include/cef_extension.h"
#include "include/cef_request_context.h"
#include "include/views/cef_window.h"

namespace client {

class ImageCache;
class RootWindow;

// Deletes a root window on the main thread: at once there, posted otherwise.
struct DeleteOnMainThread {
  static void Destruct(const RootWindow* window);

 private:
  static void Delete(const RootWindow* window);
};

struct RootWindowConfig {
  RootWindowConfig();

  bool always_on_top = false;
  bool with_controls = true;
  bool with_osr = false;
  bool with_extension = false;
  bool initially_hidden = false;
  CefRect bounds;
  // Used by Views windows only.
  CefRect source_bounds;
  CefRefPtr<CefWindow> parent_window;
  base::Closure close_callback;
  // The browser's start URL; the main context's main URL by default.
  std::string url;
  bool initially_maximized = false;
};

typedef std::set<CefRefPtr<CefExtension>> ExtensionSet;

class RootWindow : public base::RefCountedThreadSafe<RootWindow, DeleteOnMainThread> {
 public:
  // Implemented by the root-window manager; called on the main thread.
  class Delegate {
   public:
    virtual CefRefPtr<CefRequestContext> GetRequestContext(RootWindow* root_window) = 0;
    virtual scoped_refptr<ImageCache> GetImageCache() = 0;
    // Close every window.
    virtual void OnExit(RootWindow* root_window) = 0;
    virtual void OnRootWindowDestroyed(RootWindow* root_window) = 0;
    virtual void OnRootWindowActivated(RootWindow* root_window) = 0;
    virtual void OnBrowserCreated(RootWindow* root_window, CefRefPtr<CefBrowser> browser) = 0;
    virtual void CreateExtensionWindow(CefRefPtr<CefExtension> extension,
                                       const CefRect& source_bounds,
                                       CefRefPtr<CefWindow> parent_window,
                                       const base::Closure& close_callback,
                                       bool with_osr) = 0;

   protected:
    virtual ~Delegate() {}
  };

  enum ShowMode { ShowNormal, ShowMinimized, ShowMaximized, ShowNoActivate };

  // A Views root window when `use_views`, otherwise a Win32 one. The caller
  // holds the only reference.
  static scoped_refptr<RootWindow> Create(bool use_views);
  // The root window whose browser has `browser_id`; null when none. Main
  // thread.
  static scoped_refptr<RootWindow> GetForBrowser(int browser_id);

  virtual void Init(Delegate* delegate, const RootWindowConfig& config,
                    const CefBrowserSettings& settings) = 0;
  // For a browser popup or developer tools: fills the window info, client
  // and settings CEF creates the popup's browser with.
  virtual void InitAsPopup(Delegate* delegate, bool with_controls, bool with_osr,
                           const CefPopupFeatures& popupFeatures, CefWindowInfo& windowInfo,
                           CefRefPtr<CefClient>& client, CefBrowserSettings& settings) = 0;
  virtual void Show(ShowMode mode) = 0;
  virtual void Hide() = 0;
  virtual void SetBounds(int x, int y, size_t width, size_t height) = 0;
  // Not forced: the window's own close handling decides.
  virtual void Close(bool force) = 0;
  virtual void SetDeviceScaleFactor(float device_scale_factor) = 0;
  virtual float GetDeviceScaleFactor() const = 0;
  virtual CefRefPtr<CefBrowser> GetBrowser() const = 0;
  virtual HWND GetWindowHandle() const = 0;
  virtual bool WithWindowlessRendering() const = 0;
  virtual bool WithExtension() const = 0;
  // Opens a window for each extension; nothing for an empty set.
  virtual void OnExtensionsChanged(const ExtensionSet& extensions);

 protected:
  friend struct DeleteOnMainThread;
  friend class base::RefCountedThreadSafe<RootWindow, DeleteOnMainThread>;

  RootWindow();
  virtual ~RootWindow();

  Delegate* delegate_ = nullptr;
};

// A new Win32 root window. A link seam: the program links its definition
// (vx_root_window_win_factory), tests the shell's test doubles.
scoped_refptr<RootWindow> CreateRootWindowWin();

}  // namespace client

#endif  // CEF_CONTAINER_BROWSER_ROOT_WINDOW_H_
