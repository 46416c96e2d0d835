// Test hooks for windowless rendering: what a browser's host was asked to
// do, the delays of posted delayed tasks, and the lines LOG writes.

#ifndef STANDINS_CEF_TESTING_WINDOWLESS_TEST_HOOKS_H_
#define STANDINS_CEF_TESTING_WINDOWLESS_TEST_HOOKS_H_

#include <string>
#include <vector>

#include "include/cef_browser.h"
#include "include/cef_render_handler.h"
#include "include/internal/cef_windowless_records.h"
#include "include/cef_task.h"

namespace cefstandin {

// The browser host's windowless calls (SetAccessibilityState, WasResized,
// WasHidden, Invalidate,
// SendExternalBeginFrame, Send*Event, Ime*, DragTarget*, DragSource*,
// NotifyScreenInfoChanged) since
// the last take, one line each in calling order, e.g. "Invalidate PET_VIEW",
// "SendExternalBeginFrame", "SendMouseClickEvent 50,25 modifiers=0 button=0
// up=0 count=1". Any thread.
std::vector<std::string> TakeWindowlessHostCalls(CefRefPtr<CefBrowser> browser);

// What the page of a windowless browser does, as CEF would report it to the
// client's render handler. UI thread; nothing happens for a browser that is
// not windowless or has gone.
// The page starts dragging `drag_data`: StartDragging's answer.
bool SimulatePageDrag(CefRefPtr<CefBrowser> browser, CefRefPtr<CefDragData> drag_data,
                      cef_drag_operations_mask_t allowed_ops, int x, int y);
// The operation every later DragTargetDragOver answers through
// UpdateDragCursor (DRAG_OPERATION_NONE until set).
void SetDragOverOperation(CefRefPtr<CefBrowser> browser, cef_drag_operations_mask_t operation);
// The drag data the browser's latest DragTargetDragEnter was given (null
// before any).
CefRefPtr<CefDragData> GetDragTargetData(CefRefPtr<CefBrowser> browser);
// Shows the popup widget (OnPopupShow true the first time), or moves it:
// OnPopupSize with `rect` in logical units, then a PET_POPUP paint.
void SimulatePopupShown(CefRefPtr<CefBrowser> browser, const CefRect& rect);
void SimulatePopupHidden(CefRefPtr<CefBrowser> browser);
void SimulateCursorChange(CefRefPtr<CefBrowser> browser, CefCursorHandle cursor,
                          cef_cursor_type_t type);
void SimulateImeCompositionRangeChanged(CefRefPtr<CefBrowser> browser, const CefRange& range,
                                        const std::vector<CefRect>& character_bounds);
// The accessibility handler gets the JSON text as a CefValue; false when the
// text does not parse or there is no handler.
bool SimulateAccessibilityTreeChange(CefRefPtr<CefBrowser> browser, const std::string& json);
bool SimulateAccessibilityLocationChange(CefRefPtr<CefBrowser> browser, const std::string& json);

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
