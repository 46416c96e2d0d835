// Popups: window.open from a page goes through OnBeforePopup, with the
// position and size of window.open's features already in the popup
// features and window info, and the popup browser is made with the window
// info, client and settings the handler leaves. UI thread.

#ifndef STANDINS_CEF_SRC_BROWSER_POPUP_H_
#define STANDINS_CEF_SRC_BROWSER_POPUP_H_

#include <string>

#include "include/internal/cef_browser_records.h"
#include "standins/cef/src/browser_impl.h"

namespace cefstandin {

// The position and size that window.open's feature text asks for
// ("left=10,width=300,..."; screenX, screenY, innerWidth and innerHeight too).
CefPopupFeatures ParsePopupFeatures(const std::string& features);

// window.open(url, frame_name, features) from the page of `opener`.
void OpenPopup(CefRefPtr<BrowserImpl> opener, const std::string& url,
               const std::string& frame_name, const std::string& features,
               bool user_gesture);

}  // namespace cefstandin

#endif  // STANDINS_CEF_SRC_BROWSER_POPUP_H_
