// The command-line switches the shell reads or adds. The program empties its
// command line before the shell sees it, so only those the shell adds
// itself take effect; the others are what a non-empty command line selects.

#ifndef CEF_CONTAINER_SHARED_COMMON_CLIENT_SWITCHES_H_
#define CEF_CONTAINER_SHARED_COMMON_CLIENT_SWITCHES_H_

namespace client {
namespace switches {

extern const char kUrl[];
extern const char kOffScreenRenderingEnabled[];
extern const char kOffScreenFrameRate[];
extern const char kTransparentPaintingEnabled[];
extern const char kSharedTextureEnabled[];
extern const char kExternalBeginFrameEnabled[];
extern const char kUseViews[];
extern const char kHideFrame[];
extern const char kBackgroundColor[];
extern const char kWidevineCdmPath[];
extern const char kTouchEvents[];
extern const char kMultiThreadedMessageLoop[];
extern const char kExternalMessagePump[];
extern const char kCachePath[];
extern const char kShowUpdateRect[];
extern const char kEnableGpu[];
extern const char kDisableGpu[];
extern const char kDisableGpuCompositing[];
extern const char kTopChromeMd[];
extern const char kDisableGpuShaderDiskCache[];
extern const char kCrlSetsPath[];
extern const char kProcessType[];
extern const char kNoActivate[];

}  // namespace switches

// Whether CEF's global command line has the switch `name`. Any thread.
bool HasGlobalSwitch(const char* name);
}  // namespace client

#endif  // CEF_CONTAINER_SHARED_COMMON_CLIENT_SWITCHES_H_
