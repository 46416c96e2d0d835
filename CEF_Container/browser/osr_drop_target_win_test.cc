/*
 * Checks DropTargetWin both by calling its drop-target methods directly and through real OLE drag
 * loops run by StartDragging. RecordingDragEvents logs each callback as a line of kind, client
 * position, modifiers and allowed operations, and answers with a set operation; Kinds reduces that
 * log to the sequence of call kinds. Direct calls use a hidden window. OleDragTest registers the
 * target on a visible topmost window, places the system cursor over it, and in TearDown revokes
 * the target before releasing it. The last test presses and moves the real mouse with SendInput
 * from a second thread while the modal loop runs on the test thread.
 */
#include "CEF_Container/browser/osr_drop_target_win.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "CEF_Container/browser/osr_drag_data_win.h"
#include "standins/cef/testing/cef_test_runtime.h"
#include "standins/cef/testing/drag_data_test_hooks.h"

namespace client {
namespace {

// Initialized during static initialization, so the runtime is installed before any test runs.
const bool kRuntime = [] {
  cefstandin::InstallCefTestRuntime(nullptr);
  return true;
}();

// Records what the drop target reports and answers with a set operation.
class RecordingDragEvents : public OsrDragEvents {
 public:
  CefBrowserHost::DragOperationsMask OnDragEnter(
      CefRefPtr<CefDragData> drag_data, CefMouseEvent ev,
      CefBrowserHost::DragOperationsMask effect) override {
    entered_data = drag_data;
    entered = true;
    Record("enter", ev, effect);
    return answer;
  }
  CefBrowserHost::DragOperationsMask OnDragOver(
      CefMouseEvent ev, CefBrowserHost::DragOperationsMask effect) override {
    Record("over", ev, effect);
    ++overs;
    return answer;
  }
  void OnDragLeave() override { calls.push_back("leave"); }
  CefBrowserHost::DragOperationsMask OnDrop(CefMouseEvent ev,
                                            CefBrowserHost::DragOperationsMask effect) override {
    Record("drop", ev, effect);
    return answer;
  }

  // The calls without their positions and modifiers, repeated overs as one.
  std::vector<std::string> Kinds() const {
    std::vector<std::string> kinds;
    for (const std::string& call : calls) {
      const std::string kind = call.substr(0, call.find(' '));
      // Only an "over" right after another "over" is dropped: enter, over, over, drop becomes
      // enter, over, drop.
      if (kinds.empty() || kinds.back() != kind || kind != "over") kinds.push_back(kind);
    }
    return kinds;
  }

  CefBrowserHost::DragOperationsMask answer = DRAG_OPERATION_COPY;
  CefRefPtr<CefDragData> entered_data;
  std::vector<std::string> calls;
  // For a thread that follows the drag.
  std::atomic<bool> entered{false};
  std::atomic<int> overs{0};

 private:
  void Record(const char* kind, const CefMouseEvent& ev, int effect) {
    std::ostringstream line;
    line << kind << " " << ev.x << "," << ev.y << " modifiers=" << ev.modifiers
         << " allowed=" << effect;
    calls.push_back(line.str());
  }
};

// A plain top-level window (a static control would let hit tests, and so
// drags, pass through it).
class Window {
 public:
  Window(int x, int y, bool visible) {
    // Registered once per process, when the first window is made.
    static const ATOM window_class = [] {
      WNDCLASSEXW wc = {};
      wc.cbSize = sizeof(wc);
      wc.lpfnWndProc = DefWindowProcW;
      wc.hInstance = GetModuleHandleW(nullptr);
      wc.lpszClassName = L"DropTargetTestWindow";
      return RegisterClassExW(&wc);
    }();
    // Topmost so that this window is the one under the pointer when OLE hit-tests; 200 by 150 at
    // (x, y).
    hwnd_ = CreateWindowExW(WS_EX_TOPMOST, MAKEINTATOM(window_class), L"drop target test",
                            WS_POPUP | (visible ? WS_VISIBLE : 0), x, y, 200, 150, nullptr,
                            nullptr, nullptr, nullptr);
  }
  ~Window() { DestroyWindow(hwnd_); }
  HWND hwnd() const { return hwnd_; }

