/*
 * Fails a CHECK whenever a Views root window is requested; the nullptr return only completes the
 * function.
 */
#include "CEF_Container/browser/window_modes_unavailable.h"

#include "include/base/cef_logging.h"

namespace client {

scoped_refptr<RootWindow> CreateRootWindowViews() {
  CHECK(false) << "RootWindowViews: CEF Views windows are not built";
  return nullptr;
}

}  // namespace client
