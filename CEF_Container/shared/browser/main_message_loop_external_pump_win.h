// The external pump on Win32: a message-only window on the main thread
// carries CEF's scheduling requests (message WM_USER + 1) and the timer.

#ifndef CEF_CONTAINER_SHARED_BROWSER_MAIN_MESSAGE_LOOP_EXTERNAL_PUMP_WIN_H_
#define CEF_CONTAINER_SHARED_BROWSER_MAIN_MESSAGE_LOOP_EXTERNAL_PUMP_WIN_H_

#include "CEF_Container/shared/browser/main_message_loop_external_pump.h"

namespace client {

class MainMessageLoopExternalPumpWin : public MainMessageLoopExternalPump {
 public:
  // On the main thread.
  MainMessageLoopExternalPumpWin();
  ~MainMessageLoopExternalPumpWin() override;

  // MainMessageLoop:
  int Run() override;
  // Main thread only: ends this thread's message loop.
  void Quit() override;

  // MainMessageLoopExternalPump:
  void OnScheduleMessagePumpWork(int64 delay_ms) override;

 protected:
  void SetTimer(int64 delay_ms) override;
  void KillTimer() override;
  bool IsTimerPending() override;

 private:
  static LRESULT CALLBACK WndProc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam);

  bool timer_pending_ = false;
  HWND main_thread_target_ = nullptr;

  DISALLOW_COPY_AND_ASSIGN(MainMessageLoopExternalPumpWin);
};

}  // namespace client

#endif  // CEF_CONTAINER_SHARED_BROWSER_MAIN_MESSAGE_LOOP_EXTERNAL_PUMP_WIN_H_
