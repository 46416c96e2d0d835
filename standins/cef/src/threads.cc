/*
 * Implements the named threads behind CefPostTask, CefPostDelayedTask and CefCurrentlyOn. A global
 * table, guarded by one mutex, maps each thread id to a registered TaskRunner, and posting looks
 * up the runner and hands it the task. LoopRunner runs tasks while waiting on a condition
 * variable, and WorkerThread gives a LoopRunner a thread of its own. UiRunner drives tasks through
 * a hidden message-only window, so any message loop on the UI thread runs them. Test hooks can
 * record the delays posted to one thread.
 */
#include "standins/cef/src/threads.h"

#include <mutex>
#include <vector>

#include "include/base/cef_logging.h"
#include "standins/cef/testing/windowless_test_hooks.h"

namespace cefstandin {
namespace {

const UINT kRunTaskMessage = WM_APP + 1;
const UINT kQuitMessage = WM_APP + 2;
const UINT_PTR kDelayTimer = 1;
const wchar_t kWindowClass[] = L"CefStandinUiTaskWindow";

// There is one slot for each id from 0 through TID_RENDERER. PostToThread and CefCurrentlyOn
// refuse any id outside that range.
const int kThreadCount = TID_RENDERER + 1;

std::mutex g_registry_mutex;
TaskRunner* g_runners[kThreadCount] = {};
// Delays given to CefPostDelayedTask for one thread while a test records them.
CefThreadId g_recorded_delay_thread = TID_UI;
bool g_recording_delays = false;
std::vector<int64> g_recorded_delays;

}  // namespace

void RegisterThread(CefThreadId id, TaskRunner* runner) {
  std::lock_guard<std::mutex> lock(g_registry_mutex);
  // Replaces any runner registered earlier for the same id.
  g_runners[id] = runner;
}

LoopRunner::LoopRunner() : thread_id_(0) {}

LoopRunner::~LoopRunner() { queue_.Close(); }

bool LoopRunner::Post(CefRefPtr<CefTask> task, int64 delay_ms) {
  if (!queue_.Push(task, delay_ms))
    return false;
  // Notifying while mutex_ is held means the wake cannot fall between Run finding the queue empty
  // and starting to wait, so the new task is not missed.
  std::lock_guard<std::mutex> lock(mutex_);
  wake_.notify_one();
  return true;
}

void LoopRunner::Run() {
  BindToCurrentThread();
  for (;;) {
    DWORD wait_ms = INFINITE;
    CefRefPtr<CefTask> task;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      if (quit_)
        break;
      task = queue_.PopDue(&wait_ms);
      // When no task is due, the loop sleeps until something is posted or the next delayed task is
      // due. It then goes back to check quit_ and the queue again, and a spurious wake just
      // repeats that check.
      if (!task) {
        if (wait_ms == INFINITE)
          wake_.wait(lock);
        else
          wake_.wait_for(lock, std::chrono::milliseconds(wait_ms));
        continue;
      }
    }
    // The task runs outside mutex_, so it can post to this runner or call Quit without
    // deadlocking.
    task->Execute();
  }
  // Tasks still queued after Quit are dropped, and later posts fail.
  queue_.Close();
}

void LoopRunner::Quit() {
  std::lock_guard<std::mutex> lock(mutex_);
  quit_ = true;
  wake_.notify_one();
}

WorkerThread::WorkerThread() {
  std::mutex started_mutex;
  std::condition_variable started;
  bool running = false;
  // The lambda captures the locals by reference. The constructor waits below until running is set,
  // and after that the thread touches none of them again.
  thread_ = std::thread([&] {
    loop_.BindToCurrentThread();
    {
      std::lock_guard<std::mutex> lock(started_mutex);
      running = true;
      started.notify_one();
    }
    loop_.Run();
  });
  // Callers ask thread_id() at once.
  std::unique_lock<std::mutex> lock(started_mutex);
  started.wait(lock, [&] { return running; });
}

WorkerThread::~WorkerThread() { Stop(); }

void WorkerThread::Stop() {
  loop_.Quit();
  if (thread_.joinable())
    thread_.join();
}

