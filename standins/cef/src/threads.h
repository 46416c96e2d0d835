// The named threads behind CefPostTask and CefCurrentlyOn.

#ifndef STANDINS_CEF_SRC_THREADS_H_
#define STANDINS_CEF_SRC_THREADS_H_

#include <windows.h>

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

#include "include/cef_task.h"
#include "standins/cef/src/task_queue.h"

namespace cefstandin {

class TaskRunner {
 public:
  virtual ~TaskRunner() {}
  virtual bool Post(CefRefPtr<CefTask> task, int64 delay_ms) = 0;
  virtual DWORD thread_id() const = 0;
};

// Makes `runner` the named thread; null takes the name away, after which
// posting to it fails. The runner must outlive its registration.
void RegisterThread(CefThreadId id, TaskRunner* runner);

// Runs tasks on the thread that calls Run until Quit.
class LoopRunner : public TaskRunner {
 public:
  LoopRunner();
  ~LoopRunner() override;

  bool Post(CefRefPtr<CefTask> task, int64 delay_ms) override;
  DWORD thread_id() const override { return thread_id_; }

  // Makes the calling thread the one this runner serves.
  void BindToCurrentThread() { thread_id_ = GetCurrentThreadId(); }
  void Run();
  // Any thread; Run returns after the task in progress, dropping the rest.
  void Quit();

 private:
  TaskQueue queue_;
  std::mutex mutex_;
  std::condition_variable wake_;
  bool quit_ = false;
  std::atomic<DWORD> thread_id_;
};

// A thread of its own running a LoopRunner.
class WorkerThread {
 public:
  WorkerThread();
  ~WorkerThread();  // stops and joins

  TaskRunner* runner() { return &loop_; }
  void Stop();

 private:
  LoopRunner loop_;
  std::thread thread_;
};

// The UI thread: tasks go through a hidden message window, so that every
// message loop on the thread, modal ones included, runs them.
class UiRunner : public TaskRunner {
 public:
  UiRunner();  // on the UI thread
  ~UiRunner() override;

  bool Post(CefRefPtr<CefTask> task, int64 delay_ms) override;
  DWORD thread_id() const override { return thread_id_; }

  // Runs the tasks that are due now, not those they post; on the UI thread.
  void RunDueTasks();
  // Any thread.
  void QuitMessageLoop();

 private:
  static LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wparam,
                                     LPARAM lparam);
  void RunOne();
  void Wake();

  TaskQueue queue_;
  HWND window_ = nullptr;
  std::atomic<bool> wake_posted_{false};
  const DWORD thread_id_;
};

}  // namespace cefstandin

#endif  // STANDINS_CEF_SRC_THREADS_H_
