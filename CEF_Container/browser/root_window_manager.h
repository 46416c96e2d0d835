// Knows every root window of the browser process. The program's own window
// manager derives from it; the main context owns the one in use.

#ifndef CEF_CONTAINER_BROWSER_ROOT_WINDOW_MANAGER_H_
#define CEF_CONTAINER_BROWSER_ROOT_WINDOW_MANAGER_H_

#include "include/base/cef_macros.h"

namespace client {

class RootWindowManager {
 public:
  RootWindowManager() = default;
  virtual ~RootWindowManager() = default;

  // The smallest size a root window may be dragged to.
  virtual int GetMinimumWindowWidth() { return 400; }
  virtual int GetMinimumWindowHeight() { return 400; }

 private:
  DISALLOW_COPY_AND_ASSIGN(RootWindowManager);
};

}  // namespace client

#endif  // CEF_CONTAINER_BROWSER_ROOT_WINDOW_MANAGER_H_
