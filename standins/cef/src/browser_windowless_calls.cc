// The windowless host calls of a browser. The stand-in runs no input
// through a page, so each call is written down, as one line in calling
// order, for tests to read (testing/windowless_test_hooks.h). Calls that
// change what a windowless browser shows also repaint it; keys pass the
// keyboard handler; a drag over the page answers UpdateDragCursor.

#include <sstream>
#include <string>

#include "include/cef_drag_handler.h"
#include "include/cef_keyboard_handler.h"
#include "standins/cef/src/browser_impl.h"
#include "standins/cef/src/function_task.h"

namespace cefstandin {
namespace {

// Formats a mouse event such as x=10, y=20, modifiers=0 as "10,20 modifiers=0".
std::string Mouse(const CefMouseEvent& event) {
  std::ostringstream text;
  text << event.x << "," << event.y << " modifiers=" << event.modifiers;
  return text.str();
}

// Writes the range half-open: from=2, to=5 gives "[2,5)".
std::string Range(const CefRange& range) {
  std::ostringstream text;
  text << "[" << range.from << "," << range.to << ")";
  return text.str();
}

}  // namespace

// The mutex orders appends against TakeWindowlessCalls, so a line is never lost or read
// half-written.
void BrowserImpl::RecordWindowlessCall(const std::string& call) {
  std::lock_guard<std::mutex> lock(windowless_calls_lock_);
  windowless_calls_.push_back(call);
}

std::vector<std::string> BrowserImpl::TakeWindowlessCalls() {
  std::lock_guard<std::mutex> lock(windowless_calls_lock_);
  std::vector<std::string> calls;
  // Swapping leaves the stored list empty, so each line is returned once and the next take sees
  // only later calls.
  calls.swap(windowless_calls_);
  return calls;
}

void BrowserImpl::NotifyScreenInfoChanged() { RecordWindowlessCall("NotifyScreenInfoChanged"); }

void BrowserImpl::SetAccessibilityState(cef_state_t state) {
  RecordWindowlessCall("SetAccessibilityState " + std::to_string(state));
}

void BrowserImpl::WasResized() {
  RecordWindowlessCall("WasResized");
  // The line is recorded before the paint is scheduled.
  ScheduleViewPaint();
}

void BrowserImpl::WasHidden(bool hidden) {
  RecordWindowlessCall(std::string("WasHidden ") + (hidden ? "1" : "0"));
}

void BrowserImpl::Invalidate(PaintElementType type) {
  // Any type other than PET_POPUP is logged as PET_VIEW.
  RecordWindowlessCall(type == PET_POPUP ? "Invalidate PET_POPUP" : "Invalidate PET_VIEW");
  // Every call is recorded, but only a windowless browser that is not closed repaints.
  if (!windowless() || closed_) return;
  if (type == PET_VIEW) {
    ScheduleViewPaint();
  } else if (popup_shown_) {
    // Asked from within a view paint, the popup's frame arrives inside it,
    // as in CEF.
    if (painting_) {
      // While painting_ is set, the popup is painted at once, so its frame falls inside the
      // current view paint.
      PaintWindowless(PET_POPUP);
    } else {
      // Otherwise the paint is posted. The reference keeps the browser alive until the task runs,
      // and popup_shown_ is checked again there because the popup may be hidden by then.
      CefRefPtr<BrowserImpl> self(this);
      PostFunction(TID_UI, [self] {
        if (self->popup_shown_) self->PaintWindowless(PET_POPUP);
      });
    }
  }
}

void BrowserImpl::SendExternalBeginFrame() {
  RecordWindowlessCall("SendExternalBeginFrame");
  // Only a view paint held back for a begin frame is released; otherwise the call is just logged.
  // The flag is cleared before posting, so a second begin frame does not paint twice.
  if (!view_paint_awaits_begin_frame_) return;
  view_paint_awaits_begin_frame_ = false;
  CefRefPtr<BrowserImpl> self(this);
  PostFunction(TID_UI, [self] { self->PaintWindowless(PET_VIEW); });
}

void BrowserImpl::SendKeyEvent(const CefKeyEvent& event) {
  std::ostringstream text;
  // The character is cast to int so it is logged as a number, not a raw character.
  text << "SendKeyEvent type=" << event.type << " key=" << event.windows_key_code
       << " native=" << event.native_key_code << " system=" << event.is_system_key
       << " character=" << static_cast<int>(event.character) << " modifiers=" << event.modifiers;
  RecordWindowlessCall(text.str());
  // With no client or no keyboard handler, the key is only recorded.
  CefRefPtr<CefKeyboardHandler> keyboard = client_ ? client_->GetKeyboardHandler() : nullptr;
  if (!keyboard) return;
  bool is_keyboard_shortcut = false;
  // OnKeyEvent runs only when OnPreKeyEvent returns false. The shortcut flag is not read, and no
  // native OS event is passed.
  if (!keyboard->OnPreKeyEvent(this, event, nullptr, &is_keyboard_shortcut))
    keyboard->OnKeyEvent(this, event, nullptr);
}

void BrowserImpl::SendMouseClickEvent(const CefMouseEvent& event, MouseButtonType type,
                                      bool mouseUp, int clickCount) {
  std::ostringstream text;
  text << "SendMouseClickEvent " << Mouse(event) << " button=" << type << " up=" << mouseUp
       << " count=" << clickCount;
  // Mouse, touch, focus and capture calls are only recorded; nothing else reacts to them.
  RecordWindowlessCall(text.str());
}

void BrowserImpl::SendMouseMoveEvent(const CefMouseEvent& event, bool mouseLeave) {
  RecordWindowlessCall("SendMouseMoveEvent " + Mouse(event) +
                       " leave=" + (mouseLeave ? "1" : "0"));
}

void BrowserImpl::SendMouseWheelEvent(const CefMouseEvent& event, int deltaX, int deltaY) {
  std::ostringstream text;
  text << "SendMouseWheelEvent " << Mouse(event) << " delta=" << deltaX << "," << deltaY;
  RecordWindowlessCall(text.str());
}

void BrowserImpl::SendTouchEvent(const CefTouchEvent& event) {
  std::ostringstream text;
  text << "SendTouchEvent id=" << event.id << " " << event.x << "," << event.y
       << " radius=" << event.radius_x << "," << event.radius_y
       << " angle=" << event.rotation_angle << " pressure=" << event.pressure
       << " type=" << event.type << " modifiers=" << event.modifiers
       << " pointer=" << event.pointer_type;
  RecordWindowlessCall(text.str());
}

void BrowserImpl::SendFocusEvent(bool setFocus) {
  RecordWindowlessCall(std::string("SendFocusEvent ") + (setFocus ? "1" : "0"));
}

void BrowserImpl::SendCaptureLostEvent() { RecordWindowlessCall("SendCaptureLostEvent"); }

void BrowserImpl::ImeSetComposition(const CefString& text,
                                    const std::vector<CefCompositionUnderline>& underlines,
                                    const CefRange& replacement_range,
                                    const CefRange& selection_range) {
  std::ostringstream line;
  // ToString gives the text's UTF-8 form, written inside the quotes without escaping.
  line << "ImeSetComposition \"" << text.ToString() << "\" replace=" << Range(replacement_range)
       << " selection=" << Range(selection_range) << " underlines=";
  // Each underline adds its range, its thickness and a ';', e.g. "[0,3)thin;".
  for (const CefCompositionUnderline& underline : underlines)
    line << Range(underline.range) << (underline.thick ? "thick" : "thin") << ";";
  RecordWindowlessCall(line.str());
}

void BrowserImpl::ImeCommitText(const CefString& text, const CefRange& replacement_range,
                                int relative_cursor_pos) {
  std::ostringstream line;
  line << "ImeCommitText \"" << text.ToString() << "\" replace=" << Range(replacement_range)
       << " cursor=" << relative_cursor_pos;
  RecordWindowlessCall(line.str());
}

void BrowserImpl::ImeFinishComposingText(bool keep_selection) {
  RecordWindowlessCall(std::string("ImeFinishComposingText ") + (keep_selection ? "1" : "0"));
}

void BrowserImpl::ImeCancelComposition() { RecordWindowlessCall("ImeCancelComposition"); }

void BrowserImpl::DragTargetDragEnter(CefRefPtr<CefDragData> drag_data,
                                      const CefMouseEvent& event,
                                      DragOperationsMask allowed_ops) {
  std::ostringstream text;
  // Only whether drag data is present is logged, not its content.
  text << "DragTargetDragEnter " << Mouse(event) << " allowed=" << allowed_ops
       << " data=" << (drag_data ? "1" : "0");
  RecordWindowlessCall(text.str());
  // The data is kept as the current drop target's data and is replaced on each enter.
  drag_target_data_ = drag_data;
}

void BrowserImpl::DragTargetDragOver(const CefMouseEvent& event, DragOperationsMask allowed_ops) {
  std::ostringstream text;
  text << "DragTargetDragOver " << Mouse(event) << " allowed=" << allowed_ops;
  RecordWindowlessCall(text.str());
  // Only a windowless browser with a render handler gets the cursor update. It reports
  // drag_over_operation_ whatever allowed_ops holds.
  CefRefPtr<CefRenderHandler> render = windowless() ? RenderHandler() : nullptr;
  if (render) render->UpdateDragCursor(this, drag_over_operation_);
}

void BrowserImpl::DragTargetDragLeave() { RecordWindowlessCall("DragTargetDragLeave"); }

void BrowserImpl::DragTargetDrop(const CefMouseEvent& event) {
  RecordWindowlessCall("DragTargetDrop " + Mouse(event));
}

void BrowserImpl::DragSourceEndedAt(int x, int y, DragOperationsMask op) {
  std::ostringstream text;
  text << "DragSourceEndedAt " << x << "," << y << " op=" << op;
  RecordWindowlessCall(text.str());
}

void BrowserImpl::DragSourceSystemDragEnded() { RecordWindowlessCall("DragSourceSystemDragEnded"); }

}  // namespace cefstandin
