/*
 * Creates and tracks the browser process's root windows and answers their delegate calls. Every
 * created window goes through TrackRootWindow, which runs on the main thread, adds the window to
 * root_windows_, hands it the registered extensions and makes the first one active.
 * OnRootWindowDestroyed removes it again and, once the set is empty, posts the quit to CEF's UI
 * thread. Activation and browser-creation callbacks keep the active window and its browser up to
 * date, with the browser pointer guarded by a lock for readers on other threads. Two command-line
 * switches choose between one shared request context made on first use and a fresh context on
 * every call.
 */
#include "CEF_Container/browser/root_window_manager.h"

#include <ctime>
#include <string>

#include "CEF_Container/browser/client_request_context_handler.h"
#include "CEF_Container/browser/main_context.h"
#include "CEF_Container/shared/browser/extension_util.h"
#include "CEF_Container/shared/browser/main_message_loop.h"
#include "CEF_Container/shared/common/client_switches.h"
#include "include/base/cef_bind.h"
#include "include/base/cef_logging.h"
#include "include/cef_command_line.h"
#include "include/wrapper/cef_closure_task.h"
#include "include/wrapper/cef_helpers.h"

namespace client {

// Both request-context switches are read once here, so a later change to the command line does not
// affect this manager.
RootWindowManager::RootWindowManager()
    : terminate_when_all_windows_closed_(true),
      request_context_per_browser_(HasGlobalSwitch("request-context-per-browser")),
      request_context_shared_cache_(HasGlobalSwitch("request-context-shared-cache")),
      image_cache_(new ImageCache()),
      weak_factory_(this) {}

// References are dropped here in the body, before any member is destroyed; active_browser_ is
// cleared under its lock because ActiveBrowser may read it from another thread.
RootWindowManager::~RootWindowManager() {
  image_cache_ = nullptr;
  extensions_.clear();
  shared_request_context_ = nullptr;
  {
    base::AutoLock lock_scope(active_browser_lock_);
    active_browser_ = nullptr;
  }
  active_root_window_ = nullptr;
  temp_window_.reset();
  root_windows_.clear();
}

scoped_refptr<RootWindow> RootWindowManager::CreateRootWindow(const RootWindowConfig& config) {
  CefBrowserSettings settings;
  MainContext::Get()->PopulateBrowserSettings(&settings);
  // The web application reads its own files and talks to its servers.
  settings.universal_access_from_file_urls = STATE_ENABLED;
  settings.web_security = STATE_DISABLED;

  // UseViews picks the RootWindow implementation; Init may finish on other threads, so the
  // window's browser can still be null when this returns.
  scoped_refptr<RootWindow> root_window = RootWindow::Create(MainContext::Get()->UseViews());
  root_window->Init(this, config, settings);
  // Tracking reposts itself when called off the main thread, so the window can be missing from
  // root_windows() for a moment after this returns.
  TrackRootWindow(root_window);
  return root_window;
}

scoped_refptr<RootWindow> RootWindowManager::CreatePopupRootWindow(
    bool with_controls, bool with_osr, const CefPopupFeatures& popupFeatures,
    CefWindowInfo& windowInfo, CefRefPtr<CefClient>& client, CefBrowserSettings& settings) {
  CEF_REQUIRE_UI_THREAD();
  // The temporary window is made on the first popup only and kept until QuitOnUiThread resets it,
  // so it outlives the popup that made it.
  if (!temp_window_) temp_window_.reset(new TempWindowWin());

  // Popups get only the common settings, not the web-security changes CreateRootWindow applies to
  // main windows.
  MainContext::Get()->PopulateBrowserSettings(&settings);

  scoped_refptr<RootWindow> root_window = RootWindow::Create(MainContext::Get()->UseViews());
  // The window fills windowInfo, client and settings, and CEF creates the popup browser with them
  // after this returns.
  root_window->InitAsPopup(this, with_controls, with_osr, popupFeatures, windowInfo, client,
                           settings);
  TrackRootWindow(root_window);
  return root_window;
}

scoped_refptr<RootWindow> RootWindowManager::CreateExtensionRootWindow(
    CefRefPtr<CefExtension> extension, const CefRect& source_bounds,
    CefRefPtr<CefWindow> parent_window, const base::Closure& close_callback,
    bool with_controls, bool with_osr) {
  const std::string extension_url = extension_util::ExtensionPopupURL(extension);
  // An extension without a popup page gets no window, and the caller gets null.
  if (extension_url.empty()) return nullptr;

  RootWindowConfig config;
  config.with_controls = with_controls;
  config.with_osr = with_osr;
  config.with_extension = true;
  // Hidden at first; when source_bounds has a positive size, the window is placed below it on its
  // first auto-resize.
  config.initially_hidden = true;
  config.source_bounds = source_bounds;
  config.parent_window = parent_window;
  config.close_callback = close_callback;
  config.url = extension_url;
  return CreateRootWindow(config);
}

bool RootWindowManager::HasWindowForExtension(CefRefPtr<CefExtension> extension) {
  // Matches by identifier string and looks only at extension windows whose browser exists and
  // hosts an extension, so a window still creating its browser is not counted.
  const std::string identifier = extension->GetIdentifier().ToString();
  for (const scoped_refptr<RootWindow>& root_window : root_windows_) {
    if (!root_window->WithExtension()) continue;
    CefRefPtr<CefBrowser> browser = root_window->GetBrowser();
    if (!browser) continue;
    CefRefPtr<CefExtension> hosted = browser->GetHost()->GetExtension();
    if (hosted && hosted->GetIdentifier().ToString() == identifier) return true;
  }
  return false;
}

CefRefPtr<CefBrowser> RootWindowManager::ActiveBrowser() const {
  // Can be null before the active window's browser exists or after that window is destroyed.
  base::AutoLock lock_scope(active_browser_lock_);
  return active_browser_;
}

void RootWindowManager::CloseAllWindows(bool force) {
  // Off the main thread the call reposts itself and returns at once, so closing has not started
  // when it returns.
  if (!MainMessageLoop::Get()->RunsTasksOnCurrentThread()) {
    MainMessageLoop::Get()->PostTask(CefCreateClosureTask(
        base::Bind(&RootWindowManager::CloseAllWindows, base::Unretained(this), force)));
    return;
  }
  // A copy: windows leave the set as they close.
  const std::set<scoped_refptr<RootWindow>> root_windows = root_windows_;
  for (const scoped_refptr<RootWindow>& root_window : root_windows) root_window->Close(force);
}

void RootWindowManager::RegisterExtension(CefRefPtr<CefExtension> extension) {
  if (!MainMessageLoop::Get()->RunsTasksOnCurrentThread()) {
    MainMessageLoop::Get()->PostTask(CefCreateClosureTask(base::Bind(
        &RootWindowManager::RegisterExtension, base::Unretained(this), extension)));
    return;
  }
  // Extensions without a popup page are ignored, as are repeats of an identifier already
  // registered, so windows hear only of real additions.
  if (extension_util::ExtensionPopupURL(extension).empty()) return;
  const std::string identifier = extension->GetIdentifier().ToString();
  for (const CefRefPtr<CefExtension>& registered : extensions_)
    if (registered->GetIdentifier().ToString() == identifier) return;

  extensions_.insert(extension);
  const std::set<scoped_refptr<RootWindow>> root_windows = root_windows_;
  // Extension windows are not told; every other window receives the whole set, not only the new
  // extension.
  for (const scoped_refptr<RootWindow>& root_window : root_windows)
    if (!root_window->WithExtension()) root_window->OnExtensionsChanged(extensions_);
}

void RootWindowManager::TrackRootWindow(scoped_refptr<RootWindow> root_window) {
  if (!MainMessageLoop::Get()->RunsTasksOnCurrentThread()) {
    MainMessageLoop::Get()->PostTask(CefCreateClosureTask(base::Bind(
        &RootWindowManager::TrackRootWindow, base::Unretained(this), root_window)));
    return;
  }
  root_windows_.insert(root_window);
  if (!root_window->WithExtension()) root_window->OnExtensionsChanged(extensions_);
  // The first window is active before the system gets round to saying so.
  if (root_windows_.size() == 1) OnRootWindowActivated(root_window.get());
}

CefRefPtr<CefRequestContext> RootWindowManager::GetRequestContext(RootWindow* /*root_window*/) {
  if (request_context_per_browser_) {
    CefRequestContextSettings settings;
    CefRefPtr<CefCommandLine> command_line = CefCommandLine::GetGlobalCommandLine();
    if (command_line->HasSwitch("cache-path")) {
      std::string cache_path = command_line->GetSwitchValue("cache-path").ToString();
      // Without the shared-cache switch each context gets its own subfolder named by the current
      // time in seconds; for example, cache-path C:\cache at second 12345 becomes C:\cache\12345.
      if (!request_context_shared_cache_) cache_path += "\\" + std::to_string(_time64(nullptr));
      CefString(&settings.cache_path) = cache_path;
    }
    // A new context on every call, so each browser that asks gets its own; the manager keeps no
    // reference to it.
    return CefRequestContext::CreateContext(settings, new ClientRequestContextHandler());
  }
  if (!shared_request_context_) {
    // Made once on first use and returned to every later caller; it shares storage with the global
    // context but has its own handler.
    shared_request_context_ = CefRequestContext::CreateContext(
        CefRequestContext::GetGlobalContext(), new ClientRequestContextHandler());
  }
  return shared_request_context_;
}

scoped_refptr<ImageCache> RootWindowManager::GetImageCache() { return image_cache_; }

void RootWindowManager::OnExit(RootWindow* /*root_window*/) { CloseAllWindows(false); }

void RootWindowManager::OnRootWindowDestroyed(RootWindow* root_window) {
  for (auto it = root_windows_.begin(); it != root_windows_.end(); ++it) {
    if (it->get() == root_window) {
      root_windows_.erase(it);
      break;
    }
  }
  // Losing the active window clears the active browser too; no other window takes over until one
  // reports its activation.
  if (root_window == active_root_window_.get()) {
    active_root_window_ = nullptr;
    base::AutoLock lock_scope(active_browser_lock_);
    active_browser_ = nullptr;
  }
  if (terminate_when_all_windows_closed_ && root_windows_.empty()) {
    // Posted rather than run, and bound to a weak pointer, so the quit is skipped if the manager
    // is gone before the UI thread reaches the task.
    CefPostTask(TID_UI, CefCreateClosureTask(base::Bind(&RootWindowManager::QuitOnUiThread,
                                                        weak_factory_.GetWeakPtr())));
  }
}

void RootWindowManager::OnRootWindowActivated(RootWindow* root_window) {
  // Extension windows never become active. Activation can come before the browser exists, which
  // leaves active_browser_ null until OnBrowserCreated.
  if (root_window->WithExtension()) return;
  if (root_window == active_root_window_.get()) return;
  active_root_window_ = root_window;
  base::AutoLock lock_scope(active_browser_lock_);
  active_browser_ = root_window->GetBrowser();
}

void RootWindowManager::OnBrowserCreated(RootWindow* root_window, CefRefPtr<CefBrowser> browser) {
  // Only the active window's browser is recorded; other windows' browsers are picked up when their
  // window is activated.
  if (root_window != active_root_window_.get()) return;
  base::AutoLock lock_scope(active_browser_lock_);
  active_browser_ = browser;
}

void RootWindowManager::CreateExtensionWindow(CefRefPtr<CefExtension> extension,
                                              const CefRect& source_bounds,
                                              CefRefPtr<CefWindow> parent_window,
                                              const base::Closure& close_callback,
                                              bool with_osr) {
  // At most one window per extension; the new window never has controls.
  if (HasWindowForExtension(extension)) return;
  CreateExtensionRootWindow(extension, source_bounds, parent_window, close_callback, false,
                            with_osr);
}

void RootWindowManager::QuitOnUiThread() {
  CEF_REQUIRE_UI_THREAD();
  // The temporary window is released before the loop quits.
  temp_window_.reset();
  MainMessageLoop::Get()->Quit();
}

}  // namespace client
