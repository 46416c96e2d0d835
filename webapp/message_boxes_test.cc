/*
 * Tests the four message boxes in two ways. ScriptedMessageBoxes answers and records each call,
 * which checks styles, captions, answers and text encoding. Real boxes are then shown on this
 * thread and answered by a helper thread, which a CBT hook wakes once a dialog becomes active.
 */
#include "webapp/message_boxes.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <thread>

#include "platform/win_scoped_handle.h"
#include "webapp/scripted_message_boxes_for_tests.h"

namespace vexatimeline {
namespace {

// Each box's answer as text, so one table covers all four.
enum class Kind { kAlert, kOkCancel, kYesNo, kYesNoCancel };

std::string Show(Kind kind, HWND owner, const std::string& title, const std::string& message) {
  switch (kind) {
    case Kind::kAlert:
      return std::to_string(ShowAlertBox(owner, title, message));
    case Kind::kOkCancel:
      return ShowOkCancelBox(owner, title, message) ? "true" : "false";
    case Kind::kYesNo:
      return ShowYesNoBox(owner, title, message) ? "true" : "false";
    case Kind::kYesNoCancel:
      return ShowYesNoCancelBox(owner, title, message);
  }
  return std::string();
}

TEST(MessageBoxesTest, StylesAndAnswers) {
  struct Case {
    Kind kind;
    UINT style;
    int answer;
    const char* result;
  };
  // The style column holds the raw flags each function passes, so changing a function's flags
  // fails its rows. The 0 and unexpected answers show how a failed or odd result comes out: "0",
  // false or "Cancel".
  const Case cases[] = {
      {Kind::kAlert, 0x30, IDOK, "1"},
      {Kind::kAlert, 0x30, 0, "0"},
      {Kind::kOkCancel, 0x21, IDOK, "true"},
      {Kind::kOkCancel, 0x21, IDCANCEL, "false"},
      {Kind::kOkCancel, 0x21, 0, "false"},
      {Kind::kYesNo, 0x10024, IDYES, "true"},
      {Kind::kYesNo, 0x10024, IDNO, "false"},
      {Kind::kYesNo, 0x10024, 0, "false"},
      {Kind::kYesNoCancel, 0x10023, IDYES, "Yes"},
      {Kind::kYesNoCancel, 0x10023, IDNO, "No"},
      {Kind::kYesNoCancel, 0x10023, IDCANCEL, "Cancel"},
      {Kind::kYesNoCancel, 0x10023, IDOK, "Cancel"},
      {Kind::kYesNoCancel, 0x10023, 0, "Cancel"},
  };
  const HWND owner = reinterpret_cast<HWND>(0x1234);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "style 0x" << std::hex << c.style << " answer "
                                    << std::dec << c.answer);
    // One scripted answer per case; Boxes() then records the single call made.
    ScriptedMessageBoxes boxes({c.answer});
    EXPECT_EQ(c.result, Show(c.kind, owner, "Save changes?", "Plan.vexa has changed."));
    ASSERT_EQ(1u, boxes.Boxes().size());
    EXPECT_EQ(owner, boxes.Boxes()[0].owner);
    EXPECT_EQ(c.style, boxes.Boxes()[0].style);
    EXPECT_EQ("Save changes?", boxes.Boxes()[0].caption);
    EXPECT_EQ("Plan.vexa has changed.", boxes.Boxes()[0].text);
  }
}

TEST(MessageBoxesTest, OnlyTheAlertNamesAnUntitledBox) {
  ScriptedMessageBoxes boxes;
  for (Kind kind : {Kind::kAlert, Kind::kOkCancel, Kind::kYesNo, Kind::kYesNoCancel})
    Show(kind, nullptr, "", "");
  ASSERT_EQ(4u, boxes.Boxes().size());
  EXPECT_EQ("Vexa Timeline", boxes.Boxes()[0].caption);
  for (size_t i = 1; i < 4; ++i) EXPECT_EQ("", boxes.Boxes()[i].caption) << i;
}