 private:
  HWND hwnd_;
};

// Returns the data object with a reference the caller releases.
IDataObject* ExportedText(const char* text) {
  CefRefPtr<CefDragData> drag_data = CefDragData::Create();
  drag_data->SetFragmentText(text);
  IDataObject* object = nullptr;
  ExportDragData(drag_data, &object);
  return object;
}

TEST(DropTargetWinTest, WithoutCallbackEveryCallFails) {
  Window window(100, 100, false);
  DropTargetWin* target = DropTargetWin::Create(nullptr, window.hwnd());
  IDataObject* object = ExportedText("x");
  DWORD effect = DROPEFFECT_COPY;
  EXPECT_EQ(target->DragEnter(object, 0, {110, 110}, &effect), E_UNEXPECTED);
  EXPECT_EQ(target->DragOver(0, {110, 110}, &effect), E_UNEXPECTED);
  EXPECT_EQ(target->DragLeave(), E_UNEXPECTED);
  EXPECT_EQ(target->Drop(object, 0, {110, 110}, &effect), E_UNEXPECTED);
  // Each call returns before writing *effect, so effect keeps the value it was given.
  EXPECT_EQ(effect, static_cast<DWORD>(DROPEFFECT_COPY));
  object->Release();
  EXPECT_EQ(target->Release(), 0u);
}

TEST(DropTargetWinTest, DragEventsInClientPixelsWithModifiersAndOperations) {
  Window window(100, 100, false);
  RecordingDragEvents events;
  events.answer = DRAG_OPERATION_MOVE;
  DropTargetWin* target = DropTargetWin::Create(&events, window.hwnd());
  IDataObject* object = ExportedText("dragged text");

  // Copy plus move in OLE's flags arrive as allowed=17 (CEF's copy 1 plus move 16), and the answer
  // MOVE comes back as DROPEFFECT_MOVE.
  DWORD effect = DROPEFFECT_COPY | DROPEFFECT_MOVE;
  ASSERT_EQ(target->DragEnter(object, MK_SHIFT | MK_LBUTTON, {110, 120}, &effect), S_OK);
  EXPECT_EQ(effect, static_cast<DWORD>(DROPEFFECT_MOVE));
  ASSERT_TRUE(events.entered_data);
  EXPECT_EQ(events.entered_data->GetFragmentText().ToString(), "dragged text");

  effect = DROPEFFECT_LINK;
  events.answer = DRAG_OPERATION_LINK;
  // (99,100) on a window at (100,100) gives client (-1,0): positions outside the client area are
  // passed on unclamped.
  ASSERT_EQ(target->DragOver(MK_CONTROL | MK_RBUTTON, {99, 100}, &effect), S_OK);
  EXPECT_EQ(effect, static_cast<DWORD>(DROPEFFECT_LINK));
  ASSERT_EQ(target->DragLeave(), S_OK);
  effect = DROPEFFECT_COPY;
  events.answer = DRAG_OPERATION_NONE;
  // A null data object is accepted, since Drop uses the data from DragEnter; the answer NONE gives
  // DROPEFFECT_NONE.
  ASSERT_EQ(target->Drop(nullptr, 0, {300, 250}, &effect), S_OK);
  EXPECT_EQ(effect, static_cast<DWORD>(DROPEFFECT_NONE));

  // Shift 2, left button 16; control 4, right button 64.
  EXPECT_EQ(events.calls, (std::vector<std::string>{"enter 10,20 modifiers=18 allowed=17",
                                                   "over -1,0 modifiers=68 allowed=2", "leave",
                                                   "drop 200,150 modifiers=0 allowed=1"}));
  object->Release();
  target->Release();
}

// Drag data as a page's drag hands it over: text, link metadata no import
// could give back, and a file to drag out.
CefRefPtr<CefDragData> PageDragData() {
  CefRefPtr<CefDragData> drag_data = CefDragData::Create();
  drag_data->SetFragmentText("page text");
  drag_data->SetLinkMetadata("only in the page's own data");
  cefstandin::SetDragFileContents(drag_data, "notes.txt", "file contents");
  cefstandin::MakeDragDataReadOnly(drag_data);
  return drag_data;
}

// Real OLE drags over a visible window that the pointer is moved to; the
// tests hold the "screen" resource lock.
class OleDragTest : public ::testing::Test {
 protected:
  void SetUp() override {
    target_ = DropTargetWin::Create(&events_, window_.hwnd());
    ASSERT_EQ(RegisterDragDrop(window_.hwnd(), target_), S_OK);
    // (500,400) is client (100,100) of the window at (400,300), the position the first enter
    // expects.
    ASSERT_TRUE(SetCursorPos(500, 400));
    // The condition never holds, so the call only returns once its limit of 50 is reached.
    cefstandin::RunUntil([] { return false; }, 50);
  }
  void TearDown() override {
    RevokeDragDrop(window_.hwnd());
    target_->Release();
  }

