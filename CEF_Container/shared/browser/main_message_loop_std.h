// The loop the program runs: CEF's own message loop, on which the main
// thread is CEF's UI thread.

#ifndef CEF_CONTAINER_SHARED_BROWSER_MAIN_MESSAGE_LOOP_STD_H_
#define CEF_CONTAINER_SHARED_BROWSER_MAIN_MESSAGE_LOOP_STD_H_

#include "CEF_Container/shared/browser/main_message_loop.h"

namespace client {

class MainMessageLoopStd : public MainMessageLoop {
 public:
  MainMessageLoopStd() = default;

  // MainMessageLoop:
  int Run() override;
  void Quit() override;
  void PostTask(CefRefPtr<CefTask> task) override;
  bool RunsTasksOnCurrentThread() const override;
  // CEF's loop routes no dialog messages.
  void SetCurrentModelessDialog(HWND hwnd_dialog) override;

 private:
  DISALLOW_COPY_AND_ASSIGN(MainMessageLoopStd);
};

}  // namespace client

#endif  // CEF_CONTAINER_SHARED_BROWSER_MAIN_MESSAGE_LOOP_STD_H_
