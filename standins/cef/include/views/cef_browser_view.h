// A view that shows a browser. The browser is made once the view is in a
// window's tree.

#ifndef CEF_INCLUDE_VIEWS_CEF_BROWSER_VIEW_H_
#define CEF_INCLUDE_VIEWS_CEF_BROWSER_VIEW_H_

#include "include/cef_browser.h"
#include "include/cef_client.h"
#include "include/cef_request_context.h"
#include "include/cef_values.h"
#include "include/views/cef_browser_view_delegate.h"
#include "include/views/cef_view.h"

class CefBrowserView : public CefView {
 public:
  static CefRefPtr<CefBrowserView> CreateBrowserView(CefRefPtr<CefClient> client,
                                                     const CefString& url,
                                                     const CefBrowserSettings& settings,
                                                     CefRefPtr<CefDictionaryValue> extra_info,
                                                     CefRefPtr<CefRequestContext> request_context,
                                                     CefRefPtr<CefBrowserViewDelegate> delegate);
  // The view that shows `browser`; null when none does.
  static CefRefPtr<CefBrowserView> GetForBrowser(CefRefPtr<CefBrowser> browser);

  // Null until the browser exists.
  virtual CefRefPtr<CefBrowser> GetBrowser() = 0;
  // The window's accelerators see keys before the page does.
  virtual void SetPreferAccelerators(bool prefer_accelerators) = 0;
};

#endif  // CEF_INCLUDE_VIEWS_CEF_BROWSER_VIEW_H_
