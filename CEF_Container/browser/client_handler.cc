/*
 * Implements the handler's lifecycle, its popup and developer-tools windows, and the delegate
 * notifications. The first browser created builds the message router and its handler set, and
 * OnBeforeClose tears both down when the browser count returns to zero. Popup and developer-tools
 * windows come from the current root window manager. Each Notify method re-posts itself to the
 * main message loop's thread when called elsewhere, so the delegate pointer is read and cleared
 * only there.
 */
#include "CEF_Container/browser/client_handler.h"

#include "CEF_Container/browser/main_context.h"
#include "CEF_Container/browser/prompt_handler.h"
#include "CEF_Container/browser/resource_setup.h"
#include "CEF_Container/browser/root_window.h"
#include "CEF_Container/browser/root_window_manager.h"
#include "CEF_Container/renderer/client_renderer.h"
#include "CEF_Container/shared/browser/extension_util.h"
#include "CEF_Container/shared/browser/main_message_loop.h"
#include "include/base/cef_bind.h"
#include "include/cef_command_line.h"
#include "include/wrapper/cef_closure_task.h"
#include "include/wrapper/cef_helpers.h"

namespace client {

// The resource manager is created and configured here, so it exists before any browser asks for a
// resource; the console log path is read from the main context once.
ClientHandler::ClientHandler(Delegate* delegate, bool is_osr, const std::string& startup_url,
                             bool serves_local_files)
    : is_osr_(is_osr),
      startup_url_(startup_url),
      serves_local_files_(serves_local_files),
      resource_manager_(new CefResourceManager()),
      delegate_(delegate),
      console_log_file_(MainContext::Get()->GetConsoleLogPath()) {
  SetupResourceManager(resource_manager_, serves_local_files_);
  CefRefPtr<CefCommandLine> command_line = CefCommandLine::GetGlobalCommandLine();
  // The switch is read once, and a missing global command line counts as absent; OnAfterCreated
  // applies the flag to each new browser.
  mouse_cursor_change_disabled_ =
      command_line && command_line->HasSwitch("mouse-cursor-change-disabled");
}

ClientHandler::~ClientHandler() = default;

bool ClientHandler::OnProcessMessageReceived(CefRefPtr<CefBrowser> browser,
                                             CefRefPtr<CefFrame> frame,
                                             CefProcessId source_process,
                                             CefRefPtr<CefProcessMessage> message) {
  CEF_REQUIRE_UI_THREAD();
  // The router sees every message first; a message it takes reaches nothing else.
  if (message_router_ &&
      message_router_->OnProcessMessageReceived(browser, frame, source_process, message)) {
    return true;
  }
  // Otherwise only the renderer's focused-node message is claimed, by name; any other name is
  // reported as unhandled.
  return message->GetName() == renderer::kFocusedNodeChangedMessage;
}

bool ClientHandler::OnBeforePopup(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> /*frame*/,
                                  const CefString& /*target_url*/,
                                  const CefString& /*target_frame_name*/,
                                  CefLifeSpanHandler::WindowOpenDisposition /*target_disposition*/,
                                  bool /*user_gesture*/, const CefPopupFeatures& popupFeatures,
                                  CefWindowInfo& windowInfo, CefRefPtr<CefClient>& client,
                                  CefBrowserSettings& settings,
                                  CefRefPtr<CefDictionaryValue>& /*extra_info*/,
                                  bool* /*no_javascript_access*/) {
  CEF_REQUIRE_UI_THREAD();
  // Without a window to hold it, the popup is cancelled.
  return !CreatePopupWindow(browser, false, popupFeatures, windowInfo, client, settings);
}

void ClientHandler::OnAfterCreated(CefRefPtr<CefBrowser> browser) {
  CEF_REQUIRE_UI_THREAD();
  // Counted first, so that each decrement in OnBeforeClose pairs with a creation.
  browser_count_++;

  // The router and its handlers exist only while browsers are open: the first browser builds them
  // with the default config, and a browser created after the count fell back to zero builds them
  // again.
  if (!message_router_) {
    CefMessageRouterConfig config;
    message_router_ = CefMessageRouterBrowserSide::Create(config);
    // Allocated here and owned through the set until OnBeforeClose deletes it; false makes
    // AddHandler append each handler after any already registered.
    message_handler_set_.insert(new vexatimeline::utilities::PromptHandler());
    for (CefMessageRouterBrowserSide::Handler* handler : message_handler_set_)
      message_router_->AddHandler(handler, false);
  }

  if (mouse_cursor_change_disabled_) browser->GetHost()->SetMouseCursorChangeDisabled(true);

  CefRefPtr<CefExtension> extension = browser->GetHost()->GetExtension();
  if (extension) {
    browser->GetHost()->SetAutoResizeEnabled(true, CefSize(20, 20), CefSize(1000, 1000));
    // A built-in extension's resources are served through the same resource manager the
    // constructor set up.
    if (extension_util::IsBuiltInExtension(extension->GetPath()))
      extension_util::RegisterBuiltInExtensionResources(extension, resource_manager_);
  }

  NotifyBrowserCreated(browser);
}

bool ClientHandler::DoClose(CefRefPtr<CefBrowser> browser) {
  CEF_REQUIRE_UI_THREAD();
  NotifyBrowserClosing(browser);
  // False lets CEF go on with its usual close; the delegate has only been told that closing has
  // begun.
  return false;
}

void ClientHandler::OnBeforeClose(CefRefPtr<CefBrowser> browser) {
  CEF_REQUIRE_UI_THREAD();
  // Only the last browser to close tears down: each handler leaves the router before it is
  // deleted, so the router never holds a freed pointer, and then the router is released.
  if (--browser_count_ == 0) {
    for (CefMessageRouterBrowserSide::Handler* handler : message_handler_set_) {
      message_router_->RemoveHandler(handler);
      delete handler;
    }
    message_handler_set_.clear();
    message_router_ = nullptr;
  }
  NotifyBrowserClosed(browser);
}

// False only when no root window manager exists; otherwise the manager fills windowInfo, client
// and settings, and its first argument is true for page popups and false for developer tools.
bool ClientHandler::CreatePopupWindow(CefRefPtr<CefBrowser> /*browser*/, bool is_devtools,
                                      const CefPopupFeatures& popupFeatures,
                                      CefWindowInfo& windowInfo, CefRefPtr<CefClient>& client,
                                      CefBrowserSettings& settings) {
  RootWindowManager* manager = CurrentRootWindowManager();
  if (!manager) return false;
  manager->CreatePopupRootWindow(!is_devtools, is_osr_, popupFeatures, windowInfo, client,
                                 settings);
  return true;
}

void ClientHandler::ShowDevTools(CefRefPtr<CefBrowser> browser,
                                 const CefPoint& inspect_element_at) {
  // Off the UI thread, the call re-posts itself there with the same arguments and returns.
  if (!CefCurrentlyOn(TID_UI)) {
    CefPostTask(TID_UI, CefCreateClosureTask(base::Bind(&ClientHandler::ShowDevTools, this,
                                                        browser, inspect_element_at)));
    return;
  }

  CefWindowInfo windowInfo;
  CefRefPtr<CefClient> client;
  CefBrowserSettings settings;
  MainContext::Get()->PopulateBrowserSettings(&settings);

  CefRefPtr<CefBrowserHost> host = browser->GetHost();
  // With developer tools already open no window is made and they are shown at the given point;
  // otherwise a window is made first, and if that fails nothing is shown.
  if (!host->HasDevTools() &&
      !CreatePopupWindow(browser, true, CefPopupFeatures(), windowInfo, client, settings))
    return;
  host->ShowDevTools(windowInfo, client, settings, inspect_element_at);
}

void ClientHandler::CloseDevTools(CefRefPtr<CefBrowser> browser) {
  browser->GetHost()->CloseDevTools();
}

void ClientHandler::DetachDelegate() {
  // Clearing is posted to the main thread like every notification, so it queues behind those
  // posted before it and delegate_ is never written elsewhere.
  if (PostedToMainThread(base::Bind(&ClientHandler::DetachDelegate, this))) return;
  delegate_ = nullptr;
}

bool ClientHandler::PostedToMainThread(const base::Closure& call) {
  MainMessageLoop* loop = MainMessageLoop::Get();
  // On the main loop's thread the caller continues inline; elsewhere the bound call to the same
  // method is posted, and when it runs there this check returns false and the delegate is reached.
  if (loop->RunsTasksOnCurrentThread()) return false;
  loop->PostTask(CefCreateClosureTask(call));
  return true;
}

void ClientHandler::NotifyBrowserCreated(CefRefPtr<CefBrowser> browser) {
  if (PostedToMainThread(base::Bind(&ClientHandler::NotifyBrowserCreated, this, browser))) return;
  if (delegate_) delegate_->OnBrowserCreated(browser);
}

void ClientHandler::NotifyBrowserClosing(CefRefPtr<CefBrowser> browser) {
  if (PostedToMainThread(base::Bind(&ClientHandler::NotifyBrowserClosing, this, browser))) return;
  if (delegate_) delegate_->OnBrowserClosing(browser);
}

void ClientHandler::NotifyBrowserClosed(CefRefPtr<CefBrowser> browser) {
  if (PostedToMainThread(base::Bind(&ClientHandler::NotifyBrowserClosed, this, browser))) return;
  if (delegate_) delegate_->OnBrowserClosed(browser);
}

void ClientHandler::NotifyAddress(const CefString& url) {
  if (PostedToMainThread(base::Bind(&ClientHandler::NotifyAddress, this, url))) return;
  if (delegate_) delegate_->OnSetAddress(url.ToString());
}

void ClientHandler::NotifyTitle(const CefString& title) {
  if (PostedToMainThread(base::Bind(&ClientHandler::NotifyTitle, this, title))) return;
  if (delegate_) delegate_->OnSetTitle(title.ToString());
}

void ClientHandler::NotifyFavicon(CefRefPtr<CefImage> image) {
  if (PostedToMainThread(base::Bind(&ClientHandler::NotifyFavicon, this, image))) return;
  if (delegate_) delegate_->OnSetFavicon(image);
}

void ClientHandler::NotifyFullscreen(bool fullscreen) {
  if (PostedToMainThread(base::Bind(&ClientHandler::NotifyFullscreen, this, fullscreen))) return;
  if (delegate_) delegate_->OnSetFullscreen(fullscreen);
}

void ClientHandler::NotifyAutoResize(const CefSize& new_size) {
  if (PostedToMainThread(base::Bind(&ClientHandler::NotifyAutoResize, this, new_size))) return;
  if (delegate_) delegate_->OnAutoResize(new_size);
}

void ClientHandler::NotifyLoadingState(bool isLoading, bool canGoBack, bool canGoForward) {
  if (PostedToMainThread(base::Bind(&ClientHandler::NotifyLoadingState, this, isLoading,
                                    canGoBack, canGoForward))) {
    return;
  }
  if (delegate_) delegate_->OnSetLoadingState(isLoading, canGoBack, canGoForward);
}

void ClientHandler::NotifyDraggableRegions(const std::vector<CefDraggableRegion>& regions) {
  // Detached or not, the posted call still runs; it is the null check after it that drops the
  // notification.
  if (PostedToMainThread(base::Bind(&ClientHandler::NotifyDraggableRegions, this, regions))) return;
  if (delegate_) delegate_->OnSetDraggableRegions(regions);
}

void ClientHandler::NotifyTakeFocus(bool next) {
  if (PostedToMainThread(base::Bind(&ClientHandler::NotifyTakeFocus, this, next))) return;
  if (delegate_) delegate_->OnTakeFocus(next);
}

}  // namespace client
