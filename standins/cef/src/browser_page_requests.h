// The browser-process side of the page globals that need it (page_globals.h):
// alert, confirm and prompt go to OnJSDialog; XMLHttpRequest goes through the
// resource chain. Each is answered to the renderer exactly once. UI thread.

#ifndef STANDINS_CEF_SRC_BROWSER_PAGE_REQUESTS_H_
#define STANDINS_CEF_SRC_BROWSER_PAGE_REQUESTS_H_

#include "standins/cef/src/browser_impl.h"
#include "standins/cef/src/renderer_commands.h"

namespace cefstandin {

// A handler that answers false, suppresses the message or drops the callback
// gives the default: nothing for alert, false for confirm, null for prompt.
void RunJSDialog(CefRefPtr<BrowserImpl> browser, const command::JSDialog& dialog);

void RunHttpRequest(CefRefPtr<BrowserImpl> browser, const command::HttpRequest& request);

}  // namespace cefstandin

#endif  // STANDINS_CEF_SRC_BROWSER_PAGE_REQUESTS_H_
