/*
 * Tests a second start: CommandLineDocumentPath makes one absolute path from a command line, and
 * HandOffToRunningInstance returns 0 when it finds no main window and 1 once it reaches one.
 * RunningInstanceWindow plays that window and records each WM_COPYDATA it gets; kFirstInstance is
 * computed at static start-up, before any such window exists.
 */
#include "CEF_Container/browser/single_instance.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <atomic>
#include <string>
#include <thread>

#include "CEF_Container/shared/browser/util_win.h"
#include "platform/encoding_utilities.h"
#include "resources/resource_ids.h"

namespace vexatimeline {
namespace {

// A window of the main window class, as a running instance shows, that
// records the hand-over message.
class RunningInstanceWindow {
 public:
  RunningInstanceWindow() {
    const std::wstring window_class = client::LoadStringResource(IDS_VX_WINDOW_CLASS);
    WNDCLASSEXW wc = {};
    wc.cbSize = sizeof(wc);
    wc.lpfnWndProc = &RunningInstanceWindow::WindowProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = window_class.c_str();
    RegisterClassExW(&wc);
    hwnd_ = CreateWindowExW(0, window_class.c_str(), L"Vexa Timeline", WS_OVERLAPPEDWINDOW, 0, 0,
                            300, 200, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    // The pointer is stored only after CreateWindowExW returns, so the messages sent during
    // creation find no user data, which WindowProc checks for.
    SetWindowLongPtrW(hwnd_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  }
  ~RunningInstanceWindow() { DestroyWindow(hwnd_); }

  HWND hwnd() const { return hwnd_; }
  int copies = 0;
  DWORD size = 0;
  std::string bytes;

 private:
  static LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
    auto* self = reinterpret_cast<RunningInstanceWindow*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (message == WM_COPYDATA && self) {
      const auto* data = reinterpret_cast<const COPYDATASTRUCT*>(lparam);
      ++self->copies;
      self->size = data->cbData;
      // The payload is copied because lpData is valid only while the message is being handled.
      self->bytes.assign(static_cast<const char*>(data->lpData), data->cbData);
      return TRUE;
    }
    return DefWindowProcW(hwnd, message, wparam, lparam);
  }

  HWND hwnd_ = nullptr;
};

// This process is the first instance for all its tests.
const bool kFirstInstance = HandOffToRunningInstance(L"") == 0;

std::string CurrentFolder() {
  wchar_t folder[MAX_PATH] = {};
  GetCurrentDirectoryW(MAX_PATH, folder);
  return WideToUtf8(folder);
}

TEST(SingleInstanceTest, CommandLineDocumentPathIsOneAbsolutePathWithoutQuotes) {
  const std::string here = CurrentFolder();
  // A folder such as a drive root already ends in a backslash, so one is added only when it is
  // missing.
  const std::string base = here.back() == '\\' ? here : here + "\\";
  struct Case {
    const wchar_t* command_line;
    std::string expected;
  };
  // Quotes are dropped and the rest is kept as a single path: the last case, two quoted paths,
  // gives one path with a space between them.
  const Case cases[] = {
      {L"", ""},
      {L"  \"\" ", ""},
      {L"\"C:\\a b\\x.vexa\"", "C:\\a b\\x.vexa"},
      {L"C:/t/./a.vexa", "C:\\t\\a.vexa"},
      {L"docs\\plan.vexa", base + "docs\\plan.vexa"},
      {L"\"C:\\one.vexa\" \"C:\\two.vexa\"", "C:\\one.vexa C:\\two.vexa"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.expected, CommandLineDocumentPath(c.command_line)) << WideToUtf8(c.command_line);
  }
}

TEST(SingleInstanceTest, SecondStartHandsItsPathOverOrBringsTheWindowBack) {
  ASSERT_TRUE(kFirstInstance);

  RunningInstanceWindow window;
  ASSERT_EQ(1, HandOffToRunningInstance(L"\"relative\\plan.vexa\""));
  EXPECT_EQ(1, window.copies);
  const std::string expected = CommandLineDocumentPath(L"relative\\plan.vexa");
  // The sent size counts a terminating NUL after the path's bytes.
  EXPECT_EQ(expected.size() + 1, window.size);
  EXPECT_EQ(expected + std::string(1, '\0'), window.bytes);

  ShowWindow(window.hwnd(), SW_SHOWMINIMIZED);
  ASSERT_TRUE(IsIconic(window.hwnd()));
  // An empty command line sends no data: the minimized window is restored and copies stays at 1.
  EXPECT_EQ(1, HandOffToRunningInstance(L""));
  EXPECT_FALSE(IsIconic(window.hwnd()));
  EXPECT_EQ(1, window.copies);
}

TEST(SingleInstanceTest, HandOverWaitsForTheFirstInstancesWindow) {
  ASSERT_TRUE(kFirstInstance);
  std::atomic<int> copies(0);
  std::atomic<bool> stop(false);
  // The first instance's window appears only after a while, as after its
  // start-up question has been answered.
  std::thread first_instance([&] {
    Sleep(500);
    RunningInstanceWindow window;
    MSG msg;
    while (!stop) {
      while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
      copies = window.copies;
      MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
    }
  });
  // The window does not exist yet, but 1 is still expected, so the hand-over must keep looking for
  // longer than the 500 ms delay.
  EXPECT_EQ(1, HandOffToRunningInstance(L"C:\\late.vexa"));
  const DWORD start = GetTickCount();
  while (copies == 0 && GetTickCount() - start < 5000) Sleep(10);
  stop = true;
  first_instance.join();
  EXPECT_EQ(1, copies.load());
}

}  // namespace
}  // namespace vexatimeline
