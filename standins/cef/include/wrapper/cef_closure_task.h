// Tasks made from closures: CefPostTask(TID_UI, base::Bind(&Foo::Bar, this)).

#ifndef CEF_INCLUDE_WRAPPER_CEF_CLOSURE_TASK_H_
#define CEF_INCLUDE_WRAPPER_CEF_CLOSURE_TASK_H_

#include "include/base/cef_bind.h"
#include "include/base/cef_callback.h"
#include "include/cef_task.h"

// Wraps `closure` in a CefTask so it can be handed to the task calls of cef_task.h.
CefRefPtr<CefTask> CefCreateClosureTask(const base::Closure& closure);

// Both report with a bool whether posting succeeded; the delayed form waits `delay_ms`
// milliseconds before running the closure.
bool CefPostTask(CefThreadId thread_id, const base::Closure& closure);
bool CefPostDelayedTask(CefThreadId thread_id, const base::Closure& closure,
                        int64 delay_ms);

#endif  // CEF_INCLUDE_WRAPPER_CEF_CLOSURE_TASK_H_
