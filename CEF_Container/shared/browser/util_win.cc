/*
 * Win32 helpers for the browser shell: a microsecond clock from the performance counter, storing a
 * pointer in a window's user data, loading string-table entries, and turning mouse and key
 * messages into CEF event flags. The two modifier functions read the calling thread's keyboard
 * state through GetKeyState, so they report the keys as they stood for the thread's current
 * message, not the live hardware. g_frequency is the only shared state, and the first clock call
 * fills it.
 */
#include "CEF_Container/shared/browser/util_win.h"

#include "include/base/cef_logging.h"
#include "include/internal/cef_types.h"

namespace client {

namespace {

// Ticks per second of the performance counter; zero until the first GetTimeNowMicroseconds call.
LARGE_INTEGER g_frequency;

bool IsKeyDown(int key) {
  // GetKeyState sets the high bit of its result while the key is held down.
  return (GetKeyState(key) & 0x8000) != 0;
}

bool IsKeyToggled(int key) {
  // The low bit flips on each press, so it is set while Num Lock or Caps Lock is on.
  return (GetKeyState(key) & 0x0001) != 0;
}

// IS_LEFT or IS_RIGHT for a modifier key, from which of its two keys is down.
int Side(int left_key, int right_key) {
  // Left is checked first, so with both keys down the result is IS_LEFT, and with neither it is 0.
  if (IsKeyDown(left_key))
    return EVENTFLAG_IS_LEFT;
  if (IsKeyDown(right_key))
    return EVENTFLAG_IS_RIGHT;
  return 0;
}

}  // namespace

uint64_t GetTimeNowMicroseconds() {
  // Every thread that races here stores the same value.
  if (g_frequency.QuadPart == 0)
    QueryPerformanceFrequency(&g_frequency);
  LARGE_INTEGER counter;
  QueryPerformanceCounter(&counter);
  // Ticks divided by ticks per second give seconds, and multiplying by a million gives
  // microseconds. For example, 30,000,000 ticks at 10,000,000 per second gives 3,000,000. Dividing
  // in double first keeps counter times a million from overflowing a 64-bit integer.
  return static_cast<uint64_t>(static_cast<double>(counter.QuadPart) /
                               static_cast<double>(g_frequency.QuadPart) * 1000000.0);
}

void SetWindowUserData(HWND hwnd, void* ptr) {
  // A previous value of 0 is indistinguishable from failure unless the last
  // error is cleared first.
  SetLastError(ERROR_SUCCESS);
  LONG_PTR result = SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(ptr));
  // Ends the process when the store failed, for example on a handle that names no window.
  CHECK(result != 0 || GetLastError() == ERROR_SUCCESS);
}

std::wstring LoadStringResource(int id) {
  wchar_t buffer[100] = {};
  // LoadStringW writes at most 99 characters plus the terminator. The zero-filled buffer makes the
  // result empty when the id has no entry.
  LoadStringW(GetModuleHandleW(nullptr), id, buffer, 100);
  return std::wstring(buffer);
}

// Control, Shift and the buttons come from wParam, as the message recorded them. Alt has no MK_
// flag, so it is read from the key state instead.
int GetMouseModifiers(WPARAM wparam) {
  int modifiers = 0;
  if (wparam & MK_CONTROL)
    modifiers |= EVENTFLAG_CONTROL_DOWN;
  if (wparam & MK_SHIFT)
    modifiers |= EVENTFLAG_SHIFT_DOWN;
  if (IsKeyDown(VK_MENU))
    modifiers |= EVENTFLAG_ALT_DOWN;
  if (wparam & MK_LBUTTON)
    modifiers |= EVENTFLAG_LEFT_MOUSE_BUTTON;
  if (wparam & MK_MBUTTON)
    modifiers |= EVENTFLAG_MIDDLE_MOUSE_BUTTON;
  if (wparam & MK_RBUTTON)
    modifiers |= EVENTFLAG_RIGHT_MOUSE_BUTTON;
  if (IsKeyToggled(VK_NUMLOCK))
    modifiers |= EVENTFLAG_NUM_LOCK_ON;
  if (IsKeyToggled(VK_CAPITAL))
    modifiers |= EVENTFLAG_CAPS_LOCK_ON;
  return modifiers;
}

int GetKeyboardModifiers(WPARAM wparam, LPARAM lparam) {
  int modifiers = 0;
  if (IsKeyDown(VK_SHIFT))
    modifiers |= EVENTFLAG_SHIFT_DOWN;
  if (IsKeyDown(VK_CONTROL))
    modifiers |= EVENTFLAG_CONTROL_DOWN;
  if (IsKeyDown(VK_MENU))
    modifiers |= EVENTFLAG_ALT_DOWN;
  if (IsKeyToggled(VK_NUMLOCK))
    modifiers |= EVENTFLAG_NUM_LOCK_ON;
  if (IsKeyToggled(VK_CAPITAL))
    modifiers |= EVENTFLAG_CAPS_LOCK_ON;

  // Bit 24 of lParam is the extended-key flag. For example, Enter on the numeric keypad sets it,
  // and the main Enter key does not.
  const bool extended = (lparam & (1 << 24)) != 0;
  switch (wparam) {
    case VK_RETURN:
      if (extended)
        modifiers |= EVENTFLAG_IS_KEY_PAD;
      break;
    case VK_INSERT:
    case VK_DELETE:
    case VK_HOME:
    case VK_END:
    case VK_PRIOR:
    case VK_NEXT:
    case VK_UP:
    case VK_DOWN:
    case VK_LEFT:
    case VK_RIGHT:
      // The same keys on the keypad arrive without the extended bit.
      if (!extended)
        modifiers |= EVENTFLAG_IS_KEY_PAD;
      break;
    // Only the keypad produces these codes, so no bit needs checking.
    case VK_NUMLOCK:
    case VK_NUMPAD0:
    case VK_NUMPAD1:
    case VK_NUMPAD2:
    case VK_NUMPAD3:
    case VK_NUMPAD4:
    case VK_NUMPAD5:
    case VK_NUMPAD6:
    case VK_NUMPAD7:
    case VK_NUMPAD8:
    case VK_NUMPAD9:
    case VK_DIVIDE:
    case VK_MULTIPLY:
    case VK_SUBTRACT:
    case VK_ADD:
    case VK_DECIMAL:
    case VK_CLEAR:
      modifiers |= EVENTFLAG_IS_KEY_PAD;
      break;
    case VK_SHIFT:
      // The generic code names neither side, so the state of the side-specific keys decides.
      modifiers |= Side(VK_LSHIFT, VK_RSHIFT);
      break;
    case VK_CONTROL:
      modifiers |= Side(VK_LCONTROL, VK_RCONTROL);
      break;
    case VK_MENU:
      modifiers |= Side(VK_LMENU, VK_RMENU);
      break;
    // Each Windows key has its own code, so its side follows directly.
    case VK_LWIN:
      modifiers |= EVENTFLAG_IS_LEFT;
      break;
    case VK_RWIN:
      modifiers |= EVENTFLAG_IS_RIGHT;
      break;
  }
  // Any other key, such as 'A', gets only the held modifiers and lock states.
  return modifiers;
}

}  // namespace client
