// The Views window mode is not part of this build. Its entry point exists so
// that the shell's branch for it links; reaching it fails a check that names
// the missing mode.

#ifndef CEF_CONTAINER_BROWSER_WINDOW_MODES_UNAVAILABLE_H_
#define CEF_CONTAINER_BROWSER_WINDOW_MODES_UNAVAILABLE_H_

#include "CEF_Container/browser/root_window.h"

namespace client {

// A root window built with CEF Views (`RootWindowViews`).
scoped_refptr<RootWindow> CreateRootWindowViews();

}  // namespace client

#endif  // CEF_CONTAINER_BROWSER_WINDOW_MODES_UNAVAILABLE_H_
