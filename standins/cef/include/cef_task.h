// Tasks and the named threads they run on.
//
// TID_UI is the thread that called CefInitialize; its tasks are delivered as
// window messages, so they also run inside modal loops (message boxes,
// dialogs). TID_IO and TID_FILE are workers started by CefInitialize.
// TID_RENDERER is a renderer's main thread. Each thread runs its tasks one at
// a time in posting order; a delayed task runs once its delay has passed.
// Posting to a thread that does not run (before start-up or after shut-down)
// returns false and drops the task.

#ifndef CEF_INCLUDE_CEF_TASK_H_
#define CEF_INCLUDE_CEF_TASK_H_

#include "include/cef_base.h"

typedef cef_thread_id_t CefThreadId;

class CefTask : public virtual CefBaseRefCounted {
 public:
  virtual void Execute() = 0;
};

bool CefCurrentlyOn(CefThreadId thread_id);
bool CefPostTask(CefThreadId thread_id, CefRefPtr<CefTask> task);
bool CefPostDelayedTask(CefThreadId thread_id, CefRefPtr<CefTask> task,
                        int64 delay_ms);

// The operating system's identifier of the calling thread.
typedef DWORD cef_platform_thread_id_t;
cef_platform_thread_id_t cef_get_current_platform_thread_id();

#endif  // CEF_INCLUDE_CEF_TASK_H_
