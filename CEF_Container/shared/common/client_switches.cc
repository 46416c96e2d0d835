/*
 * Defines the command-line switch names the shell reads or adds, without leading dashes, and one
 * helper that asks CEF's process-wide command line for a switch. Each constant has this single
 * definition, shared by every file that includes the header.
 */
#include "CEF_Container/shared/common/client_switches.h"

#include "include/cef_command_line.h"

namespace client {
namespace switches {

const char kUrl[] = "url";
const char kOffScreenRenderingEnabled[] = "off-screen-rendering-enabled";
const char kOffScreenFrameRate[] = "off-screen-frame-rate";
const char kTransparentPaintingEnabled[] = "transparent-painting-enabled";
const char kSharedTextureEnabled[] = "shared-texture-enabled";
const char kExternalBeginFrameEnabled[] = "external-begin-frame-enabled";
const char kUseViews[] = "use-views";
const char kHideFrame[] = "hide-frame";
const char kBackgroundColor[] = "background-color";
const char kWidevineCdmPath[] = "widevine-cdm-path";
const char kTouchEvents[] = "touch-events";
const char kMultiThreadedMessageLoop[] = "multi-threaded-message-loop";
const char kExternalMessagePump[] = "external-message-pump";
const char kCachePath[] = "cache-path";
const char kShowUpdateRect[] = "show-update-rect";
const char kEnableGpu[] = "enable-gpu";
const char kDisableGpu[] = "disable-gpu";
const char kDisableGpuCompositing[] = "disable-gpu-compositing";
const char kTopChromeMd[] = "top-chrome-md";
const char kDisableGpuShaderDiskCache[] = "disable-gpu-shader-disk-cache";
const char kCrlSetsPath[] = "crl-sets-path";
// CEF sets this switch on its child processes. ClientApp::GetProcessType treats its absence as the
// browser process.
const char kProcessType[] = "type";
const char kNoActivate[] = "no-activate";

}  // namespace switches

bool HasGlobalSwitch(const char* name) {
  // The pointer may be null, and then the result is false.
  CefRefPtr<CefCommandLine> command_line = CefCommandLine::GetGlobalCommandLine();
  return command_line && command_line->HasSwitch(name);
}

}  // namespace client
