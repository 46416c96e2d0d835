/*
 * Implements the external pump on Win32 with a message-only window created on the constructing
 * thread. OnScheduleMessagePumpWork posts a private message carrying the delay, so any thread can
 * reach that thread, and the window procedure hands that message and the timer to the shared
 * scheduling code there. Run pumps Win32 messages until WM_QUIT, then drives CEF a while longer
 * and returns 0.
 */
#include "CEF_Container/shared/browser/main_message_loop_external_pump_win.h"

#include "CEF_Container/shared/browser/util_win.h"
#include "include/cef_app.h"

namespace client {

namespace {

const wchar_t kWindowClassName[] = L"CEFMainTargetHWND";
const UINT kMsgHaveWork = WM_USER + 1;
const UINT_PTR kTimerId = 1;

}  // namespace

MainMessageLoopExternalPumpWin::MainMessageLoopExternalPumpWin() {
  HINSTANCE instance = GetModuleHandleW(nullptr);
  WNDCLASSEXW wcex = {};
  wcex.cbSize = sizeof(wcex);
  wcex.lpfnWndProc = WndProc;
  wcex.hInstance = instance;
  wcex.lpszClassName = kWindowClassName;
  RegisterClassExW(&wcex);

  main_thread_target_ = CreateWindowExW(0, kWindowClassName, nullptr, WS_OVERLAPPEDWINDOW, 0, 0,
                                        0, 0, HWND_MESSAGE, nullptr, instance, nullptr);
  // WndProc finds the pump through this user data; messages sent while the window is being created
  // find none and go only to DefWindowProcW.
  SetWindowUserData(main_thread_target_, this);
}

MainMessageLoopExternalPumpWin::~MainMessageLoopExternalPumpWin() {
  KillTimer();
  if (main_thread_target_)
    DestroyWindow(main_thread_target_);
}

int MainMessageLoopExternalPumpWin::Run() {
  MSG msg;
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }

  KillTimer();

  // CEF may still have work from the last round; give it a little time.
  for (int i = 0; i < 10; ++i) {
    CefDoMessageLoopWork();
    Sleep(50);
  }
  return 0;
}

void MainMessageLoopExternalPumpWin::Quit() {
  PostMessageW(nullptr, WM_QUIT, 0, 0);
}

void MainMessageLoopExternalPumpWin::OnScheduleMessagePumpWork(int64 delay_ms) {
  // The delay travels in lparam and WndProc reads it back as int64 before calling OnScheduleWork.
  PostMessageW(main_thread_target_, kMsgHaveWork, 0, static_cast<LPARAM>(delay_ms));
}

void MainMessageLoopExternalPumpWin::SetTimer(int64 delay_ms) {
  timer_pending_ = true;
  ::SetTimer(main_thread_target_, kTimerId, static_cast<UINT>(delay_ms), nullptr);
}

void MainMessageLoopExternalPumpWin::KillTimer() {
  if (timer_pending_) {
    ::KillTimer(main_thread_target_, kTimerId);
    timer_pending_ = false;
  }
}

bool MainMessageLoopExternalPumpWin::IsTimerPending() {
  return timer_pending_;
}

// static
LRESULT CALLBACK MainMessageLoopExternalPumpWin::WndProc(HWND hwnd, UINT msg, WPARAM wparam,
                                                         LPARAM lparam) {
  auto* pump = reinterpret_cast<MainMessageLoopExternalPumpWin*>(
      GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  if (pump) {
    // Both handled messages still fall through to DefWindowProcW, as every other message does.
    if (msg == kMsgHaveWork)
      pump->OnScheduleWork(static_cast<int64>(lparam));
    else if (msg == WM_TIMER && wparam == kTimerId)
      pump->OnTimerTimeout();
  }
  return DefWindowProcW(hwnd, msg, wparam, lparam);
}

}  // namespace client
