#include "CEF_Container/shared/browser/client_app_browser.h"

#include "CEF_Container/shared/browser/main_message_loop_external_pump.h"
#include "CEF_Container/shared/common/client_switches.h"

namespace client {

ClientAppBrowser::ClientAppBrowser() {
  CreateDelegates(delegates_);
}

void ClientAppBrowser::OnBeforeCommandLineProcessing(const CefString& process_type,
                                                     CefRefPtr<CefCommandLine> command_line) {
  // Only the browser process (no type) is configured here.
  if (!process_type.empty())
    return;

  // Software rendering for off-screen windows that share no texture.
  if (command_line->HasSwitch(switches::kOffScreenRenderingEnabled) &&
      !command_line->HasSwitch(switches::kSharedTextureEnabled) && !command_line->HasSwitch(switches::kEnableGpu)) {
    command_line->AppendSwitch(switches::kDisableGpu);
    command_line->AppendSwitch(switches::kDisableGpuCompositing);
  }

  if (command_line->HasSwitch(switches::kUseViews) && !command_line->HasSwitch(switches::kTopChromeMd))
    command_line->AppendSwitchWithValue(switches::kTopChromeMd, "non-material");

  // Without a cache folder there is nowhere the GPU shader cache belongs.
  if (!command_line->HasSwitch(switches::kCachePath) && !command_line->HasSwitch(switches::kDisableGpuShaderDiskCache))
    command_line->AppendSwitch(switches::kDisableGpuShaderDiskCache);

  for (auto& delegate : delegates_)
    delegate->OnBeforeCommandLineProcessing(this, command_line);
}

void ClientAppBrowser::OnContextInitialized() {
  print_handler_ = nullptr;
  for (auto& delegate : delegates_)
    delegate->OnContextInitialized(this);
}

void ClientAppBrowser::OnBeforeChildProcessLaunch(CefRefPtr<CefCommandLine> command_line) {
  for (auto& delegate : delegates_)
    delegate->OnBeforeChildProcessLaunch(this, command_line);
}

void ClientAppBrowser::OnRenderProcessThreadCreated(CefRefPtr<CefListValue> extra_info) {
  for (auto& delegate : delegates_)
    delegate->OnRenderProcessThreadCreated(this, extra_info);
}

void ClientAppBrowser::OnScheduleMessagePumpWork(int64 delay_ms) {
  // Any thread; the pump only posts a message to its own window.
  if (MainMessageLoopExternalPump* pump = MainMessageLoopExternalPump::Get())
    pump->OnScheduleMessagePumpWork(delay_ms);
}

}  // namespace client
