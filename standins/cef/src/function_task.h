// Tasks made from any callable, for the stand-in's own code and its tests.
// Program code makes tasks as CEF does (CefTask subclasses, base::Bind).

#ifndef STANDINS_CEF_SRC_FUNCTION_TASK_H_
#define STANDINS_CEF_SRC_FUNCTION_TASK_H_

#include <functional>

#include "include/cef_task.h"

namespace cefstandin {

// Runs `function` once; what it captured goes on the thread that ran it.
CefRefPtr<CefTask> MakeFunctionTask(std::function<void()> function);

// CefPostTask / CefPostDelayedTask for a callable.
bool PostFunction(CefThreadId thread, std::function<void()> function);
bool PostDelayedFunction(CefThreadId thread, std::function<void()> function,
                         int64 delay_ms);

}  // namespace cefstandin

#endif  // STANDINS_CEF_SRC_FUNCTION_TASK_H_
