// How the off-screen renderers draw; filled by MainContext::PopulateOsrSettings.

#ifndef CEF_CONTAINER_BROWSER_OSR_RENDER_SETTINGS_H_
#define CEF_CONTAINER_BROWSER_OSR_RENDER_SETTINGS_H_

#include "include/internal/cef_types.h"

namespace client {

struct OsrRenderSettings {
  bool show_update_rect = false;
  cef_color_t background_color = CefColorSetARGB(255, 255, 255, 255);
  bool shared_texture_enabled = false;
  bool external_begin_frame_enabled = false;
  int begin_frame_rate = 0;
};

}  // namespace client

#endif  // CEF_CONTAINER_BROWSER_OSR_RENDER_SETTINGS_H_
