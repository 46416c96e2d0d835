/*
 * Tests the Win32 helpers against a keyboard state the test sets itself, a real message-only
 * window and the test binary's own string table. KeyboardState replaces the thread's key state for
 * one case and restores the old state when it goes out of scope, so cases do not leak into each
 * other. The string test depends on entries 103, 109 and 200 being present and 4321 being absent.
 * The clock test checks against GetTickCount64, with slack for its coarse steps.
 */
#include "CEF_Container/shared/browser/util_win.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace client {
namespace {

// Sets this thread's keyboard state: `down` keys pressed, `toggled` keys on.
class KeyboardState {
 public:
  // Starts from every key up, so only the listed keys count. Virtual-key codes index the 256-entry
  // table directly.
  KeyboardState(std::vector<int> down, std::vector<int> toggled) {
    GetKeyboardState(saved_);
    BYTE state[256] = {};
    // 0x80 is the down bit and 0x01 the toggle bit. The down bit shows as 0x8000 in GetKeyState's
    // result, which is what IsKeyDown tests.
    for (int key : down) state[key] |= 0x80;
    for (int key : toggled) state[key] |= 0x01;
    SetKeyboardState(state);
  }
  // Restores the state the constructor saved.
  ~KeyboardState() { SetKeyboardState(saved_); }

