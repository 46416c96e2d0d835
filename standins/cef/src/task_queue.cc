/*
 * Implements the delay-ordered task queue. Push stamps each task with a due time and a sequence
 * number. PopDue hands out the earliest task that is due, or tells the caller how long to wait.
 * CountDue lets a caller bound a batch, and Close empties the queue for good. One mutex guards all
 * of the state.
 */
#include "standins/cef/src/task_queue.h"


namespace cefstandin {

bool TaskQueue::Push(CefRefPtr<CefTask> task, int64 delay_ms) {
  if (!task)
    return false;
  std::lock_guard<std::mutex> lock(mutex_);
  if (closed_)
    return false;
  const Clock::time_point due =
      Clock::now() + std::chrono::milliseconds(delay_ms > 0 ? delay_ms : 0);
  tasks_.emplace(Key(due, next_sequence_++), task);
  return true;
}

CefRefPtr<CefTask> TaskQueue::PopDue(DWORD* wait_ms) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (tasks_.empty()) {
    *wait_ms = INFINITE;
    return nullptr;
  }
  auto first = tasks_.begin();
  const Clock::time_point now = Clock::now();
  if (first->first.first > now) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        first->first.first - now);
    *wait_ms = static_cast<DWORD>(left.count()) + 1;
    return nullptr;
  }
  CefRefPtr<CefTask> task = first->second;
  tasks_.erase(first);
  *wait_ms = 0;
  return task;
}

size_t TaskQueue::CountDue() {
  std::lock_guard<std::mutex> lock(mutex_);
  const Clock::time_point now = Clock::now();
  size_t count = 0;
  // The map is sorted by due time, so the due tasks form a prefix, and counting stops at the first
  // task not yet due.
  for (auto it = tasks_.begin(); it != tasks_.end() && it->first.first <= now; ++it)
    ++count;
  return count;
}

void TaskQueue::Close() {
  std::map<Key, CefRefPtr<CefTask>> dropped;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    closed_ = true;
    dropped.swap(tasks_);
  }
  // Released outside the lock: a task's destructor may post again.
}

bool TaskQueue::closed() {
  std::lock_guard<std::mutex> lock(mutex_);
  return closed_;
}

}  // namespace cefstandin
