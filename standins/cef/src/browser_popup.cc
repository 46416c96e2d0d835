/*
 * Turns window.open's feature text into a popup position and size, and runs the popup path.
 * ParsePopupFeatures fills a CefPopupFeatures, and OpenPopup copies its set fields into the window
 * info before OnBeforePopup sees both, so the handler can read or change them. The target URL is
 * resolved against the opener's URL. The handler may then cancel the popup, or a browser view may
 * take it, or a new browser is created asynchronously with the window info, client and settings
 * the handler left.
 */
#include "standins/cef/src/browser_popup.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "standins/cef/src/page_document.h"
#include "standins/cef/src/views_impl.h"

namespace cefstandin {

// Entries are split on commas, and those without '=' are skipped. Names are trimmed of spaces and
// tabs and lowercased, and a later entry overrides an earlier one. For "Left = 5,width=150px" x
// becomes 5 and width becomes 150, because atoi stops at the first non-digit. Unknown names are
// ignored.
CefPopupFeatures ParsePopupFeatures(const std::string& features) {
  CefPopupFeatures parsed;
  size_t start = 0;
  while (start < features.size()) {
    size_t end = features.find(',', start);
    if (end == std::string::npos) end = features.size();
    std::string item = features.substr(start, end - start);
    start = end + 1;
    size_t equals = item.find('=');
    if (equals == std::string::npos) continue;
    std::string name = item.substr(0, equals);
    name.erase(0, name.find_first_not_of(" \t"));
    name.erase(name.find_last_not_of(" \t") + 1);
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    int value = std::atoi(item.c_str() + equals + 1);
    if (name == "left" || name == "screenx") {
      parsed.x = value;
      parsed.xSet = 1;
    } else if (name == "top" || name == "screeny") {
      parsed.y = value;
      parsed.ySet = 1;
    } else if (name == "width" || name == "innerwidth") {
      parsed.width = value;
      parsed.widthSet = 1;
    } else if (name == "height" || name == "innerheight") {
      parsed.height = value;
      parsed.heightSet = 1;
    }
  }
  return parsed;
}

void OpenPopup(CefRefPtr<BrowserImpl> opener, const std::string& url,
               const std::string& frame_name, const std::string& features_text,
               bool user_gesture) {
  if (!opener || opener->closed()) return;
  CefWindowInfo window_info;
  window_info.SetAsPopup(nullptr, CefString());
  CefRefPtr<CefClient> client = opener->client();
  CefBrowserSettings settings = opener->settings();
  CefRefPtr<CefDictionaryValue> extra_info;
  bool no_javascript_access = false;
  CefPopupFeatures features = ParsePopupFeatures(features_text);
  if (features.xSet) window_info.x = features.x;
  if (features.ySet) window_info.y = features.y;
  if (features.widthSet) window_info.width = features.width;
  if (features.heightSet) window_info.height = features.height;
  CefRefPtr<CefLifeSpanHandler> life_span = client ? client->GetLifeSpanHandler() : nullptr;
  std::string target = ResolveUrl(opener->url(), url);
  // Returning true cancels the popup. window_info, client and settings are passed by reference, so
  // whatever the handler leaves in them is what the new browser is made with.
  if (life_span &&
      life_span->OnBeforePopup(opener.get(), opener->GetMainFrame(), target, frame_name,
                               WOD_NEW_FOREGROUND_TAB, user_gesture, features, window_info,
                               client, settings, extra_info, &no_javascript_access)) {
    return;
  }
  if (OpenPopupInBrowserView(opener, client, target, settings)) return;
  CreateBrowserAsync(window_info, client, target, settings, opener->GetRequestContext(), opener,
                     nullptr);
}

}  // namespace cefstandin
