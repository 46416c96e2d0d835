// How this run of the browser process is configured: options derived from
// the command line, CEF's global, browser and off-screen settings, a few
// paths, and the root window manager. One instance per process.

#ifndef CEF_CONTAINER_BROWSER_MAIN_CONTEXT_H_
#define CEF_CONTAINER_BROWSER_MAIN_CONTEXT_H_

#include <string>

#include "CEF_Container/browser/osr_render_settings.h"
#include "include/base/cef_macros.h"
#include "include/cef_browser.h"

namespace client {

class RootWindowManager;

class MainContext {
 public:
  // The process-wide instance; null before it is made and after it is gone.
  static MainContext* Get();

  // The working directory's "console.log" ("console.log" alone when the
  // working directory cannot be read).
  virtual std::string GetConsoleLogPath() = 0;
  // The user's documents folder, "\" and `file_name`; empty without the folder.
  virtual std::string GetDownloadPath(const std::string& file_name) = 0;
  // The current directory with a trailing "\"; empty when it cannot be read.
  virtual std::string GetAppWorkingDirectory() = 0;
  virtual std::string GetMainURL() = 0;
  virtual cef_color_t GetBackgroundColor() = 0;
  virtual bool UseViews() = 0;
  virtual bool UseWindowlessRendering() = 0;
  virtual bool TouchEventsEnabled() = 0;
  virtual void PopulateSettings(CefSettings* settings) = 0;
  virtual void PopulateBrowserSettings(CefBrowserSettings* settings) = 0;
  virtual void PopulateOsrSettings(OsrRenderSettings* settings) = 0;
  // Owned from CEF's initialisation to the end of the message loop; null
  // outside that span.
  virtual RootWindowManager* GetRootWindowManager() = 0;

 protected:
  MainContext();
  virtual ~MainContext();

 private:
  DISALLOW_COPY_AND_ASSIGN(MainContext);
};

// The main context's root window manager; null without a context or a
// manager. Callbacks still arrive after the manager is gone (between the end
// of the message loop and CEF's shut-down): each caller does nothing then.
RootWindowManager* CurrentRootWindowManager();

}  // namespace client

#endif  // CEF_CONTAINER_BROWSER_MAIN_CONTEXT_H_