TEST(MessageBoxesTest, TextsReachTheBoxAsUtf16) {
  ScriptedMessageBoxes boxes;
  // Titles and messages must come back byte for byte after passing through wide text.
  ShowAlertBox(nullptr, "Zo\xC3\xAB", "\xF0\x9D\x84\x9E \xE2\x82\xAC");
  ASSERT_EQ(1u, boxes.Boxes().size());
  EXPECT_EQ("Zo\xC3\xAB", boxes.Boxes()[0].caption);
  EXPECT_EQ("\xF0\x9D\x84\x9E \xE2\x82\xAC", boxes.Boxes()[0].text);
}

// Real boxes, answered by a helper thread once the box is active.
HWND g_activated = nullptr;
// Set by the hook and waited on by the helper; these are globals because a hook procedure receives
// no context of its own.
HANDLE g_boxActive = nullptr;

LRESULT CALLBACK WatchForBox(int code, WPARAM wparam, LPARAM lparam) {
  // Only the first activation counts, and only for class "#32770", the dialog class message boxes
  // use, so an activation of the owner window is ignored.
  if (code == HCBT_ACTIVATE && !g_activated) {
    wchar_t className[16] = {};
    GetClassNameW(reinterpret_cast<HWND>(wparam), className, 16);
    if (std::wstring(className) == L"#32770") {
      g_activated = reinterpret_cast<HWND>(wparam);
      SetEvent(g_boxActive);
    }
  }
  // Passes every event on, so the hook does not change what activation does.
  return CallNextHookEx(nullptr, code, wparam, lparam);
}

struct SeenBox {
  std::wstring caption;
  HWND owner = nullptr;
  // Starts true so that a box never seen fails the not-topmost check.
  bool topmost = true;
};

// Shows a box on this thread; the helper notes what it sees, then sends
// `message` to the box.
SeenBox AnswerRealBox(const std::function<void()>& show, UINT message, WPARAM wparam) {
  g_activated = nullptr;
  // Manual reset: once set, it stays signalled for the helper's wait.
  const VXWINScopedHandle boxActive(CreateEventW(nullptr, TRUE, FALSE, nullptr));
  g_boxActive = boxActive.Get();
  HHOOK hook = SetWindowsHookExW(WH_CBT, WatchForBox, nullptr, GetCurrentThreadId());
  SeenBox seen;
  std::thread helper([&] {
    // After 20 seconds without a box, the helper returns and seen keeps its defaults, which the
    // checks then fail.
    if (WaitForSingleObject(g_boxActive, 20000) != WAIT_OBJECT_0) return;
    wchar_t caption[64] = {};
    GetWindowTextW(g_activated, caption, 64);
    seen.caption = caption;
    seen.owner = GetWindow(g_activated, GW_OWNER);
    seen.topmost = (GetWindowLongW(g_activated, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0;
    // Posted, not sent, so the helper never blocks on the box's thread; the box's modal loop
    // handles the message and returns.
    PostMessageW(g_activated, message, wparam, 0);
  });
  show();
  helper.join();
  UnhookWindowsHookEx(hook);
  return seen;
}

TEST(MessageBoxesTest, RealBoxesBelongToTheirOwnerAndAnswerWhatWasClicked) {
  // A visible top-level window, so the box's GW_OWNER can be compared with it.
  HWND owner = CreateWindowExW(0, L"STATIC", L"Owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0,
                               300, 200, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
  ASSERT_NE(nullptr, owner);

  std::string answer;
  SeenBox seen = AnswerRealBox(
      [&] { answer = ShowYesNoCancelBox(owner, "Unsaved changes", "Save Plan.vexa?"); },
      WM_COMMAND, MAKEWPARAM(IDNO, BN_CLICKED));
  EXPECT_EQ("No", answer);
  EXPECT_EQ(L"Unsaved changes", seen.caption);
  EXPECT_EQ(owner, seen.owner);
  EXPECT_FALSE(seen.topmost);

  // The close box answers Cancel.
  seen = AnswerRealBox([&] { answer = ShowYesNoCancelBox(owner, "Close?", "Really?"); },
                       WM_CLOSE, 0);
  EXPECT_EQ("Cancel", answer);
  EXPECT_EQ(L"Close?", seen.caption);

  DestroyWindow(owner);
}

}  // namespace
}  // namespace vexatimeline
