/*
 * Implements a root window on CEF's Views framework. Init records the configuration, makes a
 * ClientHandlerStd for the page, and on the main thread loads the default icons through the
 * delegate's image cache; once they are loaded, CreateViewsWindow asks ViewsWindow to build the
 * window, which reports back through OnViewsWindowCreated. Calls that touch window_ run on CEF's
 * UI thread and repost themselves when they arrive elsewhere, while browser_ and the destruction
 * flags are used on the main thread. The delegate is told the window is destroyed only after both
 * the Views window and the browser are gone, and close_callback_ then runs.
 */
#include "CEF_Container/browser/root_window_views.h"

#include "CEF_Container/shared/browser/main_message_loop.h"
#include "include/base/cef_bind.h"
#include "include/wrapper/cef_closure_task.h"
#include "include/wrapper/cef_helpers.h"

namespace client {

namespace {

// Image ids used as keys into the shared image cache.
const char kMenuIcon[] = "menu_icon";
const char kWindowIcon[] = "window_icon";

// Built-in pictures at scale 1 and 2, named after the id.
ImageCache::ImageInfo DefaultImage(const std::string& id) {
  // For example, the id menu_icon gives menu_icon.1x.png and menu_icon.2x.png.
  return ImageCache::ImageInfo::Create2x(id, id + ".1x.png", id + ".2x.png");
}

}  // namespace

RootWindowViews::RootWindowViews() = default;

RootWindowViews::~RootWindowViews() = default;

void RootWindowViews::Init(RootWindow::Delegate* delegate, const RootWindowConfig& config,
                           const CefBrowserSettings& settings) {
  DCHECK(delegate);
  delegate_ = delegate;
  with_controls_ = config.with_controls;
  always_on_top_ = config.always_on_top;
  with_extension_ = config.with_extension;
  initially_hidden_ = config.initially_hidden;
  // Source bounds count only when the window starts hidden and both their width and height are
  // positive; otherwise the configured bounds are used as given.
  if (initially_hidden_ && config.source_bounds.width > 0 && config.source_bounds.height > 0) {
    // The first auto-resize places the window below the source rectangle.
    initial_bounds_ = config.source_bounds;
    position_on_resize_ = true;
  } else {
    initial_bounds_ = config.bounds;
  }
  parent_window_ = config.parent_window;
  close_callback_ = config.close_callback;

  CreateClientHandler(config.url);
  InitOnMainThread(settings, config.url);
}

void RootWindowViews::InitAsPopup(RootWindow::Delegate* delegate, bool with_controls,
                                  bool /*with_osr*/, const CefPopupFeatures& popupFeatures,
                                  CefWindowInfo& /*windowInfo*/, CefRefPtr<CefClient>& client,
                                  CefBrowserSettings& /*settings*/) {
  DCHECK(delegate);
  delegate_ = delegate;
  with_controls_ = with_controls;
  // Only the fields the page set are copied; the others keep initial_bounds_'s defaults.
  if (popupFeatures.xSet) initial_bounds_.x = popupFeatures.x;
  if (popupFeatures.ySet) initial_bounds_.y = popupFeatures.y;
  if (popupFeatures.widthSet) initial_bounds_.width = popupFeatures.width;
  if (popupFeatures.heightSet) initial_bounds_.height = popupFeatures.height;

  CreateClientHandler(std::string());
  // CEF creates the popup with this handler, and GetDelegateForPopup later finds this window again
  // through the handler's delegate.
  client = client_handler_;
}

void RootWindowViews::Show(ShowMode mode) {
  if (!CefCurrentlyOn(TID_UI)) {
    CefPostTask(TID_UI, CefCreateClosureTask(base::Bind(&RootWindowViews::Show, this, mode)));
    return;
  }
  // Before the Views window exists, the request is dropped and not replayed later.
  if (!window_) return;
  window_->Show();
  // The window is shown first and only then minimized or maximized.
  if (mode == ShowMinimized)
    window_->Minimize();
  else if (mode == ShowMaximized)
    window_->Maximize();
}

void RootWindowViews::Hide() {
  if (!CefCurrentlyOn(TID_UI)) {
    CefPostTask(TID_UI, CefCreateClosureTask(base::Bind(&RootWindowViews::Hide, this)));
    return;
  }
  if (window_) window_->Hide();
}

void RootWindowViews::SetBounds(int x, int y, size_t width, size_t height) {
  if (!CefCurrentlyOn(TID_UI)) {
    CefPostTask(TID_UI, CefCreateClosureTask(
                            base::Bind(&RootWindowViews::SetBounds, this, x, y, width, height)));
    return;
  }
  if (window_)
    window_->SetBounds(CefRect(x, y, static_cast<int>(width), static_cast<int>(height)));
}

void RootWindowViews::Close(bool force) {
  if (!CefCurrentlyOn(TID_UI)) {
    CefPostTask(TID_UI, CefCreateClosureTask(base::Bind(&RootWindowViews::Close, this, force)));
    return;
  }
  if (window_) window_->Close(force);
}

CefRefPtr<CefBrowser> RootWindowViews::GetBrowser() const {
  REQUIRE_MAIN_THREAD();
  return browser_;
}

HWND RootWindowViews::GetWindowHandle() const {
  REQUIRE_MAIN_THREAD();
  // Null until the browser exists and again after it closes.
  return browser_ ? browser_->GetHost()->GetWindowHandle() : nullptr;
}

void RootWindowViews::OnExtensionsChanged(const ExtensionSet& extensions) {
  if (!CefCurrentlyOn(TID_UI)) {
    CefPostTask(TID_UI, CefCreateClosureTask(
                            base::Bind(&RootWindowViews::OnExtensionsChanged, this, extensions)));
    return;
  }
  // Before the Views window exists, the set is kept and applied in OnViewsWindowCreated; a later
  // call replaces any set still waiting.
  if (window_)
    window_->OnExtensionsChanged(extensions);
  else
    pending_extensions_ = extensions;
}

void RootWindowViews::OnBrowserCreated(CefRefPtr<CefBrowser> browser) {
  REQUIRE_MAIN_THREAD();
  browser_ = browser;
  // The manager records the browser as active only if this window is the active one.
  delegate_->OnBrowserCreated(this, browser);
}

void RootWindowViews::OnBrowserClosed(CefRefPtr<CefBrowser> /*browser*/) {
  REQUIRE_MAIN_THREAD();
  // A root window hosts exactly one browser.
  browser_ = nullptr;
  if (client_handler_) {
    // Detaching stops the handler calling back into this window after its browser is gone.
    client_handler_->DetachDelegate();
    client_handler_ = nullptr;
  }
  browser_destroyed_ = true;
  NotifyDestroyedIfDone();
}

void RootWindowViews::OnSetAddress(const std::string& url) {
  if (!CefCurrentlyOn(TID_UI)) {
    CefPostTask(TID_UI,
                CefCreateClosureTask(base::Bind(&RootWindowViews::OnSetAddress, this, url)));
    return;
  }
  if (window_ && with_controls_) window_->SetAddress(url);
}

void RootWindowViews::OnSetTitle(const std::string& title) {
  if (!CefCurrentlyOn(TID_UI)) {
    CefPostTask(TID_UI,
                CefCreateClosureTask(base::Bind(&RootWindowViews::OnSetTitle, this, title)));
    return;
  }
  if (window_) window_->SetTitle(title);
}

void RootWindowViews::OnSetFavicon(CefRefPtr<CefImage> image) {
  if (!CefCurrentlyOn(TID_UI)) {
    CefPostTask(TID_UI,
                CefCreateClosureTask(base::Bind(&RootWindowViews::OnSetFavicon, this, image)));
    return;
  }
  if (window_) window_->SetFavicon(image);
}

void RootWindowViews::OnSetFullscreen(bool fullscreen) {
  if (!CefCurrentlyOn(TID_UI)) {
    CefPostTask(TID_UI, CefCreateClosureTask(
                            base::Bind(&RootWindowViews::OnSetFullscreen, this, fullscreen)));
    return;
  }
  if (window_) window_->SetFullscreen(fullscreen);
}

void RootWindowViews::OnAutoResize(const CefSize& new_size) {
  if (!CefCurrentlyOn(TID_UI)) {
    CefPostTask(TID_UI,
                CefCreateClosureTask(base::Bind(&RootWindowViews::OnAutoResize, this, new_size)));
    return;
  }
  bool has_position = false;
  CefPoint position;
  if (position_on_resize_) {
    // Centred below the source rectangle, once.
    position.x = initial_bounds_.x + (initial_bounds_.width - new_size.width) / 2;
    position.y = initial_bounds_.y + initial_bounds_.height;
    has_position = true;
    position_on_resize_ = false;
  }
  if (window_) {
    window_->SetBrowserSize(new_size, has_position, position);
    // Auto-resize also shows the window, which is how a window that started hidden first appears.
    window_->Show();
  }
}

void RootWindowViews::OnSetLoadingState(bool isLoading, bool canGoBack, bool canGoForward) {
  if (!CefCurrentlyOn(TID_UI)) {
    CefPostTask(TID_UI, CefCreateClosureTask(base::Bind(&RootWindowViews::OnSetLoadingState, this,
                                                        isLoading, canGoBack, canGoForward)));
    return;
  }
  if (!window_) return;
  // Navigation buttons and loading state are shown only on windows with controls.
  if (with_controls_) window_->SetLoadingState(isLoading, canGoBack, canGoForward);
  // Each navigation starts with the default icon until the page's arrives.
  if (isLoading) window_->SetFavicon(delegate_->GetImageCache()->GetCachedImage(kWindowIcon));
}

void RootWindowViews::OnSetDraggableRegions(const std::vector<CefDraggableRegion>& regions) {
  if (!CefCurrentlyOn(TID_UI)) {
    CefPostTask(TID_UI, CefCreateClosureTask(
                            base::Bind(&RootWindowViews::OnSetDraggableRegions, this, regions)));
    return;
  }
  if (window_) window_->SetDraggableRegions(regions);
}

void RootWindowViews::OnTakeFocus(bool next) {
  if (!CefCurrentlyOn(TID_UI)) {
    CefPostTask(TID_UI,
                CefCreateClosureTask(base::Bind(&RootWindowViews::OnTakeFocus, this, next)));
    return;
  }
  if (window_) window_->TakeFocus(next);
}

void RootWindowViews::OnBeforeContextMenu(CefRefPtr<CefMenuModel> model) {
  // Unlike the other window calls, this one does not move to the UI thread; it runs on the calling
  // thread.
  if (window_) window_->OnBeforeContextMenu(model);
}

void RootWindowViews::OnViewsWindowCreated(CefRefPtr<ViewsWindow> window) {
  CEF_REQUIRE_UI_THREAD();
  DCHECK(!window_);
  window_ = window;
  // Settings recorded before the window existed are applied as soon as it does.
  window_->SetAlwaysOnTop(always_on_top_);
  if (!pending_extensions_.empty()) {
    window_->OnExtensionsChanged(pending_extensions_);
    pending_extensions_.clear();
  }
}

void RootWindowViews::OnViewsWindowDestroyed(CefRefPtr<ViewsWindow> /*window*/) {
  CEF_REQUIRE_UI_THREAD();
  // window_ is cleared on the UI thread, but the destruction flag is set on the main thread, where
  // browser_destroyed_ is also set, so the two flags are only ever checked there.
  window_ = nullptr;
  MainMessageLoop::Get()->PostTask(
      CefCreateClosureTask(base::Bind(&RootWindowViews::NotifyViewsWindowDestroyed, this)));
}

void RootWindowViews::OnViewsWindowActivated(CefRefPtr<ViewsWindow> /*window*/) {
  CEF_REQUIRE_UI_THREAD();
  // The delegate is told on the main thread, where the manager keeps its active window.
  MainMessageLoop::Get()->PostTask(
      CefCreateClosureTask(base::Bind(&RootWindowViews::NotifyViewsWindowActivated, this)));
}

ViewsWindow::Delegate* RootWindowViews::GetDelegateForPopup(CefRefPtr<CefClient> client) {
  CEF_REQUIRE_UI_THREAD();
  // The handler that the popup's own root window made in InitAsPopup.
  ClientHandler* handler = static_cast<ClientHandler*>(client.get());
  RootWindowViews* popup_root_window = static_cast<RootWindowViews*>(handler->delegate());
  DCHECK(popup_root_window);
  // The popup shares this window's image cache.
  popup_root_window->image_cache_ = image_cache_;
  return popup_root_window;
}

void RootWindowViews::CreateExtensionWindow(CefRefPtr<CefExtension> extension,
                                            const CefRect& source_bounds,
                                            CefRefPtr<CefWindow> parent_window,
                                            const base::Closure& close_callback) {
  if (!CURRENTLY_ON_MAIN_THREAD()) {
    MainMessageLoop::Get()->PostTask(CefCreateClosureTask(
        base::Bind(&RootWindowViews::CreateExtensionWindow, this, extension, source_bounds,
                   parent_window, close_callback)));
    return;
  }
  // Extension windows requested from here never use off-screen rendering.
  delegate_->CreateExtensionWindow(extension, source_bounds, parent_window, close_callback, false);
}

void RootWindowViews::OnExit() {
  if (!CURRENTLY_ON_MAIN_THREAD()) {
    MainMessageLoop::Get()->PostTask(
        CefCreateClosureTask(base::Bind(&RootWindowViews::OnExit, this)));
    return;
  }
  delegate_->OnExit(this);
}

void RootWindowViews::CreateClientHandler(const std::string& url) {
  client_handler_ = new ClientHandlerStd(this, url);
  // The page's favicon becomes the window icon.
  client_handler_->set_download_favicon_images(true);
}

void RootWindowViews::InitOnMainThread(const CefBrowserSettings& settings,
                                       const std::string& startup_url) {
  if (!CURRENTLY_ON_MAIN_THREAD()) {
    MainMessageLoop::Get()->PostTask(CefCreateClosureTask(
        base::Bind(&RootWindowViews::InitOnMainThread, this, settings, startup_url)));
    return;
  }
  // Uses the delegate's cache, so every window shares the same loaded images.
  image_cache_ = delegate_->GetImageCache();
  ImageCache::ImageInfoSet image_set;
  image_set.push_back(DefaultImage(kMenuIcon));
  image_set.push_back(DefaultImage(kWindowIcon));
  CefRefPtr<CefRequestContext> request_context = delegate_->GetRequestContext(this);
  // CreateViewsWindow runs when both images are loaded, carrying the settings, start URL and
  // request context bound here.
  image_cache_->LoadImages(image_set, base::Bind(&RootWindowViews::CreateViewsWindow, this,
                                                 settings, startup_url, request_context));
}

void RootWindowViews::CreateViewsWindow(const CefBrowserSettings& settings,
                                        const std::string& startup_url,
                                        CefRefPtr<CefRequestContext> request_context,
                                        const ImageCache::ImageSet& /*images*/) {
  // The image cache calls back on CEF's UI thread; the images argument is unused.
  CEF_REQUIRE_UI_THREAD();
  // The pictures are read back from the cache by id when needed. CEF keeps
  // the window alive; window_ is set when it reports its creation.
  ViewsWindow::Create(this, client_handler_, startup_url, settings, request_context);
}

void RootWindowViews::NotifyViewsWindowDestroyed() {
  REQUIRE_MAIN_THREAD();
  // The Views window is gone; the browser may still be open.
  window_destroyed_ = true;
  NotifyDestroyedIfDone();
}

void RootWindowViews::NotifyViewsWindowActivated() {
  REQUIRE_MAIN_THREAD();
  delegate_->OnRootWindowActivated(this);
}

void RootWindowViews::NotifyDestroyedIfDone() {
  // Whichever of the Views window and the browser goes second triggers the notice, so it is sent
  // once both are gone.
  if (!window_destroyed_ || !browser_destroyed_) return;
  // The manager may drop the last reference.
  scoped_refptr<RootWindowViews> self(this);
  delegate_->OnRootWindowDestroyed(this);
  // Runs after the manager has forgotten this window, with the local reference keeping the window
  // alive until the callback returns.
  if (!close_callback_.is_null()) close_callback_.Run();
}

}  // namespace client