  Window window_{400, 300, true};
  RecordingDragEvents events_;
  DropTargetWin* target_ = nullptr;
};

TEST_F(OleDragTest, OwnDragDropsOnItsWindowWithTheCurrentDragData) {
  CefRefPtr<CefDragData> drag_data = PageDragData();
  // No button is held, so the drop source drops at once where the cursor is, after OLE has
  // reported the enter.
  const CefBrowserHost::DragOperationsMask performed = target_->StartDragging(
      nullptr, drag_data,
      static_cast<CefBrowserHost::DragOperationsMask>(DRAG_OPERATION_COPY | DRAG_OPERATION_MOVE));
  EXPECT_EQ(performed, DRAG_OPERATION_COPY);
  ASSERT_FALSE(events_.calls.empty());
  EXPECT_EQ(events_.calls.front(), "enter 100,100 modifiers=0 allowed=17");
  EXPECT_EQ(events_.Kinds().back(), "drop");
  ASSERT_TRUE(events_.entered_data);
  // The target saw a clone of the page's data, with the same text and link metadata but no file
  // contents, while the original keeps its 13 bytes.
  EXPECT_NE(events_.entered_data.get(), drag_data.get());
  EXPECT_EQ(events_.entered_data->GetLinkMetadata().ToString(), "only in the page's own data");
  EXPECT_EQ(events_.entered_data->GetFragmentText().ToString(), "page text");
  EXPECT_EQ(events_.entered_data->GetFileContents(nullptr), 0u);
  EXPECT_EQ(drag_data->GetFileContents(nullptr), 13u);

  // Later drags over the window read their data from OLE again.
  IDataObject* object = ExportedText("other program's text");
  DWORD effect = DROPEFFECT_COPY;
  ASSERT_EQ(target_->DragEnter(object, 0, {500, 400}, &effect), S_OK);
  EXPECT_EQ(events_.entered_data->GetFragmentText().ToString(), "other program's text");
  EXPECT_TRUE(events_.entered_data->GetLinkMetadata().empty());
  object->Release();
}

TEST_F(OleDragTest, RefusedDropPerformsNothing) {
  events_.answer = DRAG_OPERATION_NONE;
  // With the answer NONE the target refuses, so whatever OLE then returns, StartDragging reports
  // none.
  EXPECT_EQ(target_->StartDragging(nullptr, PageDragData(), DRAG_OPERATION_COPY),
            DRAG_OPERATION_NONE);
  ASSERT_FALSE(events_.calls.empty());
  EXPECT_EQ(events_.Kinds().front(), "enter");
}

void SendMouse(DWORD flags, int x = 0, int y = 0) {
  INPUT input = {};
  input.type = INPUT_MOUSE;
  input.mi.dwFlags = flags;
  if (flags & MOUSEEVENTF_ABSOLUTE) {
    // Absolute input is scaled to 0..65535 across the screen; on a 1920-pixel-wide screen, x=520
    // gives 520*65535/1919 = 17758.
    input.mi.dx = x * 65535 / (GetSystemMetrics(SM_CXSCREEN) - 1);
    input.mi.dy = y * 65535 / (GetSystemMetrics(SM_CYSCREEN) - 1);
  }
  SendInput(1, &input, sizeof(input));
}

bool WaitFor(const std::function<bool()>& done) {
  // Gives up after ten seconds and returns false; the mover ignores the result and goes on with
  // its next step.
  const ULONGLONG deadline = GetTickCount64() + 10000;
  while (!done()) {
    if (GetTickCount64() > deadline) return false;
    std::this_thread::yield();
  }
  return true;
}

TEST_F(OleDragTest, HeldButtonGivesEnterOversAndDrop) {
  // Holding the left button keeps QueryContinueDrag returning S_OK, so the drag loop lasts until
  // the mover lets go.
  SendMouse(MOUSEEVENTF_LEFTDOWN);
  // Waits until the system reports the button down, so that it is already held when the loop
  // starts.
  cefstandin::RunUntil([] { return (GetAsyncKeyState(VK_LBUTTON) & 0x8000) != 0; }, 2000);

  // Moves the pointer across the window while the drag loop runs, then
  // lets go once the target has seen the pointer move over it.
  std::thread mover([this] {
    WaitFor([this] { return events_.entered.load(); });
    // Each wait compares against this count, so every move is seen as at least one more over
    // before the next step.
    const int overs = events_.overs;
    SendMouse(MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE, 520, 410);
    WaitFor([this, overs] { return events_.overs > overs; });
    SendMouse(MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE, 540, 420);
    WaitFor([this, overs] { return events_.overs > overs + 1; });
    SendMouse(MOUSEEVENTF_LEFTUP);
  });
  const CefBrowserHost::DragOperationsMask performed =
      target_->StartDragging(nullptr, PageDragData(), DRAG_OPERATION_EVERY);
  mover.join();
  EXPECT_EQ(performed, DRAG_OPERATION_COPY);
  EXPECT_EQ(events_.Kinds(), (std::vector<std::string>{"enter", "over", "drop"}));
  // Kinds folds the overs into one entry, so their count is checked here; the two waited-for moves
  // give at least two.
  EXPECT_GE(events_.overs, 2);
}

}  // namespace
}  // namespace client
