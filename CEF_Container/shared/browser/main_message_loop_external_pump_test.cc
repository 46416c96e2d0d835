/*
 * Tests the external pump's scheduling through a pump whose timer and request channel only record
 * calls. The tests check which of timer, immediate work or a new request each delay leads to, that
 * a nested DoWork makes the outer one ask for work at once, and that the Win32 pump carries a
 * request from another thread onto its loop. Each work step is a task posted to CEF's UI thread
 * that appends "work" to the same call list, so the list shows timer calls, work and requests in
 * the order they happened.
 */
#include "CEF_Container/shared/browser/main_message_loop_external_pump_win.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <climits>
#include <string>
#include <thread>
#include <vector>

#include "include/base/cef_bind.h"
#include "include/wrapper/cef_closure_task.h"
#include "standins/cef/testing/cef_test_runtime.h"

namespace client {
namespace {

// Calls InstallCefTestRuntime once during static initialisation, so CefPostTask and
// CefDoMessageLoopWork have a runtime before any test body runs.
const bool kRuntime = [] {
  cefstandin::InstallCefTestRuntime(nullptr);
  return true;
}();

// The scheduling logic with a timer and a request queue that only record.
class RecordingPump : public MainMessageLoopExternalPump {
 public:
  using MainMessageLoopExternalPump::DoWork;
  using MainMessageLoopExternalPump::OnScheduleWork;
  using MainMessageLoopExternalPump::OnTimerTimeout;

  void OnScheduleMessagePumpWork(int64 delay_ms) override {
    calls.push_back("schedule " + std::to_string(delay_ms));
  }
  void SetTimer(int64 delay_ms) override {
    timer_pending = true;
    calls.push_back("set-timer " + std::to_string(delay_ms));
  }
  void KillTimer() override {
    // Records only when a timer was pending, so "kill-timer" appears in the expected lists just
    // where OnScheduleWork really cancels one.
    if (timer_pending)
      calls.push_back("kill-timer");
    timer_pending = false;
  }
  bool IsTimerPending() override { return timer_pending; }

  bool timer_pending = false;
  std::vector<std::string> calls;
};

void Note(std::vector<std::string>* calls, const char* text) {
  calls->push_back(text);
}

TEST(MainMessageLoopExternalPumpTest, SchedulingRequests) {
  struct Case {
    int64 delay;
    bool timer_pending;
    std::vector<std::string> calls;
  } cases[] = {
      // Nothing due while a timer is pending: the timer stays.
      {INT_MAX, true, {}},
      {INT_MAX, false, {"set-timer 33"}},
      {1000, false, {"set-timer 33"}},
      {1000, true, {"kill-timer", "set-timer 33"}},
      {20, false, {"set-timer 20"}},
      // Due now: the work runs at once, and a heartbeat is asked for.
      {0, false, {"work", "schedule 2147483647"}},
      {-5, true, {"kill-timer", "work", "schedule 2147483647"}},
  };
  // Worked case: delay 1000 with no timer is neither kMaxDelayMs nor at most 0, so the timer is
  // set to min(1000, 33) = 33 and the posted task stays queued.
  for (const Case& c : cases) {
    RecordingPump pump;
    pump.timer_pending = c.timer_pending;
    CefPostTask(TID_UI, base::Bind(&Note, &pump.calls, "work"));
    pump.OnScheduleWork(c.delay);
    // A positive delay only sets a timer, so the test runs CEF's work itself and "work" comes
    // last; for 0 and -5, DoWork already ran it and, with no timer left, requested kMaxDelayMs,
    // printed as 2147483647.
    if (c.delay > 0)
      CefDoMessageLoopWork();  // the posted task is not the pump's to run here
    std::vector<std::string> expected = c.calls;
    if (c.delay > 0)
      expected.push_back("work");
    EXPECT_EQ(expected, pump.calls) << "delay " << c.delay << " pending " << c.timer_pending;
  }
}

TEST(MainMessageLoopExternalPumpTest, TimerTimeoutDoesTheWork) {
  RecordingPump pump;
  pump.OnScheduleWork(1000);
  CefPostTask(TID_UI, base::Bind(&Note, &pump.calls, "work"));
  // The timeout kills the 33 ms timer before the work runs, so no timer is pending afterwards and
  // DoWork asks for the kMaxDelayMs heartbeat.
  pump.OnTimerTimeout();
  EXPECT_EQ((std::vector<std::string>{"set-timer 33", "kill-timer", "work",
                                      "schedule 2147483647"}),
            pump.calls);
}

void ReenterPump(RecordingPump* pump) {
  pump->calls.push_back("work");
  pump->DoWork();
}

TEST(MainMessageLoopExternalPumpTest, WorkThatReentersIsRunAgainAtOnce) {
  RecordingPump pump;
  CefPostTask(TID_UI, base::Bind(&ReenterPump, &pump));
  // The task calls DoWork from inside CEF's work; the inner PerformMessageLoopWork sees
  // is_active_, flags re-entry and returns false, so the inner call asks for kMaxDelayMs, and the
  // outer call then sees the flag and asks for 0.
  pump.DoWork();
  // The nested call does no work of its own; the outer one asks for more at once.
  EXPECT_EQ((std::vector<std::string>{"work", "schedule 2147483647", "schedule 0"}), pump.calls);
}

void QuitLoop() {
  MainMessageLoop::Get()->Quit();
}

TEST(MainMessageLoopExternalPumpTest, WindowsPumpCarriesRequestsFromAnyThread) {
  {
    MainMessageLoopExternalPumpWin pump;
    EXPECT_EQ(&pump, MainMessageLoopExternalPump::Get());
    EXPECT_EQ(&pump, MainMessageLoop::Get());

    bool ran = false;
    // The request becomes a window message that Run dispatches on this thread; the CEF work it
    // triggers runs QuitLoop, and Run then returns 0.
    std::thread worker([&] {
      CefPostTask(TID_UI, base::Bind(&QuitLoop));
      MainMessageLoopExternalPump::Get()->OnScheduleMessagePumpWork(0);
      ran = true;
    });
    worker.join();
    EXPECT_TRUE(ran);
    EXPECT_EQ(0, pump.Run());
  }
  // Destroying the pump clears both registries, its own and the base class's.
  EXPECT_EQ(nullptr, MainMessageLoopExternalPump::Get());
  EXPECT_EQ(nullptr, MainMessageLoop::Get());
}

}  // namespace
}  // namespace client
