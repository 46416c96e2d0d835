/*
 * Wraps a base::Closure in a reference-counted CefTask, so the closure overloads of CefPostTask
 * and CefPostDelayedTask can forward to the task overloads and return whatever those report.
 */
#include "include/wrapper/cef_closure_task.h"

namespace {

class ClosureTask : public CefTask {
 public:
  explicit ClosureTask(const base::Closure& closure) : closure_(closure) {}

  // A null closure is skipped, and because the closure is reset after it runs, a second Execute on
  // the same task does nothing.
  void Execute() override {
    if (!closure_.is_null())
      closure_.Run();
    // Bound references go on the thread that ran the task.
    closure_.Reset();
  }

 private:
  base::Closure closure_;
  IMPLEMENT_REFCOUNTING(ClosureTask);
};

}  // namespace

CefRefPtr<CefTask> CefCreateClosureTask(const base::Closure& closure) {
  return new ClosureTask(closure);
}

bool CefPostTask(CefThreadId thread_id, const base::Closure& closure) {
  return CefPostTask(thread_id, CefCreateClosureTask(closure));
}

bool CefPostDelayedTask(CefThreadId thread_id, const base::Closure& closure,
                        int64 delay_ms) {
  return CefPostDelayedTask(thread_id, CefCreateClosureTask(closure), delay_ms);
}
