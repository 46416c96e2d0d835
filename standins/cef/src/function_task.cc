/*
 * Wraps a std::function in a reference-counted CefTask and posts it through CefPostTask or
 * CefPostDelayedTask, returning what those report.
 */
#include "standins/cef/src/function_task.h"

#include <utility>

namespace cefstandin {
namespace {

class FunctionTask : public CefTask {
 public:
  explicit FunctionTask(std::function<void()> function) : function_(std::move(function)) {}

  void Execute() override {
    // The member is emptied before the call, so a second Execute, or a task made from an empty
    // function, does nothing.
    std::function<void()> function = std::move(function_);
    function_ = nullptr;
    if (function) function();
  }

 private:
  std::function<void()> function_;
  IMPLEMENT_REFCOUNTING(FunctionTask);
};

}  // namespace

CefRefPtr<CefTask> MakeFunctionTask(std::function<void()> function) {
  return new FunctionTask(std::move(function));
}

bool PostFunction(CefThreadId thread, std::function<void()> function) {
  return CefPostTask(thread, MakeFunctionTask(std::move(function)));
}

bool PostDelayedFunction(CefThreadId thread, std::function<void()> function,
                         int64 delay_ms) {
  return CefPostDelayedTask(thread, MakeFunctionTask(std::move(function)), delay_ms);
}

}  // namespace cefstandin
