// The live main-window controllers of the browser process, and the documents
// that wait for a main window not yet built.
//
// One process-wide registry, made before the program's entry and never
// destroyed. It does not own or count its controllers: a controller is
// registered from its construction until its close, and must unregister
// while something still holds a reference to it. One lock guards the set and
// the pending requests; each look-up returns a reference taken under that
// lock. FindByBrowser and FindByBrowserIdentifier may run on any thread, as
// they read only the browser identifier that the controllers keep for them;
// the other look-ups read state the UI thread changes and run on the UI
// thread. Scans walk the controllers in address order and stop at the first
// match.

#ifndef CEF_CONTAINER_BROWSER_TIMELINE_WINDOW_REGISTRY_H_
#define CEF_CONTAINER_BROWSER_TIMELINE_WINDOW_REGISTRY_H_

#include <windows.h>

#include <cstddef>
#include <string>

#include "CEF_Container/browser/timeline_window_controller.h"
#include "include/cef_browser.h"

namespace vexatimeline {

// A document for the next main window; all three empty for none. For a plain
// open only the document path is set; for a document recovered at start-up
// it is the autosaved copy, with the path the document was last saved to
// (may be empty) and the copy's file name without extension.
struct PendingOpenRequest {
  std::string documentPath;
  std::string lastSavedPath;
  std::string displayName;
};

class TimelineWindowRegistry {
 public:
  // Adds the controller (once) and hands it the newest pending request,
  // removing that from the stack; an empty request when none waits.
  static PendingOpenRequest Register(TimelineWindowController* controller);
  // The number of controllers removed: 0 or 1.
  static std::size_t Unregister(TimelineWindowController* controller);
  // Queues a request for the next controller that registers.
  static void PushPendingRequest(const PendingOpenRequest& request);

  // The controller whose document is the file `path` names, whatever the
  // slashes, "." and ".." parts or letter case; null for an empty path.
  static CefRefPtr<TimelineWindowController> FindByPath(const std::string& path);
  // The first controller whose window shows no document.
  static CefRefPtr<TimelineWindowController> FindWithoutDocument();
  // Null for a null window.
  static CefRefPtr<TimelineWindowController> FindByWindow(HWND window);
  // Any thread. Null for a null browser; a controller without a browser
  // never matches.
  static CefRefPtr<TimelineWindowController> FindByBrowser(CefRefPtr<CefBrowser> browser);
  // Any thread. The controller whose browser has the identifier; null for 0.
  static CefRefPtr<TimelineWindowController> FindByBrowserIdentifier(int browserIdentifier);
  // The first controller; null when none is registered.
  static CefRefPtr<TimelineWindowController> First();

 private:
  TimelineWindowRegistry() = delete;
};

// True when the two paths name one file: both made absolute by the system
// (which also turns "/" into "\" and drops "." and ".." parts), then
// compared without regard to letter case as the file system does.
bool IsSameDocumentPath(const std::string& a, const std::string& b);

}  // namespace vexatimeline

#endif  // CEF_CONTAINER_BROWSER_TIMELINE_WINDOW_REGISTRY_H_
