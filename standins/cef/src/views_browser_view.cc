// Views: the browser view. Its browser is the stand-in's browser, made as a
// child window of the view's window once the view is in that window's tree
// and moved with the view.

#include <map>

#include "standins/cef/src/browser_impl.h"
#include "standins/cef/src/views_impl.h"

namespace cefstandin {

namespace {

// Browser id -> the view that shows it.
std::map<int, BrowserViewImpl*>& ViewsByBrowser() {
  // A function-local static, built on first use; it holds raw pointers, and the destructor removes
  // a view's entry.
  static std::map<int, BrowserViewImpl*> views;
  return views;
}

}  // namespace

BrowserViewImpl::BrowserViewImpl(CefRefPtr<CefClient> client, const std::string& url,
                                 const CefBrowserSettings& settings,
                                 CefRefPtr<CefRequestContext> request_context,
                                 CefRefPtr<CefBrowserViewDelegate> delegate)
    : client_(client), url_(url), settings_(settings), request_context_(request_context) {
  // Set in the body because delegate_ and focusable_ belong to the ViewNode base, which a member
  // initializer list cannot name.
  delegate_ = delegate;
  focusable_ = true;
}

BrowserViewImpl::~BrowserViewImpl() {
  if (browser_) {
    auto found = ViewsByBrowser().find(browser_->GetIdentifier());
    // Erases only when the entry still maps to this view, so another view registered later under
    // the same id stays registered.
    if (found != ViewsByBrowser().end() && found->second == this) ViewsByBrowser().erase(found);
  }
}

BrowserViewImpl* BrowserViewImpl::ForBrowserId(int browser_id) {
  auto found = ViewsByBrowser().find(browser_id);
  return found == ViewsByBrowser().end() ? nullptr : found->second;
}

CefRefPtr<CefBrowserViewDelegate> BrowserViewImpl::browser_view_delegate() const {
  // Null when delegate_ is null or is not a CefBrowserViewDelegate.
  return dynamic_cast<CefBrowserViewDelegate*>(delegate_.get());
}

void BrowserViewImpl::OnAttached() {
  WindowImpl* window = Window();
  // creating_ blocks a second creation while the asynchronous one is pending and after it; it is
  // not cleared here, even when creation fails.
  if (creating_ || browser_ || !window) return;
  creating_ = true;
  CefPoint origin = OriginInWindow();
  // The child window's rectangle is the view's origin plus its size; for example, origin (10, 20)
  // and bounds 300 x 200 give {10, 20, 310, 220}.
  RECT rect = {origin.x, origin.y, origin.x + bounds_.width, origin.y + bounds_.height};
  CefWindowInfo window_info;
  window_info.SetAsChild(window->hwnd(), rect);
  // The reference keeps the view alive until the callback runs; a null browser leaves the view
  // without one.
  CefRefPtr<BrowserViewImpl> self(this);
  CreateBrowserAsync(window_info, client_, url_, settings_, request_context_, nullptr,
                     [self](CefRefPtr<BrowserImpl> browser) {
                       if (browser) self->OnBrowserMade(browser.get());
                     });
}

void BrowserViewImpl::OnBrowserMade(CefRefPtr<CefBrowser> browser) {
  browser_ = browser;
  // Registered before OnPlaced and the delegate call, so GetForBrowser already finds this view
  // inside OnBrowserCreated.
  ViewsByBrowser()[browser->GetIdentifier()] = this;
  OnPlaced();
  CefRefPtr<CefBrowserViewDelegate> delegate = browser_view_delegate();
  if (delegate) delegate->OnBrowserCreated(this, browser);
}

void BrowserViewImpl::OnPlaced() {
  if (!browser_) return;
  HWND browser_window = browser_->GetHost()->GetWindowHandle();
  // Nothing to move until the browser's native window exists and is still alive.
  if (!browser_window || !IsWindow(browser_window)) return;
  CefPoint origin = OriginInWindow();
  SetWindowPos(browser_window, nullptr, origin.x, origin.y, bounds_.width, bounds_.height,
               SWP_NOZORDER | SWP_NOACTIVATE);
  // SW_SHOWNA shows the window without activating it; a view hidden itself, or under a hidden
  // ancestor, hides the browser window.
  ShowWindow(browser_window, IsDrawnInWindow() ? SW_SHOWNA : SW_HIDE);
}

// False when there is no opener, the opener is not shown in a view, or that view has no browser
// view delegate; otherwise the answer comes from OnPopupBrowserViewCreated.
bool OpenPopupInBrowserView(CefRefPtr<BrowserImpl> opener, CefRefPtr<CefClient> client,
                            const std::string& url, const CefBrowserSettings& settings) {
  CefRefPtr<BrowserViewImpl> view = opener ? BrowserViewImpl::ForBrowserId(opener->GetIdentifier())
                                           : nullptr;
  CefRefPtr<CefBrowserViewDelegate> delegate = view ? view->browser_view_delegate() : nullptr;
  if (!delegate) return false;
  CefRefPtr<CefBrowserViewDelegate> popup_delegate =
      delegate->GetDelegateForPopupBrowserView(view.get(), settings, client, false);
  CefRefPtr<BrowserViewImpl> popup(
      new BrowserViewImpl(client, url, settings, opener->GetRequestContext(), popup_delegate));
  return delegate->OnPopupBrowserViewCreated(view.get(), popup.get(), false);
}

}  // namespace cefstandin

// extra_info is ignored.
CefRefPtr<CefBrowserView> CefBrowserView::CreateBrowserView(
    CefRefPtr<CefClient> client, const CefString& url, const CefBrowserSettings& settings,
    CefRefPtr<CefDictionaryValue> /*extra_info*/, CefRefPtr<CefRequestContext> request_context,
    CefRefPtr<CefBrowserViewDelegate> delegate) {
  return new cefstandin::BrowserViewImpl(client, url.ToString(), settings, request_context,
                                         delegate);
}

CefRefPtr<CefBrowserView> CefBrowserView::GetForBrowser(CefRefPtr<CefBrowser> browser) {
  // Null for a null browser or one that no view shows.
  return browser ? cefstandin::BrowserViewImpl::ForBrowserId(browser->GetIdentifier()) : nullptr;
}
