// Test hooks for windowless rendering: what a browser's host was asked to
// do, the delays of posted delayed tasks, and the lines LOG writes.

#ifndef STANDINS_CEF_TESTING_WINDOWLESS_TEST_HOOKS_H_
#define STANDINS_CEF_TESTING_WINDOWLESS_TEST_HOOKS_H_

#include <string>
#include <vector>

#include "include/cef_browser.h"
#include "include/cef_task.h"

namespace cefstandin {

// The browser host's windowless calls (Invalidate, SendExternalBeginFrame,
// Send*Event, Ime*, DragTarget*, DragSource*, NotifyScreenInfoChanged) since
// the last take, one line each in calling order, e.g. "Invalidate PET_VIEW",
// "SendExternalBeginFrame", "SendMouseClickEvent 50,25 modifiers=0 button=0
// up=0 count=1". Any thread.
std::vector<std::string> TakeWindowlessHostCalls(CefRefPtr<CefBrowser> browser);

// From the start call on, the delay of every CefPostDelayedTask to
// `thread_id` (not CefPostTask), in posting order, until Stop. Any thread.
void StartRecordingTaskDelays(CefThreadId thread_id);
std::vector<int64> TakeRecordedTaskDelays();
void StopRecordingTaskDelays();

// From the start call on, every line LOG writes (as written, without the
// line end), until Stop; the lines still go to standard error. Any thread.
void StartCapturingLogLines();
std::vector<std::string> TakeCapturedLogLines();
void StopCapturingLogLines();

}  // namespace cefstandin

#endif  // STANDINS_CEF_TESTING_WINDOWLESS_TEST_HOOKS_H_
