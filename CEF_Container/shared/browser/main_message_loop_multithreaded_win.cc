/*
 * Runs the Win32 message loop of the thread that built the object and delivers tasks to it through
 * a message-only window and a registered message whose wparam carries the task pointer. Tasks
 * posted before Run creates the window wait in a queue; Run creates the window and flushes the
 * queue under the lock, and later posts take the same lock, so they can't overtake the queued
 * ones. Each message goes first to the current modeless dialog, then to the accelerator table, and
 * only then to normal dispatch; the window is destroyed once WM_QUIT ends the loop.
 */
#include "CEF_Container/shared/browser/main_message_loop_multithreaded_win.h"

#include "CEF_Container/shared/browser/util_win.h"
#include "include/base/cef_bind.h"
#include "include/base/cef_logging.h"
#include "include/wrapper/cef_closure_task.h"

namespace client {

namespace {

const wchar_t kWindowClassName[] = L"Client_MessageWindow";
const wchar_t kTaskMessageName[] = L"Client_CustomTask";
// The program's accelerator table.
const int kAcceleratorTableId = 109;

class AutoLock {
 public:
  explicit AutoLock(CRITICAL_SECTION* lock) : lock_(lock) { EnterCriticalSection(lock_); }
  ~AutoLock() { LeaveCriticalSection(lock_); }

 private:
  CRITICAL_SECTION* lock_;
  DISALLOW_COPY_AND_ASSIGN(AutoLock);
};

void PostQuitOnThisThread() {
  PostQuitMessage(0);
}

}  // namespace

MainMessageLoopMultithreadedWin::MainMessageLoopMultithreadedWin()
    : thread_id_(GetCurrentThreadId()),
      task_message_id_(RegisterWindowMessageW(kTaskMessageName)) {
  InitializeCriticalSection(&lock_);
}

MainMessageLoopMultithreadedWin::~MainMessageLoopMultithreadedWin() {
  DeleteCriticalSection(&lock_);
}

int MainMessageLoopMultithreadedWin::Run() {
  HINSTANCE instance = GetModuleHandleW(nullptr);
  {
    AutoLock lock_scope(&lock_);
    message_hwnd_ = CreateMessageWindow(instance);
    // Without the window no task could ever be delivered, so a failure stops the process here.
    CHECK(message_hwnd_);
    SetWindowUserData(message_hwnd_, this);

    // Tasks that arrived before the window existed, in the order they came.
    while (!pending_tasks_.empty()) {
      PostTaskInternal(pending_tasks_.front());
      pending_tasks_.pop();
    }
  }

  HACCEL accelerator_table = LoadAcceleratorsW(instance, MAKEINTRESOURCEW(kAcceleratorTableId));

  MSG msg;
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
    // A message the dialog has consumed is not translated or dispatched again.
    if (dialog_hwnd_ && IsDialogMessageW(dialog_hwnd_, &msg))
      continue;
    if (!TranslateAcceleratorW(msg.hwnd, accelerator_table, &msg)) {
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
  }

  {
    AutoLock lock_scope(&lock_);
    // message_hwnd_ is cleared under the lock, so posts that arrive later go back into
    // pending_tasks_.
    DestroyWindow(message_hwnd_);
    message_hwnd_ = nullptr;
  }
  // WM_QUIT's wParam is the exit code, 0 when it came from PostQuitOnThisThread.
  return static_cast<int>(msg.wParam);
}

void MainMessageLoopMultithreadedWin::Quit() {
  // PostQuitMessage ends only the calling thread's loop, so it must run on
  // the main thread.
  PostTask(CefCreateClosureTask(base::Bind(&PostQuitOnThisThread)));
}

void MainMessageLoopMultithreadedWin::PostTask(CefRefPtr<CefTask> task) {
  AutoLock lock_scope(&lock_);
  if (!message_hwnd_) {
    // The CefRefPtr in the queue keeps the task alive until Run posts it.
    pending_tasks_.push(task);
    return;
  }
  PostTaskInternal(task);
}

bool MainMessageLoopMultithreadedWin::RunsTasksOnCurrentThread() const {
  // thread_id_ is fixed at construction, so the loop's thread is the one that built the object.
  return thread_id_ == GetCurrentThreadId();
}

void MainMessageLoopMultithreadedWin::SetCurrentModelessDialog(HWND hwnd_dialog) {
  dialog_hwnd_ = hwnd_dialog;
}

// static
HWND MainMessageLoopMultithreadedWin::CreateMessageWindow(HINSTANCE instance) {
  WNDCLASSEXW wc = {};
  wc.cbSize = sizeof(wc);
  wc.lpfnWndProc = MessageWndProc;
  wc.hInstance = instance;
  wc.lpszClassName = kWindowClassName;
  RegisterClassExW(&wc);
  return CreateWindowW(kWindowClassName, nullptr, 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                       instance, nullptr);
}

// static
LRESULT CALLBACK MainMessageLoopMultithreadedWin::MessageWndProc(HWND hwnd, UINT message,
                                                                 WPARAM wparam, LPARAM lparam) {
  auto* self = reinterpret_cast<MainMessageLoopMultithreadedWin*>(
      GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  // self is null for messages handled before SetWindowUserData, so those go only to
  // DefWindowProcW.
  if (self && message == self->task_message_id_) {
    // The reference added when the task was posted is dropped here.
    CefTask* task = reinterpret_cast<CefTask*>(wparam);
    task->Execute();
    task->Release();
  } else if (message == WM_NCDESTROY) {
    // WM_NCDESTROY is the window's last message; the object pointer is cleared as the window goes
    // away.
    SetWindowUserData(hwnd, nullptr);
  }
  return DefWindowProcW(hwnd, message, wparam, lparam);
}

void MainMessageLoopMultithreadedWin::PostTaskInternal(CefRefPtr<CefTask> task) {
  // The window message carries a reference; the window procedure drops it.
  task->AddRef();
  // A failed post never reaches MessageWndProc, so the reference taken for that message is dropped
  // here instead.
  if (!PostMessageW(message_hwnd_, task_message_id_, reinterpret_cast<WPARAM>(task.get()), 0))
    task->Release();
}

}  // namespace client
