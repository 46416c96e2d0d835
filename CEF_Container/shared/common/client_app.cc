#include "CEF_Container/shared/common/client_app.h"

namespace client {

namespace {
const char kProcessType[] = "type";
const char kRendererProcess[] = "renderer";
}  // namespace

// static
ClientApp::ProcessType ClientApp::GetProcessType(CefRefPtr<CefCommandLine> command_line) {
  if (!command_line->HasSwitch(kProcessType))
    return BrowserProcess;
  if (command_line->GetSwitchValue(kProcessType) == kRendererProcess)
    return RendererProcess;
  return OtherProcess;
}

}  // namespace client
