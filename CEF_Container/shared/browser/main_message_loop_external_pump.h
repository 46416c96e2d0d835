// A main loop that drives CEF's work itself (CefDoMessageLoopWork) as CEF
// asks through OnScheduleMessagePumpWork. This class holds the scheduling;
// a platform subclass supplies the timer and the window that carries CEF's
// requests to the main thread.

#ifndef CEF_CONTAINER_SHARED_BROWSER_MAIN_MESSAGE_LOOP_EXTERNAL_PUMP_H_
#define CEF_CONTAINER_SHARED_BROWSER_MAIN_MESSAGE_LOOP_EXTERNAL_PUMP_H_

#include "CEF_Container/shared/browser/main_message_loop_std.h"

namespace client {

class MainMessageLoopExternalPump : public MainMessageLoopStd {
 public:
  // The process-wide pump, null when the loop in use is another kind.
  static MainMessageLoopExternalPump* Get();

  // CEF asks for its work to be done in `delay_ms` (0: as soon as possible).
  // Any thread.
  virtual void OnScheduleMessagePumpWork(int64 delay_ms) = 0;

 protected:
  // A delay meaning that no work is known to be due.
  static const int64 kMaxDelayMs;
  // CEF's work runs at least 30 times a second while it has any.
  static const int64 kMaxTimerDelayMs;

  MainMessageLoopExternalPump();
  ~MainMessageLoopExternalPump() override;

  virtual void SetTimer(int64 delay_ms) = 0;
  virtual void KillTimer() = 0;
  virtual bool IsTimerPending() = 0;

  // Main thread: a scheduling request has arrived.
  void OnScheduleWork(int64 delay_ms);
  // Main thread: the timer has fired.
  void OnTimerTimeout();
  void DoWork();
  // Runs CEF's work once; true when that work re-entered this call.
  bool PerformMessageLoopWork();

 private:
  bool is_active_ = false;
  bool reentrancy_detected_ = false;

  DISALLOW_COPY_AND_ASSIGN(MainMessageLoopExternalPump);
};

}  // namespace client

#endif  // CEF_CONTAINER_SHARED_BROWSER_MAIN_MESSAGE_LOOP_EXTERNAL_PUMP_H_
