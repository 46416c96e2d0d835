// The task queue behind each named thread: tasks ordered by due time, then
// by posting order, so tasks of equal delay keep their order.

#ifndef STANDINS_CEF_SRC_TASK_QUEUE_H_
#define STANDINS_CEF_SRC_TASK_QUEUE_H_

#include <windows.h>

#include <chrono>
#include <cstdint>
#include <map>
#include <mutex>
#include <utility>

#include "include/cef_task.h"

namespace cefstandin {

class TaskQueue {
 public:
  // False, and the task is dropped, once the queue is closed.
  bool Push(CefRefPtr<CefTask> task, int64 delay_ms);
  // The first task that is due, or null; `wait_ms` then gets the time until
  // the next delayed task, or INFINITE.
  CefRefPtr<CefTask> PopDue(DWORD* wait_ms);
  // How many tasks are due now. Tasks pushed later come after them.
  size_t CountDue();
  // Drops every task; later pushes fail.
  void Close();
  bool closed();

 private:
  typedef std::chrono::steady_clock Clock;
  typedef std::pair<Clock::time_point, uint64_t> Key;

  std::mutex mutex_;
  std::map<Key, CefRefPtr<CefTask>> tasks_;
  uint64_t next_sequence_ = 0;
  bool closed_ = false;
};

}  // namespace cefstandin

#endif  // STANDINS_CEF_SRC_TASK_QUEUE_H_
