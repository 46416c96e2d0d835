// The hidden window that parents popup browsers until their own root
// window exists. One per process, made by the root-window manager.

#ifndef CEF_CONTAINER_BROWSER_TEMP_WINDOW_WIN_H_
#define CEF_CONTAINER_BROWSER_TEMP_WINDOW_WIN_H_

#include <windows.h>

#include "include/base/cef_macros.h"

namespace client {

class TempWindowWin {
 public:
  // Creating the window is checked: failing ends the process.
  TempWindowWin();
  ~TempWindowWin();

  // The live temporary window; null when there is none.
  static HWND GetWindowHandle();

 private:
  HWND hwnd_;

  DISALLOW_COPY_AND_ASSIGN(TempWindowWin);
};

}  // namespace client

#endif  // CEF_CONTAINER_BROWSER_TEMP_WINDOW_WIN_H_
