// The off-screen window's procedure: the child window's mouse, keyboard,
// touch, focus, capture, paint, size and input-method messages become calls
// on the browser's host, in logical units, and screen readers get the
// accessibility tree's root.

#include <oleacc.h>
#include <windowsx.h>

#include <cstdlib>
#include <vector>

#include "CEF_Container/browser/osr_ime_handler_win.h"
#include "CEF_Container/browser/osr_render_handler_win.h"
#include "CEF_Container/browser/osr_window_win.h"
#include "CEF_Container/shared/browser/util_win.h"

namespace client {

namespace {

// Mouse messages that Windows made from touch or pen input carry this
// signature in their extra information.
const LPARAM kTouchOrPenSignature = 0xFF515700;
// Sizes the record buffer in OnTouchEvent. A WM_TOUCH with more points than this, such as 17, is
// left to the default procedure.
const UINT kMaxTouchPoints = 16;

// Reads the extra information of the message being handled right now, so it only gives a
// meaningful answer while that message is processed. All signature bits must be set, and messages
// outside the mouse range never count.
bool IsMouseEventFromTouch(UINT message) {
  return message >= WM_MOUSEFIRST && message <= WM_MOUSELAST &&
         (GetMessageExtraInfo() & kTouchOrPenSignature) == kTouchOrPenSignature;
}

// True when the running system reports a version of at least 6.2, comparing major and minor
// numbers.
bool IsWindows8OrNewer() {
  OSVERSIONINFOEXW version = {};
  version.dwOSVersionInfoSize = sizeof(version);
  version.dwMajorVersion = 6;
  version.dwMinorVersion = 2;
  DWORDLONG condition = 0;
  condition = VerSetConditionMask(condition, VER_MAJORVERSION, VER_GREATER_EQUAL);
  condition = VerSetConditionMask(condition, VER_MINORVERSION, VER_GREATER_EQUAL);
  return VerifyVersionInfoW(&version, VER_MAJORVERSION | VER_MINORVERSION, condition) != FALSE;
}

}  // namespace

// Builds one touch event from one touch record. The client point is in device pixels and is
// floored to logical units, so (101, 51) at scale 2 gives (50, 25). Radius, rotation, pressure and
// modifiers are always zero.
CefTouchEvent TouchEventOf(const TOUCHINPUT& input, const POINT& client_point,
                           float device_scale_factor, cef_touch_event_type_t previous_type) {
  CefTouchEvent event;
  event.x = static_cast<float>(DeviceToLogical(client_point.x, device_scale_factor));
  event.y = static_cast<float>(DeviceToLogical(client_point.y, device_scale_factor));
  event.id = static_cast<int>(input.dwID);
  // DOWN is tested before MOVE, so a record with both is PRESSED. A record with none of the three
  // flags, such as only TOUCHEVENTF_INRANGE, repeats previous_type.
  if (input.dwFlags & TOUCHEVENTF_DOWN)
    event.type = CEF_TET_PRESSED;
  else if (input.dwFlags & TOUCHEVENTF_MOVE)
    event.type = CEF_TET_MOVED;
  else if (input.dwFlags & TOUCHEVENTF_UP)
    event.type = CEF_TET_RELEASED;
  else
    event.type = previous_type;
  event.radius_x = 0;
  event.radius_y = 0;
  event.rotation_angle = 0;
  event.pressure = 0;
  event.modifiers = 0;
  event.pointer_type = CEF_POINTER_TYPE_TOUCH;
  return event;
}

// static
LRESULT CALLBACK OsrWindowWin::OsrWndProc(HWND hWnd, UINT message, WPARAM wParam,
                                          LPARAM lParam) {
  // Every handler below talks to the browser host, so messages must arrive on the UI thread.
  CEF_REQUIRE_UI_THREAD();

  // The user data is null before the object attaches itself and again after WM_NCDESTROY. In both
  // cases the message goes straight to the default procedure.
  OsrWindowWin* self = reinterpret_cast<OsrWindowWin*>(GetWindowLongPtrW(hWnd, GWLP_USERDATA));
  if (!self) return DefWindowProcW(hWnd, message, wParam, lParam);

  // Handling a message may drop the owner's reference.
  scoped_refptr<OsrWindowWin> self_ref(self);

  // Cases that return 0 skip DefWindowProcW. Cases that break also reach it after their handler.
  switch (message) {
    // Returns 0 because OnIMESetContext already called the default procedure itself, with the
    // composition-window flag cleared. Calling it again here would pass the unmodified flags.
    case WM_IME_SETCONTEXT:
      self->OnIMESetContext(message, wParam, lParam);
      return 0;
    case WM_IME_STARTCOMPOSITION:
      self->OnIMEStartComposition();
      return 0;
    case WM_IME_COMPOSITION:
      self->OnIMEComposition(message, wParam, lParam);
      return 0;
    // The composition is cancelled in the browser, and the message then still reaches the default
    // procedure.
    case WM_IME_ENDCOMPOSITION:
      self->OnIMECancelCompositionEvent();
      break;

    // Handled only for the client object once an accessibility root exists. Otherwise the default
    // procedure answers.
    case WM_GETOBJECT: {
      LRESULT result = 0;
      if (self->OnGetObject(wParam, lParam, &result)) return result;
      break;
    }

    // After the host is told, the default procedure still sees these messages.
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
    case WM_MBUTTONUP:
    case WM_MOUSEMOVE:
    case WM_MOUSELEAVE:
    case WM_MOUSEWHEEL:
      self->OnMouseEvent(message, wParam, lParam);
      break;

    case WM_SIZE:
      self->OnSize();
      break;

    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      self->OnFocus(message == WM_SETFOCUS);
      break;

    case WM_CAPTURECHANGED:
    case WM_CANCELMODE:
      self->OnCaptureLost();
      break;

    case WM_SYSCHAR:
    case WM_SYSKEYDOWN:
    case WM_SYSKEYUP:
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_CHAR:
      self->OnKeyEvent(message, wParam, lParam);
      break;

    case WM_PAINT:
      self->OnPaint();
      return 0;

    // Before a browser exists, OnEraseBkgnd returns true and the default procedure erases with the
    // class brush. Afterwards 0 is returned unerased, because the frames cover the window.
    case WM_ERASEBKGND:
      if (self->OnEraseBkgnd()) break;
      return 0;

    // A false result, for example from too many points, leaves the message to the default
    // procedure.
    case WM_TOUCH:
      if (self->OnTouchEvent(message, wParam, lParam)) return 0;
      break;

    // Clearing the user data sends any later message to the default procedure. Nulling hwnd_ keeps
    // the object from using a window that no longer exists.
    case WM_NCDESTROY:
      SetWindowUserData(hWnd, nullptr);
      self->hwnd_ = nullptr;
      break;
  }

  return DefWindowProcW(hWnd, message, wParam, lParam);
}

// Turns mouse messages into host mouse events. Positions go through the popup offset while still
// in device pixels and are only then made logical.
void OsrWindowWin::OnMouseEvent(UINT message, WPARAM wParam, LPARAM lParam) {
  // Touch reaches the browser through WM_TOUCH, so the mouse messages Windows synthesizes from it
  // are dropped.
  if (IsMouseEventFromTouch(message)) return;

  CefRefPtr<CefBrowserHost> browser_host;
  if (browser_) browser_host = browser_->GetHost();

  LONG now = 0;
  bool cancel_previous_click = false;

  // Button-ups neither update nor cancel the click sequence. Only presses, moves and leaves are
  // measured against it.
  if (message == WM_LBUTTONDOWN || message == WM_RBUTTONDOWN || message == WM_MBUTTONDOWN ||
      message == WM_MOUSEMOVE || message == WM_MOUSELEAVE) {
    now = GetMessageTime();
    const int x = GET_X_LPARAM(lParam);
    const int y = GET_Y_LPARAM(lParam);
    // Distance is measured from the first click of the sequence against half the system
    // double-click rectangle. With SM_CXDOUBLECLK of 4, a click 2 pixels away still counts, while
    // 3 pixels away cancels. The elapsed time is also compared with the double-click time.
    cancel_previous_click =
        (std::abs(last_click_x_ - x) > (GetSystemMetrics(SM_CXDOUBLECLK) / 2)) ||
        (std::abs(last_click_y_ - y) > (GetSystemMetrics(SM_CYDOUBLECLK) / 2)) ||
        ((now - last_click_time_) > static_cast<double>(GetDoubleClickTime()));
    // A move or leave that cancels wipes the sequence. A cancelling press instead restarts it at
    // count 1 at its own position.
    if (cancel_previous_click && (message == WM_MOUSEMOVE || message == WM_MOUSELEAVE)) {
      last_click_count_ = 0;
      last_click_x_ = 0;
      last_click_y_ = 0;
      last_click_time_ = 0;
    }
  }

  switch (message) {
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    // The press takes the capture, so the matching button-up arrives even outside the window, and
    // takes the focus, so key messages come here.
    case WM_MBUTTONDOWN: {
      ::SetCapture(hwnd_);
      ::SetFocus(hwnd_);
      int x = GET_X_LPARAM(lParam);
      int y = GET_Y_LPARAM(lParam);
      // While turning the page, no click is sent and the click count is left alone.
      if (wParam & MK_SHIFT) {
        // Shift+press turns the page instead of clicking.
        last_mouse_pos_.x = current_mouse_pos_.x = x;
        last_mouse_pos_.y = current_mouse_pos_.y = y;
        mouse_rotation_ = true;
      } else {
        // Each button keeps its own sequence. Left, left, left within the rectangle gives counts
        // 1, 2, 3, while a right press afterwards starts again at 1.
        CefBrowserHost::MouseButtonType button =
            (message == WM_LBUTTONDOWN ? MBT_LEFT
                                       : (message == WM_RBUTTONDOWN ? MBT_RIGHT : MBT_MIDDLE));
        if (!cancel_previous_click && (button == last_click_button_)) {
          ++last_click_count_;
        } else {
          last_click_count_ = 1;
          last_click_x_ = x;
          last_click_y_ = y;
        }
        last_click_time_ = now;
        last_click_button_ = button;

        if (browser_host) {
          CefMouseEvent mouse_event;
          mouse_event.x = x;
          mouse_event.y = y;
          // Remembers, in unshifted device pixels, whether the press landed outside the popup.
          // This decides whether the matching release is dropped.
          last_mouse_down_on_view_ = !IsOverPopupWidget(x, y);
          ApplyPopupOffset(mouse_event.x, mouse_event.y);
          // Example at scale 2: a press at (101, 51) is sent as (50, 25).
          DeviceToLogical(mouse_event, device_scale_factor_);
          mouse_event.modifiers = GetMouseModifiers(wParam);
          browser_host->SendMouseClickEvent(mouse_event, button, false, last_click_count_);
        }
      }
    } break;

    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
    case WM_MBUTTONUP:
      // Releases the capture only when this window holds it, so another window's capture is never
      // dropped.
      if (GetCapture() == hwnd_) ReleaseCapture();
      // Ending a page turn resets the rotation and sends no button-up, matching the press that
      // sent nothing.
      if (mouse_rotation_) {
        mouse_rotation_ = false;
        if (render_handler_) render_handler_->SetRotation(0, 0);
      } else {
        int x = GET_X_LPARAM(lParam);
        int y = GET_Y_LPARAM(lParam);
        CefBrowserHost::MouseButtonType button =
            (message == WM_LBUTTONUP ? MBT_LEFT
                                     : (message == WM_RBUTTONUP ? MBT_RIGHT : MBT_MIDDLE));
        if (browser_host) {
          CefMouseEvent mouse_event;
          mouse_event.x = x;
          mouse_event.y = y;
          // A press that began on the view and is released over a popup with a nonzero offset
          // sends no button-up.
          if (last_mouse_down_on_view_ && IsOverPopupWidget(x, y) &&
              (GetPopupXOffset() || GetPopupYOffset())) {
            break;
          }
          ApplyPopupOffset(mouse_event.x, mouse_event.y);
          DeviceToLogical(mouse_event, device_scale_factor_);
          mouse_event.modifiers = GetMouseModifiers(wParam);
          // The release carries the same count as its press, so the browser sees matching down and
          // up pairs.
          browser_host->SendMouseClickEvent(mouse_event, button, true, last_click_count_);
        }
      }
      break;

    case WM_MOUSEMOVE: {
      int x = GET_X_LPARAM(lParam);
      int y = GET_Y_LPARAM(lParam);
      // The page turns by the movement since the previous move. A press at (100, 100) followed by
      // a move to (120, 110) turns it by (20, 10).
      if (mouse_rotation_) {
        current_mouse_pos_.x = x;
        current_mouse_pos_.y = y;
        if (render_handler_) {
          render_handler_->AdjustRotation(
              static_cast<float>(current_mouse_pos_.x - last_mouse_pos_.x),
              static_cast<float>(current_mouse_pos_.y - last_mouse_pos_.y));
        }
        last_mouse_pos_.x = current_mouse_pos_.x;
        last_mouse_pos_.y = current_mouse_pos_.y;
      } else {
        // Tracking is requested once per entry. WM_MOUSELEAVE clears the flag, so the next move
        // asks again.
        if (!mouse_tracking_) {
          // WM_MOUSELEAVE comes only while asked for.
          TRACKMOUSEEVENT tme = {};
          tme.cbSize = sizeof(TRACKMOUSEEVENT);
          tme.dwFlags = TME_LEAVE;
          tme.hwndTrack = hwnd_;
          TrackMouseEvent(&tme);
          mouse_tracking_ = true;
        }

        if (browser_host) {
          CefMouseEvent mouse_event;
          mouse_event.x = x;
          mouse_event.y = y;
          ApplyPopupOffset(mouse_event.x, mouse_event.y);
          DeviceToLogical(mouse_event, device_scale_factor_);
          mouse_event.modifiers = GetMouseModifiers(wParam);
          browser_host->SendMouseMoveEvent(mouse_event, false);
        }
      }
      break;
    }

    // Cancels tracking and clears the flag, so the next move re-arms it.
    case WM_MOUSELEAVE: {
      if (mouse_tracking_) {
        TRACKMOUSEEVENT tme = {};
        tme.cbSize = sizeof(TRACKMOUSEEVENT);
        tme.dwFlags = TME_LEAVE | TME_CANCEL;
        tme.hwndTrack = hwnd_;
        TrackMouseEvent(&tme);
        mouse_tracking_ = false;
      }

      // No popup offset is applied here. At scale 2, a cursor at client (150, 100) gives a leave
      // event at (75, 50).
      if (browser_host) {
        // WM_MOUSELEAVE carries no position.
        POINT p;
        ::GetCursorPos(&p);
        ::ScreenToClient(hwnd_, &p);

        CefMouseEvent mouse_event;
        mouse_event.x = p.x;
        mouse_event.y = p.y;
        DeviceToLogical(mouse_event, device_scale_factor_);
        mouse_event.modifiers = GetMouseModifiers(wParam);
        browser_host->SendMouseMoveEvent(mouse_event, true);
      }
    } break;

    // The wheel message's position is in screen coordinates. It is sent only when this window is
    // the one under that point, then converted to client pixels.
    case WM_MOUSEWHEEL:
      if (browser_host) {
        POINT screen_point = {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        HWND window_under_point = ::WindowFromPoint(screen_point);
        if (window_under_point != hwnd_) break;

        ScreenToClient(hwnd_, &screen_point);
        int delta = GET_WHEEL_DELTA_WPARAM(wParam);

        CefMouseEvent mouse_event;
        mouse_event.x = screen_point.x;
        mouse_event.y = screen_point.y;
        ApplyPopupOffset(mouse_event.x, mouse_event.y);
        DeviceToLogical(mouse_event, device_scale_factor_);
        // Positive delta scrolls up, one notch being WHEEL_DELTA.
        mouse_event.modifiers = GetMouseModifiers(wParam);
        // Shift turns the wheel sideways.
        if (GetKeyState(VK_SHIFT) < 0)
          browser_host->SendMouseWheelEvent(mouse_event, delta, 0);
        else
          browser_host->SendMouseWheelEvent(mouse_event, 0, delta);
      }
      break;
  }
}

// client_rect_ is refreshed before WasResized, so anything read back during that call sees the new
// size.
void OsrWindowWin::OnSize() {
  ::GetClientRect(hwnd_, &client_rect_);
  if (browser_) browser_->GetHost()->WasResized();
}

void OsrWindowWin::OnFocus(bool setFocus) {
  if (browser_) browser_->GetHost()->SendFocusEvent(setFocus);
}

void OsrWindowWin::OnCaptureLost() {
  // During a page turn, the capture loss is not forwarded, because the browser never saw the press
  // that took the capture.
  if (mouse_rotation_) return;
  if (browser_) browser_->GetHost()->SendCaptureLostEvent();
}

// wParam is passed on as the key or character code, and lParam's raw flags as the native code. For
// example, 0x001E0001 arrives as 1966081.
void OsrWindowWin::OnKeyEvent(UINT message, WPARAM wParam, LPARAM lParam) {
  if (!browser_) return;

  CefKeyEvent event;
  event.windows_key_code = static_cast<int>(wParam);
  event.native_key_code = static_cast<int>(lParam);
  // Only the three SYS messages set the system flag. For example, WM_SYSKEYDOWN with F10 is sent
  // as a raw key-down with the system flag set.
  event.is_system_key = message == WM_SYSCHAR || message == WM_SYSKEYDOWN || message == WM_SYSKEYUP;

  if (message == WM_KEYDOWN || message == WM_SYSKEYDOWN)
    event.type = KEYEVENT_RAWKEYDOWN;
  else if (message == WM_KEYUP || message == WM_SYSKEYUP)
    event.type = KEYEVENT_KEYUP;
  else
    event.type = KEYEVENT_CHAR;
  event.modifiers = GetKeyboardModifiers(wParam, lParam);

  browser_->GetHost()->SendKeyEvent(event);
}

void OsrWindowWin::OnPaint() {
  // The renderer draws; painting here only validates the window.
  PAINTSTRUCT ps;
  // BeginPaint and EndPaint validate the update region. Without them, Windows would keep
  // generating WM_PAINT.
  BeginPaint(hwnd_, &ps);
  EndPaint(hwnd_, &ps);

  // Asks the browser for a fresh frame of the view, which the renderer then draws.
  if (browser_) browser_->GetHost()->Invalidate(PET_VIEW);
}

bool OsrWindowWin::OnEraseBkgnd() {
  // Until a browser draws, the class brush fills the window.
  return (browser_ == nullptr);
}

// Returning false leaves the message, with its touch handle, to the default procedure, and
// OsrWndProc then returns its answer.
bool OsrWindowWin::OnTouchEvent(UINT /*message*/, WPARAM wParam, LPARAM lParam) {
  const UINT num_points = LOWORD(wParam);
  if (num_points > kMaxTouchPoints) return false;

  TOUCHINPUT input[kMaxTouchPoints] = {};
  // Copies exactly num_points records into the fixed buffer. If the read fails, nothing is sent.
  if (!GetTouchInputInfo(reinterpret_cast<HTOUCHINPUT>(lParam), num_points, input,
                         sizeof(TOUCHINPUT))) {
    return false;
  }

  // Carried from record to record within one message, starting at RELEASED, so a record without a
  // state flag takes the type of the record before it.
  cef_touch_event_type_t previous_type = CEF_TET_RELEASED;
  for (UINT i = 0; i < num_points; ++i) {
    // Touch coordinates come in hundredths of a screen pixel.
    POINT point = {TOUCH_COORD_TO_PIXEL(input[i].x), TOUCH_COORD_TO_PIXEL(input[i].y)};

    if (!IsWindows8OrNewer()) {
      // Before Windows 8 touches on the frame arrive here too; they are not
      // the page's.
      LPARAM hit_point = MAKELPARAM(point.x, point.y);
      // The point is still in screen coordinates here, as WM_NCHITTEST expects. The first record
      // outside the client area stops the whole message, and later records are not sent.
      LRESULT hit = SendMessageW(hwnd_, WM_NCHITTEST, 0, hit_point);
      if (hit != HTCLIENT) return false;
    }

    // Client pixels go into TouchEventOf, which makes them logical.
    ScreenToClient(hwnd_, &point);
    const CefTouchEvent touch_event =
        TouchEventOf(input[i], point, device_scale_factor_, previous_type);
    previous_type = touch_event.type;

    if (browser_) browser_->GetHost()->SendTouchEvent(touch_event);
  }
  // The handle is closed only after every record has been sent, and true makes OsrWndProc return
  // 0.
  CloseTouchInputHandle(reinterpret_cast<HTOUCHINPUT>(lParam));
  return true;
}

// Any object other than the client, such as OBJID_WINDOW, returns false without touching the
// browser.
bool OsrWindowWin::OnGetObject(WPARAM wParam, LPARAM lParam, LRESULT* result) {
  // Only the client object; the low 32 bits of lParam carry the id whether
  // it came sign-extended or not.
  if (static_cast<DWORD>(lParam) != static_cast<DWORD>(OBJID_CLIENT)) return false;

  // wParam is handed back unchanged to LresultFromObject, as the requesting client passed it.
  if (accessibility_root_) {
    *result = LresultFromObject(IID_IAccessible, wParam, accessibility_root_);
    return true;
  }
  // Ask the browser for an accessibility tree; it arrives through
  // OnAccessibilityTreeChange.
  if (browser_) browser_->GetHost()->SetAccessibilityState(STATE_ENABLED);
  // Returns false so the default procedure answers until the tree arrives.
  return false;
}

void OsrWindowWin::OnIMESetContext(UINT message, WPARAM wParam, LPARAM lParam) {
  // The page shows the composition itself; the system shows only the
  // candidate window.
  lParam &= ~ISC_SHOWUICOMPOSITIONWINDOW;
  ::DefWindowProcW(hwnd_, message, wParam, lParam);

  // The input method window is created and placed as soon as the context is set, before any
  // composition starts.
  if (ime_handler_) {
    ime_handler_->CreateImeWindow();
    ime_handler_->MoveImeWindow();
  }
}

void OsrWindowWin::OnIMEStartComposition() {
  if (ime_handler_) {
    ime_handler_->CreateImeWindow();
    ime_handler_->MoveImeWindow();
    // Clears the state of any earlier composition before the new one begins.
    ime_handler_->ResetComposition();
  }
}

void OsrWindowWin::OnIMEComposition(UINT /*message*/, WPARAM /*wParam*/, LPARAM lParam) {
  if (!browser_ || !ime_handler_) return;

  CefString result_text;
  // Both ends of the replacement range are UINT32_MAX, the same range used for compositions below.
  // The cursor is 0.
  if (ime_handler_->GetResult(lParam, result_text)) {
    browser_->GetHost()->ImeCommitText(result_text, CefRange(UINT32_MAX, UINT32_MAX), 0);
    ime_handler_->ResetComposition();
    // One message may carry a result and the next composition.
  }

  CefString composition_text;
  std::vector<CefCompositionUnderline> underlines;
  int composition_start = 0;
  // The selection spans the composition from its start. "ab" with start 1 selects [1, 3) and
  // places the candidate window at 0.
  if (ime_handler_->GetComposition(lParam, composition_text, underlines, composition_start)) {
    browser_->GetHost()->ImeSetComposition(
        composition_text, underlines, CefRange(UINT32_MAX, UINT32_MAX),
        CefRange(static_cast<uint32_t>(composition_start),
                 static_cast<uint32_t>(composition_start + composition_text.length())));

    // The candidate window goes to the character before the caret; -1
    // (caret at the start) places it at the range's first character.
    ime_handler_->UpdateCaretPosition(composition_start - 1);
  } else {
    // No composition text left, for example after a commit emptied it, cancels the composition. A
    // commit is therefore followed by ImeCancelComposition in the same message.
    OnIMECancelCompositionEvent();
  }
}

void OsrWindowWin::OnIMECancelCompositionEvent() {
  // Without both a browser and an input method handler, nothing is cancelled, reset or destroyed.
  if (browser_ && ime_handler_) {
    browser_->GetHost()->ImeCancelComposition();
    ime_handler_->ResetComposition();
    ime_handler_->DestroyImeWindow();
  }
}

// The hit test uses the unshifted point. The offset is added only over the popup, and is 0 without
// a render handler.
void OsrWindowWin::ApplyPopupOffset(int& x, int& y) const {
  if (IsOverPopupWidget(x, y)) {
    x += GetPopupXOffset();
    y += GetPopupYOffset();
  }
}

bool OsrWindowWin::IsOverPopupWidget(int x, int y) const {
  return render_handler_ && render_handler_->IsOverPopup(x, y);
}

int OsrWindowWin::GetPopupXOffset() const {
  return render_handler_ ? render_handler_->GetPopupOffsetX() : 0;
}

int OsrWindowWin::GetPopupYOffset() const {
  return render_handler_ ? render_handler_->GetPopupOffsetY() : 0;
}

}  // namespace client
