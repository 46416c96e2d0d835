// A main loop for when CEF runs its UI thread itself: the main thread only
// pumps Win32 messages, and tasks reach it through a message-only window.

#ifndef CEF_CONTAINER_SHARED_BROWSER_MAIN_MESSAGE_LOOP_MULTITHREADED_WIN_H_
#define CEF_CONTAINER_SHARED_BROWSER_MAIN_MESSAGE_LOOP_MULTITHREADED_WIN_H_

#include <windows.h>

#include <queue>

#include "CEF_Container/shared/browser/main_message_loop.h"

namespace client {

class MainMessageLoopMultithreadedWin : public MainMessageLoop {
 public:
  // On the thread that will call Run.
  MainMessageLoopMultithreadedWin();
  ~MainMessageLoopMultithreadedWin() override;

  // MainMessageLoop:
  int Run() override;
  void Quit() override;
  // Any thread. Tasks posted before Run has made its window wait for it and
  // then run in posting order.
  void PostTask(CefRefPtr<CefTask> task) override;
  bool RunsTasksOnCurrentThread() const override;
  void SetCurrentModelessDialog(HWND hwnd_dialog) override;

 private:
  static HWND CreateMessageWindow(HINSTANCE instance);
  static LRESULT CALLBACK MessageWndProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);

  // Under lock_, with a message window.
  void PostTaskInternal(CefRefPtr<CefTask> task);

  const DWORD thread_id_;
  const UINT task_message_id_;
  HWND dialog_hwnd_ = nullptr;

  // Guards message_hwnd_ and pending_tasks_.
  CRITICAL_SECTION lock_;
  HWND message_hwnd_ = nullptr;
  std::queue<CefRefPtr<CefTask>> pending_tasks_;

  DISALLOW_COPY_AND_ASSIGN(MainMessageLoopMultithreadedWin);
};

}  // namespace client

#endif  // CEF_CONTAINER_SHARED_BROWSER_MAIN_MESSAGE_LOOP_MULTITHREADED_WIN_H_