 private:
  // The thread's keyboard state from before this object changed it.
  BYTE saved_[256];
};

// The first case writes its flags as raw numbers, 1 + 4 + 16, so the test also pins the numeric
// values CEF gives Caps Lock, Control and the left button.
TEST(UtilWinTest, MouseModifiers) {
  struct Case {
    WPARAM wparam;
    std::vector<int> down, toggled;
    int expected;
  } cases[] = {
      {MK_LBUTTON | MK_CONTROL, {}, {VK_CAPITAL}, 1 + 4 + 16},
      {0, {}, {}, 0},
      {MK_SHIFT | MK_MBUTTON | MK_RBUTTON, {VK_MENU}, {VK_NUMLOCK},
       EVENTFLAG_SHIFT_DOWN | EVENTFLAG_MIDDLE_MOUSE_BUTTON | EVENTFLAG_RIGHT_MOUSE_BUTTON |
           EVENTFLAG_ALT_DOWN | EVENTFLAG_NUM_LOCK_ON},
      // Held lock keys that are not toggled on do not count.
      {0, {VK_CAPITAL, VK_NUMLOCK}, {}, 0},
  };
  for (const Case& c : cases) {
    // The object lives for one iteration, so each case's keys are restored before the next case
    // sets its own.
    KeyboardState state(c.down, c.toggled);
    EXPECT_EQ(c.expected, GetMouseModifiers(c.wparam)) << c.wparam;
  }
}

// Cases try keys with the extended bit both on and off. With both Shift keys down the left side
// wins. VK_SEPARATOR is outside the keypad list, so it gets no keypad flag.
TEST(UtilWinTest, KeyboardModifiers) {
  // The extended-key bit that GetKeyboardModifiers tests.
  const LPARAM kExtended = 1 << 24;
  struct Case {
    WPARAM key;
    LPARAM lparam;
    std::vector<int> down, toggled;
    int expected;
  } cases[] = {
      {VK_RETURN, kExtended, {}, {}, EVENTFLAG_IS_KEY_PAD},
      {VK_RETURN, 0, {}, {}, 0},
      {VK_HOME, kExtended, {}, {}, 0},
      {VK_HOME, 0, {}, {}, EVENTFLAG_IS_KEY_PAD},
      {VK_NUMPAD7, kExtended, {}, {}, EVENTFLAG_IS_KEY_PAD},
      {VK_CLEAR, 0, {}, {}, EVENTFLAG_IS_KEY_PAD},
      {VK_SEPARATOR, 0, {}, {}, 0},
      {'A', 0, {}, {}, 0},
      {VK_SHIFT, 0, {VK_SHIFT, VK_RSHIFT}, {}, EVENTFLAG_SHIFT_DOWN | EVENTFLAG_IS_RIGHT},
      {VK_SHIFT, 0, {VK_SHIFT, VK_LSHIFT, VK_RSHIFT}, {}, EVENTFLAG_SHIFT_DOWN | EVENTFLAG_IS_LEFT},
      {VK_CONTROL, 0, {VK_CONTROL, VK_RCONTROL}, {},
       EVENTFLAG_CONTROL_DOWN | EVENTFLAG_IS_RIGHT},
      {VK_MENU, 0, {VK_MENU, VK_LMENU}, {}, EVENTFLAG_ALT_DOWN | EVENTFLAG_IS_LEFT},
      {VK_LWIN, 0, {}, {}, EVENTFLAG_IS_LEFT},
      {VK_RWIN, 0, {}, {}, EVENTFLAG_IS_RIGHT},
      {'A', 0, {VK_SHIFT, VK_CONTROL}, {VK_NUMLOCK, VK_CAPITAL},
       EVENTFLAG_SHIFT_DOWN | EVENTFLAG_CONTROL_DOWN | EVENTFLAG_NUM_LOCK_ON |
           EVENTFLAG_CAPS_LOCK_ON},
  };
  for (const Case& c : cases) {
    KeyboardState state(c.down, c.toggled);
    EXPECT_EQ(c.expected, GetKeyboardModifiers(c.key, c.lparam))
        << "key " << c.key << " lparam " << c.lparam;
  }
}

TEST(UtilWinTest, LoadStringResource) {
  // Requires these entries in the test binary's string table.
  EXPECT_EQ(L"Vexa Timeline", LoadStringResource(103));
  EXPECT_EQ(L"VEXATIMELINE3", LoadStringResource(109));
  EXPECT_EQ(L"", LoadStringResource(4321));
  // Entry 200 is longer than the buffer, so it comes back cut to 99 characters.
  const std::wstring cut = LoadStringResource(200);
  EXPECT_EQ(99u, cut.size());
  EXPECT_EQ(0u, cut.find(L"A string that is longer"));
}

TEST(UtilWinTest, WindowUserDataRoundTrips) {
  // HWND_MESSAGE makes a message-only window, which is never shown.
  HWND hwnd = CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                              GetModuleHandleW(nullptr), nullptr);
  ASSERT_NE(nullptr, hwnd);
  int value = 0;
  // The first store replaces 0, which must not read as a failure.
  SetWindowUserData(hwnd, &value);
  EXPECT_EQ(&value, reinterpret_cast<int*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA)));
  SetWindowUserData(hwnd, nullptr);
  // The previous value was non-zero, so clearing it cannot be mistaken for a failure.
  EXPECT_EQ(0, GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  DestroyWindow(hwnd);
}

TEST(UtilWinTest, WindowUserDataOnAMissingWindowEndsTheProcess) {
  // The test relies on no window having this handle. SetWindowLongPtrW then returns 0 with a last
  // error set, and the CHECK ends the death test's child process.
  EXPECT_DEATH(SetWindowUserData(reinterpret_cast<HWND>(0x1234), nullptr),
               "Check failed: result != 0 \\|\\| GetLastError\\(\\) == ERROR_SUCCESS. ");
}

TEST(UtilWinTest, TimeMovesOnInMicroseconds) {
  const uint64_t start = GetTimeNowMicroseconds();
  const ULONGLONG start_ticks = GetTickCount64();
  // Wait on nothing for 50 ms.
  WaitForSingleObject(GetCurrentProcess(), 50);
  const uint64_t elapsed = GetTimeNowMicroseconds() - start;
  const ULONGLONG elapsed_ticks = GetTickCount64() - start_ticks;
  // At least 40 ms, which leaves room for a wait that ends slightly early.
  EXPECT_GE(elapsed, 40000u);
  // At most the tick count's elapsed time plus 50 ms, since GetTickCount64 moves in coarse steps.
  EXPECT_LE(elapsed, (elapsed_ticks + 50) * 1000);
}

}  // namespace
}  // namespace client
