// Test hooks of the browser stand-in: what a test needs to drive a browser
// the way a user or the page would, and to read back what CEF was given.
// UI thread unless said otherwise.

#ifndef STANDINS_CEF_TESTING_BROWSER_TEST_HOOKS_H_
#define STANDINS_CEF_TESTING_BROWSER_TEST_HOOKS_H_

#include <functional>
#include <string>
#include <vector>

#include "include/cef_browser.h"
#include "include/cef_client.h"
#include "standins/cef/src/renderer_host.h"

namespace cefstandin {

// Where renderers run; the default is a child process of this executable.
// Tests without their own main() use RendererHost::kInProcess.
void SetRendererMode(RendererHost::Mode mode);

// The process id of the browser's renderer while one runs in a child
// process; 0 otherwise.
DWORD GetRendererProcessId(CefRefPtr<CefBrowser> browser);

// Browsers between creation and OnBeforeClose, in creation order.
std::vector<CefRefPtr<CefBrowser>> GetLiveBrowsers();
CefBrowserSettings GetBrowserSettings(CefRefPtr<CefBrowser> browser);
CefWindowInfo GetBrowserWindowInfo(CefRefPtr<CefBrowser> browser);

// Evaluates `expression` in the page's current context; `done` gets
// String(result), or false and the error text.
void EvaluateInPage(CefRefPtr<CefBrowser> browser, const std::string& expression,
                    std::function<void(bool ok, const std::string& value)> done);

// The lines the browser's window paints (title, URL, the newest console
// lines that fit), as its window procedure draws them into a memory bitmap;
// for a windowless browser, those of its last view frame.
std::vector<std::string> GetPaintedLines(CefRefPtr<CefBrowser> browser);

// A navigation started by the user (OnBeforeBrowse sees user_gesture true).
void SimulateUserNavigation(CefRefPtr<CefBrowser> browser, const std::string& url);
// The editing commands (Undo, Redo, Cut, Copy, Paste, Delete, SelectAll)
// the browser's main frame got from any thread, in order, by name.
std::vector<std::string> GetEditingCommands(CefRefPtr<CefBrowser> browser);
// A right click on the page at (x, y): OnBeforeContextMenu with the given
// type flags, then OnContextMenuDismissed. As in CEF, the model starts with
// the default page items when the flags hold CM_TYPEFLAG_PAGE: Back,
// Forward, a separator, Print... and View Source. Returns the number of
// entries (separators included) the handler left in the model.
int SimulateContextMenu(CefRefPtr<CefBrowser> browser, int x, int y, int type_flags);
void SimulateDraggableRegions(CefRefPtr<CefBrowser> browser,
                              const std::vector<CefDraggableRegion>& regions);
// Focus moving out of the browser (OnTakeFocus) or into it (OnGotFocus).
void SimulateTakeFocus(CefRefPtr<CefBrowser> browser, bool next);
void SimulateGotFocus(CefRefPtr<CefBrowser> browser);
// The renderer of the browser's page ends: the page's context is released
// and OnRenderProcessTerminated(TS_PROCESS_CRASHED) follows.
void SimulateRendererCrash(CefRefPtr<CefBrowser> browser);

}  // namespace cefstandin

#endif  // STANDINS_CEF_TESTING_BROWSER_TEST_HOOKS_H_
