// Small Win32 helpers of the browser shell.

#ifndef CEF_CONTAINER_SHARED_BROWSER_UTIL_WIN_H_
#define CEF_CONTAINER_SHARED_BROWSER_UTIL_WIN_H_

#include <windows.h>

#include <string>

#include "include/internal/cef_types.h"

namespace client {

// The performance counter's time in microseconds. Any thread.
uint64_t GetTimeNowMicroseconds();

// Stores `ptr` as the window's GWLP_USERDATA (null clears it); callers read
// it back with GetWindowLongPtrW. A failure ends the process.
void SetWindowUserData(HWND hwnd, void* ptr);

// A string-table entry of the program's own module: at most 99 characters,
// empty when there is no such entry.
std::wstring LoadStringResource(int id);

// CEF event flags for the keys and buttons a mouse message's wParam names,
// with Alt, Num Lock and Caps Lock from the thread's keyboard state.
int GetMouseModifiers(WPARAM wparam);

// CEF event flags of a key message: the modifier keys held, and where the
// key `wparam` lies (keypad, left or right) as its virtual-key code and the
// extended-key bit (24) of `lparam` tell.
int GetKeyboardModifiers(WPARAM wparam, LPARAM lparam);

}  // namespace client

#endif  // CEF_CONTAINER_SHARED_BROWSER_UTIL_WIN_H_
