// What the window registry and the window manager need of a main window's
// controller. The web-app host's timeline controller implements it; the
// shell knows main windows only through this interface.

#ifndef CEF_CONTAINER_BROWSER_TIMELINE_WINDOW_CONTROLLER_H_
#define CEF_CONTAINER_BROWSER_TIMELINE_WINDOW_CONTROLLER_H_

#include <windows.h>

#include <string>

#include "include/cef_base.h"

namespace vexatimeline {

// Every member runs on the UI thread except BrowserIdentifier. The registry
// calls the four readers with its lock held, so they must not call back into
// the registry.
class TimelineWindowController : public virtual CefBaseRefCounted {
 public:
  // UTF-8 path of the document the window shows; empty without one.
  virtual std::string DocumentPath() const = 0;
  // False until a document is open in the window.
  virtual bool HasDocument() const = 0;
  // The main window; null until known.
  virtual HWND WindowHandle() const = 0;
  // Any thread: the identifier of the window's browser, cached when the
  // browser is created; 0 before (CEF's identifiers start at 1).
  virtual int BrowserIdentifier() const = 0;

  // Opens the document at `path` in this window; on failure the controller
  // tells the user itself and returns false.
  virtual bool OpenFile(const std::string& path) = 0;
  // A modal warning box with an OK button, owned by the window.
  virtual void ShowAlert(const std::string& title, const std::string& message) = 0;
  // Asked when the window is about to close: stores the window placement
  // and, with unsaved changes, asks the user. False keeps the window open.
  virtual bool PromptSaveBeforeClosing() = 0;

 protected:
  ~TimelineWindowController() override {}
};

}  // namespace vexatimeline

#endif  // CEF_CONTAINER_BROWSER_TIMELINE_WINDOW_CONTROLLER_H_
