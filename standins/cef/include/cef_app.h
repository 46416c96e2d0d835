// The process entry points and the application object.
//
// One executable runs every role. CefExecuteProcess returns -1 in the
// browser process (no "type" switch); with --type=renderer it runs the
// renderer until its browser process disconnects and returns its exit code;
// with any other type it returns 0 at once.
//
// In the browser process, CefInitialize (on the thread that will run the
// loop, which becomes TID_UI) keeps the settings, calls the application's
// OnBeforeCommandLineProcessing("", global command line) and
// OnRegisterCustomSchemes, starts TID_IO and TID_FILE, and calls
// OnContextInitialized before it returns. CefRunMessageLoop pumps window
// messages (UI tasks among them) until CefQuitMessageLoop; CefShutdown stops
// the threads and disconnects the renderers, after which posting fails.

#ifndef CEF_INCLUDE_CEF_APP_H_
#define CEF_INCLUDE_CEF_APP_H_

#include "include/cef_base.h"
#include "include/cef_browser_process_handler.h"
#include "include/cef_command_line.h"
#include "include/cef_render_process_handler.h"
#include "include/cef_resource_bundle_handler.h"
#include "include/cef_scheme.h"

class CefApp : public virtual CefBaseRefCounted {
 public:
  virtual void OnBeforeCommandLineProcessing(
      const CefString& /*process_type*/,
      CefRefPtr<CefCommandLine> /*command_line*/) {}
  virtual void OnRegisterCustomSchemes(
      CefRawPtr<CefSchemeRegistrar> /*registrar*/) {}
  virtual CefRefPtr<CefResourceBundleHandler> GetResourceBundleHandler() {
    return nullptr;
  }
  virtual CefRefPtr<CefBrowserProcessHandler> GetBrowserProcessHandler() {
    return nullptr;
  }
  virtual CefRefPtr<CefRenderProcessHandler> GetRenderProcessHandler() {
    return nullptr;
  }
};

int CefExecuteProcess(const CefMainArgs& args, CefRefPtr<CefApp> application,
                      void* windows_sandbox_info);
bool CefInitialize(const CefMainArgs& args, const CefSettings& settings,
                   CefRefPtr<CefApp> application, void* windows_sandbox_info);
void CefShutdown();
// Runs the UI tasks that are due, then returns.
void CefDoMessageLoopWork();
void CefRunMessageLoop();
void CefQuitMessageLoop();
void CefSetOSModalLoop(bool osModalLoop);
// Makes the process per-monitor DPI aware.
void CefEnableHighDPISupport();

#endif  // CEF_INCLUDE_CEF_APP_H_
