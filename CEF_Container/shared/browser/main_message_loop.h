// The browser process's main message loop: runs the main thread, ends it,
// and lets any thread hand work to it. One instance per process.

#ifndef CEF_CONTAINER_SHARED_BROWSER_MAIN_MESSAGE_LOOP_H_
#define CEF_CONTAINER_SHARED_BROWSER_MAIN_MESSAGE_LOOP_H_

#include <windows.h>

#include "include/base/cef_logging.h"
#include "include/base/cef_macros.h"
#include "include/cef_task.h"

#define CURRENTLY_ON_MAIN_THREAD() client::MainMessageLoop::Get()->RunsTasksOnCurrentThread()
#define REQUIRE_MAIN_THREAD() DCHECK(CURRENTLY_ON_MAIN_THREAD())

namespace client {

class MainMessageLoop {
 public:
  // The process-wide instance; null before it is made and after it is gone.
  static MainMessageLoop* Get();

  // Runs until Quit; returns the exit code.
  virtual int Run() = 0;
  virtual void Quit() = 0;
  // Runs `task` on the main thread, later. Any thread.
  virtual void PostTask(CefRefPtr<CefTask> task) = 0;
  // Whether the caller is on the main thread.
  virtual bool RunsTasksOnCurrentThread() const = 0;
  // The modeless dialog whose keyboard messages go through
  // IsDialogMessageW (null for none).
  virtual void SetCurrentModelessDialog(HWND hwnd_dialog) = 0;

 protected:
  MainMessageLoop();
  virtual ~MainMessageLoop();

 private:
  DISALLOW_COPY_AND_ASSIGN(MainMessageLoop);
};

}  // namespace client

#endif  // CEF_CONTAINER_SHARED_BROWSER_MAIN_MESSAGE_LOOP_H_
