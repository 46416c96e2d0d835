/*
 * Passes each ClientHandler notification on to the root window's delegate, keeping only the
 * browser, the handler and a closing flag as its own state. The handler's link to this object is
 * cut when the browser closes, or in the destructor if that never happened, so no notification
 * reaches a deleted window.
 */
#include "CEF_Container/browser/browser_window.h"

#include "include/wrapper/cef_helpers.h"

namespace client {

BrowserWindow::BrowserWindow(Delegate* delegate) : delegate_(delegate) {}

BrowserWindow::~BrowserWindow() {
  // Gone before its browser arrived: the handler must not report to it.
  if (client_handler_) client_handler_->DetachDelegate();
}

void BrowserWindow::OnBrowserCreated(CefRefPtr<CefBrowser> browser) {
  browser_ = browser;
  // browser_ is stored before the delegate hears of it, so GetBrowser already works inside that
  // call.
  delegate_->OnBrowserCreated(browser);
}

void BrowserWindow::OnBrowserClosing(CefRefPtr<CefBrowser> /*browser*/) {
  // Set before notifying, so IsClosing is already true inside the delegate's handler.
  is_closing_ = true;
  delegate_->OnBrowserWindowClosing();
}

void BrowserWindow::OnBrowserClosed(CefRefPtr<CefBrowser> /*browser*/) {
  // Everything is cleared before the delegate call, because this object may not outlive it.
  browser_ = nullptr;
  client_handler_->DetachDelegate();
  client_handler_ = nullptr;
  // The owner deletes this object here; nothing of it is touched after.
  delegate_->OnBrowserWindowDestroyed();
}

void BrowserWindow::OnSetAddress(const std::string& url) { delegate_->OnSetAddress(url); }

void BrowserWindow::OnSetTitle(const std::string& title) { delegate_->OnSetTitle(title); }

void BrowserWindow::OnSetFullscreen(bool fullscreen) { delegate_->OnSetFullscreen(fullscreen); }

void BrowserWindow::OnAutoResize(const CefSize& new_size) { delegate_->OnAutoResize(new_size); }

void BrowserWindow::OnSetLoadingState(bool isLoading, bool canGoBack, bool canGoForward) {
  delegate_->OnSetLoadingState(isLoading, canGoBack, canGoForward);
}

void BrowserWindow::OnSetDraggableRegions(const std::vector<CefDraggableRegion>& regions) {
  delegate_->OnSetDraggableRegions(regions);
}

}  // namespace client