UiRunner::UiRunner() : thread_id_(GetCurrentThreadId()) {
  HINSTANCE instance = GetModuleHandleW(nullptr);
  WNDCLASSEXW wc = {};
  wc.cbSize = sizeof(wc);
  wc.lpfnWndProc = WindowProc;
  wc.hInstance = instance;
  wc.lpszClassName = kWindowClass;
  RegisterClassExW(&wc);
  // HWND_MESSAGE makes a message-only window that is never shown and only receives messages. The
  // runner stores this pointer in the window so the static WindowProc can find it.
  window_ = CreateWindowExW(0, kWindowClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE,
                            nullptr, instance, nullptr);
  CHECK(window_);
  SetWindowLongPtrW(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
}

UiRunner::~UiRunner() {
  queue_.Close();
  // Clearing the pointer before destroying the window sends any late message to DefWindowProc
  // instead of to this runner.
  SetWindowLongPtrW(window_, GWLP_USERDATA, 0);
  DestroyWindow(window_);
}

bool UiRunner::Post(CefRefPtr<CefTask> task, int64 delay_ms) {
  if (!queue_.Push(task, delay_ms))
    return false;
  Wake();
  return true;
}

void UiRunner::Wake() {
  // Only one run-task message is in flight at a time. The flag stays set until RunOne clears it,
  // so a burst of posts costs a single message.
  if (!wake_posted_.exchange(true))
    PostMessageW(window_, kRunTaskMessage, 0, 0);
}

void UiRunner::RunOne() {
  // The flag is cleared before popping, so a post made from this point on sends a fresh message.
  wake_posted_ = false;
  DWORD wait_ms = INFINITE;
  CefRefPtr<CefTask> task = queue_.PopDue(&wait_ms);
  if (!task) {
    if (wait_ms != INFINITE)
      SetTimer(window_, kDelayTimer, wait_ms, nullptr);
    return;
  }
  // One task per message keeps window messages flowing between tasks; the
  // next one is asked for before this one runs, so a modal loop that this
  // task opens runs it.
  Wake();
  task->Execute();
}

void UiRunner::RunDueTasks() {
  // Only as many as were due on entry: a task that posts another must not
  // keep this from returning.
  for (size_t left = queue_.CountDue(); left > 0; --left) {
    DWORD wait_ms = INFINITE;
    CefRefPtr<CefTask> task = queue_.PopDue(&wait_ms);
    if (!task)
      break;
    task->Execute();
  }
}

void UiRunner::QuitMessageLoop() {
  // PostQuitMessage only affects the calling thread. From any other thread the request goes to the
  // window, whose procedure posts the quit on the UI thread.
  if (GetCurrentThreadId() == thread_id_)
    PostQuitMessage(0);
  else
    PostMessageW(window_, kQuitMessage, 0, 0);
}

LRESULT CALLBACK UiRunner::WindowProc(HWND hwnd, UINT message, WPARAM wparam,
                                      LPARAM lparam) {
  auto* self =
      reinterpret_cast<UiRunner*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  // self is null before the constructor stores the pointer and after the destructor clears it.
  // Messages arriving at those times take the default path.
  if (self) {
    switch (message) {
      case kRunTaskMessage:
        self->RunOne();
        return 0;
      case WM_TIMER:
        if (wparam == kDelayTimer) {
          KillTimer(hwnd, kDelayTimer);
          self->RunOne();
          return 0;
        }
        break;
      case kQuitMessage:
        PostQuitMessage(0);
        return 0;
    }
  }
  return DefWindowProcW(hwnd, message, wparam, lparam);
}

void StartRecordingTaskDelays(CefThreadId thread_id) {
  std::lock_guard<std::mutex> lock(g_registry_mutex);
  g_recorded_delay_thread = thread_id;
  g_recording_delays = true;
  g_recorded_delays.clear();
}

std::vector<int64> TakeRecordedTaskDelays() {
  std::lock_guard<std::mutex> lock(g_registry_mutex);
  std::vector<int64> delays;
  delays.swap(g_recorded_delays);
  return delays;
}

void StopRecordingTaskDelays() {
  std::lock_guard<std::mutex> lock(g_registry_mutex);
  g_recording_delays = false;
  g_recorded_delays.clear();
}

namespace {

bool PostToThread(CefThreadId thread_id, CefRefPtr<CefTask> task, int64 delay_ms,
                  bool delayed) {
  if (thread_id < 0 || thread_id >= kThreadCount)
    return false;
  // Dropped only after the lock: a task's destructor may post.
  CefRefPtr<CefTask> keep = task;
  std::lock_guard<std::mutex> lock(g_registry_mutex);
  // Only delayed posts to the chosen thread are recorded, including those that then fail because
  // no runner is registered.
  if (delayed && g_recording_delays && thread_id == g_recorded_delay_thread)
    g_recorded_delays.push_back(delay_ms);
  TaskRunner* runner = g_runners[thread_id];
  // A thread with no registered runner refuses the task.
  return runner && runner->Post(keep, delay_ms);
}

}  // namespace

}  // namespace cefstandin

bool CefCurrentlyOn(CefThreadId thread_id) {
  if (thread_id < 0 || thread_id >= cefstandin::kThreadCount)
    return false;
  std::lock_guard<std::mutex> lock(cefstandin::g_registry_mutex);
  cefstandin::TaskRunner* runner = cefstandin::g_runners[thread_id];
  // True only when a runner is registered and its thread id matches the caller's. A LoopRunner
  // reports 0 until it is bound to a thread.
  return runner && runner->thread_id() == GetCurrentThreadId();
}

bool CefPostDelayedTask(CefThreadId thread_id, CefRefPtr<CefTask> task,
                        int64 delay_ms) {
  return cefstandin::PostToThread(thread_id, task, delay_ms, true);
}

bool CefPostTask(CefThreadId thread_id, CefRefPtr<CefTask> task) {
  return cefstandin::PostToThread(thread_id, task, 0, false);
}

cef_platform_thread_id_t cef_get_current_platform_thread_id() {
  return GetCurrentThreadId();
}
