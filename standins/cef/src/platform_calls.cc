// Entry points whose features this runtime does not have.

#include <windows.h>
#include <shellscalingapi.h>

#include "include/cef_app.h"
#include "include/cef_crash_util.h"
#include "include/cef_file_util.h"
#include "include/cef_web_plugin.h"
#include "include/wrapper/cef_closure_task.h"

void CefEnableHighDPISupport() {
  // Windows 10's per-monitor awareness (v2) where present, else v1.
  if (!SetProcessDpiAwarenessContext(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2))
    SetProcessDpiAwareness(PROCESS_PER_MONITOR_DPI_AWARE);
}

bool CefCrashReportingEnabled() { return false; }

void CefSetCrashKeyValue(const CefString& /*key*/, const CefString& /*value*/) {}

void CefLoadCRLSetsFile(const CefString& /*path*/) {}

namespace {

void AnswerWidevineNotSupported(CefRefPtr<CefRegisterCdmCallback> callback) {
  callback->OnCdmRegistrationComplete(CEF_CDM_REGISTRATION_ERROR_NOT_SUPPORTED,
                                      "Widevine is not supported");
}

}  // namespace

void CefRegisterWidevineCdm(const CefString& /*path*/,
                            CefRefPtr<CefRegisterCdmCallback> callback) {
  if (!callback)
    return;
  CefPostTask(TID_UI, base::Bind(&AnswerWidevineNotSupported, callback));
}

void CefSetOSModalLoop(bool /*osModalLoop*/) {}
