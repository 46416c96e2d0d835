// The program's root windows are RootWindowWin. On its own, outside vx_shell,
// so that tests can make their root windows with doubles instead.

#include "CEF_Container/browser/root_window.h"
#include "CEF_Container/browser/root_window_win.h"

namespace client {

scoped_refptr<RootWindow> CreateRootWindowWin() { return new RootWindowWin(); }

}  // namespace client
