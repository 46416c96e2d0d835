/*
 * Decides a process's role from CEF's "type" switch: no switch means the browser process, exactly
 * "renderer" means a renderer, and anything else means a helper.
 */
#include "CEF_Container/shared/common/client_app.h"

#include "CEF_Container/shared/common/client_switches.h"

namespace client {

namespace {
const char kRendererProcess[] = "renderer";
}  // namespace

// static
ClientApp::ProcessType ClientApp::GetProcessType(CefRefPtr<CefCommandLine> command_line) {
  if (!command_line->HasSwitch(switches::kProcessType))
    return BrowserProcess;
  // The comparison is exact and case-sensitive, so "Renderer" or an empty value gives
  // OtherProcess.
  if (command_line->GetSwitchValue(switches::kProcessType) == kRendererProcess)
    return RendererProcess;
  return OtherProcess;
}

}  // namespace client
