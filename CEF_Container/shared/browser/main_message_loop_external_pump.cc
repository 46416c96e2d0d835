#include "CEF_Container/shared/browser/main_message_loop_external_pump.h"

#include <algorithm>
#include <climits>

#include "include/base/cef_logging.h"
#include "include/cef_app.h"

namespace client {

namespace {
MainMessageLoopExternalPump* g_external_message_pump = nullptr;
}  // namespace

const int64 MainMessageLoopExternalPump::kMaxDelayMs = INT_MAX;
const int64 MainMessageLoopExternalPump::kMaxTimerDelayMs = 1000 / 30;

// static
MainMessageLoopExternalPump* MainMessageLoopExternalPump::Get() {
  return g_external_message_pump;
}

MainMessageLoopExternalPump::MainMessageLoopExternalPump() {
  DCHECK(!g_external_message_pump);
  g_external_message_pump = this;
}

MainMessageLoopExternalPump::~MainMessageLoopExternalPump() {
  g_external_message_pump = nullptr;
}

void MainMessageLoopExternalPump::OnScheduleWork(int64 delay_ms) {
  if (delay_ms == kMaxDelayMs && IsTimerPending())
    return;  // The pending timer will come round anyway.

  KillTimer();
  if (delay_ms <= 0)
    DoWork();
  else
    SetTimer(std::min(delay_ms, kMaxTimerDelayMs));
}

void MainMessageLoopExternalPump::OnTimerTimeout() {
  KillTimer();
  DoWork();
}

void MainMessageLoopExternalPump::DoWork() {
  if (PerformMessageLoopWork()) {
    // Work asked for while CEF's work was running was lost; run again soon.
    OnScheduleMessagePumpWork(0);
  } else if (!IsTimerPending()) {
    // Nothing scheduled: look again within the longest timer delay.
    OnScheduleMessagePumpWork(kMaxDelayMs);
  }
}

bool MainMessageLoopExternalPump::PerformMessageLoopWork() {
  if (is_active_) {
    reentrancy_detected_ = true;
    return false;
  }
  reentrancy_detected_ = false;
  is_active_ = true;
  CefDoMessageLoopWork();
  is_active_ = false;
  return reentrancy_detected_;
}

}  // namespace client
