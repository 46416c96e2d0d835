#ifndef CEF_INCLUDE_CEF_BROWSER_PROCESS_HANDLER_H_
#define CEF_INCLUDE_CEF_BROWSER_PROCESS_HANDLER_H_

#include "include/cef_base.h"
#include "include/cef_command_line.h"
#include "include/cef_print_handler.h"
#include "include/cef_values.h"

class CefBrowserProcessHandler : public virtual CefBaseRefCounted {
 public:
  // Once, on the UI thread, at the end of CefInitialize.
  virtual void OnContextInitialized() {}
  // On the UI thread, with the command line of a renderer about to start.
  virtual void OnBeforeChildProcessLaunch(
      CefRefPtr<CefCommandLine> /*command_line*/) {}
  // On the UI thread before a renderer starts; what is added to
  // `extra_info` reaches that renderer's OnRenderThreadCreated.
  virtual void OnRenderProcessThreadCreated(
      CefRefPtr<CefListValue> /*extra_info*/) {}
  virtual CefRefPtr<CefPrintHandler> GetPrintHandler() { return nullptr; }
  // Only with an external message pump, which this runtime never asks for.
  virtual void OnScheduleMessagePumpWork(int64 /*delay_ms*/) {}
};

#endif  // CEF_INCLUDE_CEF_BROWSER_PROCESS_HANDLER_H_
