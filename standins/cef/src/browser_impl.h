// The browser-process browser: a CefBrowser that is also its own
// CefBrowserHost, with one main frame for its whole life, a child window,
// the navigation pipeline and the close protocol. UI thread only, except
// where CEF allows other threads (GetIdentifier, IsSame, GetMainFrame).

#ifndef STANDINS_CEF_SRC_BROWSER_IMPL_H_
#define STANDINS_CEF_SRC_BROWSER_IMPL_H_

#include <functional>
#include <string>

#include "include/cef_browser.h"
#include "include/cef_client.h"
#include "include/cef_values.h"

namespace cefstandin {

class BrowserImpl;

// Creates a browser on the UI thread (posted when called elsewhere).
// `opener` is the browser a popup or developer tools belong to.
bool CreateBrowserAsync(const CefWindowInfo& window_info, CefRefPtr<CefClient> client,
                        const std::string& url, const CefBrowserSettings& settings,
                        CefRefPtr<CefRequestContext> request_context,
                        CefRefPtr<BrowserImpl> opener,
                        std::function<void(CefRefPtr<BrowserImpl>)> created);

// window.open from the page of `opener`: OnBeforePopup decides, then a
// popup browser is made with the window info and client it left.
// `features` is window.open's third argument ("left=10,width=300,...").
void OpenPopup(CefRefPtr<BrowserImpl> opener, const std::string& url,
               const std::string& frame_name, const std::string& features,
               bool user_gesture);

// The position and size that window.open's feature text asks for.
CefPopupFeatures ParsePopupFeatures(const std::string& features);

}  // namespace cefstandin

#endif  // STANDINS_CEF_SRC_BROWSER_IMPL_H_
