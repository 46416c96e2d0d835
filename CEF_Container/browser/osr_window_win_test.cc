// The off-screen window through its owner, BrowserWindowOsrWin: a windowless
// stand-in browser whose host records what the window asks of it, inside a
// visible top-level test window. Input is posted, as GetMessageTime is set
// only for messages taken from the queue.

#include "CEF_Container/browser/osr_window_win.h"

#include <gtest/gtest.h>
#include <imm.h>
#include <oleacc.h>
#include <windows.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "CEF_Container/browser/browser_window_osr_win.h"
#include "CEF_Container/browser/osr_d3d11_win.h"
#include "CEF_Container/browser/testing/screen_test_window.h"
#include "CEF_Container/browser/testing/shell_test_doubles.h"
#include "platform/diagnostics_for_tests.h"
#include "standins/cef/testing/browser_test_hooks.h"
#include "standins/cef/testing/cef_test_runtime.h"
#include "standins/cef/testing/drag_data_test_hooks.h"
#include "standins/cef/testing/windowless_test_hooks.h"

namespace client {
namespace {

const bool kRuntime = client::InstallShellTestRuntime();

const int kWidth = 400;
const int kHeight = 300;
const char kPage[] = "data:text/html,<title>Off-screen page</title>";

class RecordingBrowserWindowDelegate : public BrowserWindow::Delegate {
 public:
  void OnBrowserCreated(CefRefPtr<CefBrowser> browser) override { created.push_back(browser); }
  void OnBrowserWindowDestroyed() override {
    ++destroyed;
    if (on_destroyed) on_destroyed();
  }
  void OnSetAddress(const std::string& /*url*/) override {}
  void OnSetTitle(const std::string& title) override { titles.push_back(title); }
  void OnSetFullscreen(bool /*fullscreen*/) override {}
  void OnAutoResize(const CefSize& /*new_size*/) override {}
  void OnSetLoadingState(bool, bool, bool) override {}
  void OnSetDraggableRegions(const std::vector<CefDraggableRegion>& /*regions*/) override {}

  std::vector<CefRefPtr<CefBrowser>> created;
  std::vector<std::string> titles;
  int destroyed = 0;
  std::function<void()> on_destroyed;
};

// A host call line without its " modifiers=N" part: the modifiers carry
// the keyboard's lock state, which the tests do not set.
std::string WithoutModifiers(std::string line) {
  const size_t at = line.find(" modifiers=");
  if (at == std::string::npos) return line;
  const size_t end = line.find(' ', at + 1);
  line.erase(at, end == std::string::npos ? std::string::npos : end - at);
  return line;
}

OsrRenderSettings TestSettings() {
  OsrRenderSettings settings;
  settings.begin_frame_rate = 30;
  return settings;
}

class OsrWindowTest : public ::testing::Test {
 protected:
  OsrWindowTest() : parent_(new ScreenTestWindow(kWidth, kHeight, RGB(0x20, 0x40, 0x60))) {}

  ~OsrWindowTest() override {
    if (window_ && browser_) {
      browser_->GetHost()->CloseBrowser(true);
      cefstandin::RunUntil([&] { return delegate_.destroyed > 0; });
    }
  }

  // Makes the window and its browser at kPage; false when it never came.
  bool Open(const OsrRenderSettings& settings = TestSettings()) {
    StartOpening(settings);
    return WaitForBrowser();
  }

  // Makes the window; its browser comes once the UI thread runs tasks.
  void StartOpening(const OsrRenderSettings& settings = TestSettings()) {
    window_.reset(new BrowserWindowOsrWin(&delegate_, kPage, settings));
    window_->CreateBrowser(parent_->hwnd(), CefRect(0, 0, kWidth, kHeight), CefBrowserSettings(),
                           nullptr, nullptr);
    hwnd_ = window_->GetWindowHandle();
  }

  bool WaitForBrowser() {
    if (!cefstandin::RunUntil([&] { return !delegate_.titles.empty(); })) return false;
    browser_ = delegate_.created.at(0);
    return hwnd_ != nullptr;
  }

  // Runs the UI thread until `count` host calls starting with `prefix` have
  // come (then those, modifiers left out); other calls are dropped.
  std::vector<std::string> WaitForCalls(const std::string& prefix, size_t count) {
    std::vector<std::string> calls;
    cefstandin::RunUntil([&] {
      for (const std::string& call : cefstandin::TakeWindowlessHostCalls(browser_)) {
        if (call.compare(0, prefix.size(), prefix) == 0) calls.push_back(WithoutModifiers(call));
      }
      return calls.size() >= count;
    }, 5000);
    return calls;
  }

  // The host calls of everything posted so beyond: a posted marker message
  // (WM_NULL) comes back after the others.
  std::vector<std::string> CallsOfPosted(const std::string& prefix) {
    bool marker_seen = false;
    PostMessageW(hwnd_, WM_NULL, 0, 0);
    cefstandin::RunUntil([&] {
      MSG message;
      marker_seen = !PeekMessageW(&message, hwnd_, 0, 0, PM_NOREMOVE);
      return marker_seen;
    }, 5000);
    std::vector<std::string> calls;
    for (const std::string& call : cefstandin::TakeWindowlessHostCalls(browser_)) {
      if (call.compare(0, prefix.size(), prefix) == 0) calls.push_back(WithoutModifiers(call));
    }
    return calls;
  }

  // The pixel format the OpenGL renderer set on the window; 0 before it.
  int PixelFormat() {
    const HDC dc = GetDC(hwnd_);
    const int format = GetPixelFormat(dc);
    ReleaseDC(hwnd_, dc);
    return format;
  }

  CefRect ViewRect() {
    CefRect rect;
    window_->client_handler()->GetRenderHandler()->GetViewRect(browser_, rect);
    return rect;
  }

  ShellTestEnvironment environment_;
  std::unique_ptr<ScreenTestWindow> parent_;
  RecordingBrowserWindowDelegate delegate_;
  std::unique_ptr<BrowserWindowOsrWin> window_;
  CefRefPtr<CefBrowser> browser_;
  HWND hwnd_ = nullptr;
};

TEST_F(OsrWindowTest, MakesAChildWindowTheWindowlessBrowserPaintsInto) {
  ASSERT_TRUE(Open());
  wchar_t class_name[64] = {};
  GetClassNameW(hwnd_, class_name, 64);
  EXPECT_STREQ(L"Client_OsrWindow", class_name);
  EXPECT_EQ(0x56800000, GetWindowLongPtrW(hwnd_, GWL_STYLE));
  EXPECT_EQ(parent_->hwnd(), GetParent(hwnd_));
  EXPECT_EQ(hwnd_, browser_->GetHost()->GetWindowHandle());
  EXPECT_TRUE(browser_->GetHost()->IsWindowRenderingDisabled());

  // The page's frames reach the OpenGL renderer, which set up the window's
  // pixel format; what the page shows is its title. A frame painted before
  // the title came may be the first one there.
  EXPECT_TRUE(cefstandin::RunUntil([&] {
    const std::vector<std::string> lines = cefstandin::GetPaintedLines(browser_);
    return PixelFormat() != 0 && !lines.empty() && lines[0] == "Off-screen page";
  })) << "pixel format " << PixelFormat() << ", painted lines "
      << ::testing::PrintToString(cefstandin::GetPaintedLines(browser_));
}

TEST_F(OsrWindowTest, ScaleFactorsOutsideOneToFourAndRepeatsChangeNothing) {
  ASSERT_TRUE(Open());
  struct Case {
    float scale;
    float kept;
    bool forwarded;
  } cases[] = {{0.5f, 0.0f, false}, {1.0f, 1.0f, true},  {1.0f, 1.0f, false},
               {4.5f, 1.0f, false}, {4.0f, 4.0f, true},  {4.0f, 4.0f, false}};
  cefstandin::TakeWindowlessHostCalls(browser_);
  for (const Case& c : cases) {
    window_->SetDeviceScaleFactor(c.scale);
    EXPECT_EQ(c.kept, window_->GetDeviceScaleFactor()) << c.scale;
    std::vector<std::string> calls = CallsOfPosted("NotifyScreenInfoChanged");
    EXPECT_EQ(c.forwarded ? 1u : 0u, calls.size()) << c.scale;
  }
}

TEST_F(OsrWindowTest, ViewRectIsTheClientAreaInLogicalUnitsAtLeastOneWide) {
  ASSERT_TRUE(Open());
  // No scale given yet: pixels count as logical units. Until the first
  // WM_SIZE after creation the area is the rectangle the window was made in.
  EXPECT_EQ(CefRect(0, 0, kWidth, kHeight), ViewRect());
  CefScreenInfo screen;
  ASSERT_TRUE(window_->client_handler()->GetRenderHandler()->GetScreenInfo(browser_, screen));
  EXPECT_EQ(1.0f, screen.device_scale_factor);

  window_->SetDeviceScaleFactor(2.0f);
  // The border takes a pixel on each side of the client area.
  window_->SetBounds(0, 0, 803, 300);
  EXPECT_EQ(CefRect(0, 0, 400, 149), ViewRect());
  window_->SetBounds(0, 0, 2, 2);
  EXPECT_EQ(CefRect(0, 0, 1, 1), ViewRect());

  window_->SetDeviceScaleFactor(1.5f);
  int screen_x = 0;
  int screen_y = 0;
  ASSERT_TRUE(window_->client_handler()->GetRenderHandler()->GetScreenPoint(
      browser_, 10, 10, screen_x, screen_y));
  POINT expected = {15, 15};
  ClientToScreen(hwnd_, &expected);
  EXPECT_EQ(expected.x, screen_x);
  EXPECT_EQ(expected.y, screen_y);
}

TEST_F(OsrWindowTest, ClicksCountWithinTheDoubleClickRectangleOfOneButton) {
  ASSERT_TRUE(Open());
  const int beyond = GetSystemMetrics(SM_CXDOUBLECLK) / 2 + 1;
  struct Step {
    UINT message;
    int x;
    const char* expected;  // nullptr: no click is sent
  } steps[] = {
      {WM_LBUTTONDOWN, 10, "SendMouseClickEvent 10,10 button=0 up=0 count=1"},
      {WM_LBUTTONUP, 10, "SendMouseClickEvent 10,10 button=0 up=1 count=1"},
      {WM_LBUTTONDOWN, 11, "SendMouseClickEvent 11,10 button=0 up=0 count=2"},
      {WM_LBUTTONUP, 11, "SendMouseClickEvent 11,10 button=0 up=1 count=2"},
      {WM_LBUTTONDOWN, 10, "SendMouseClickEvent 10,10 button=0 up=0 count=3"},
      {WM_LBUTTONUP, 10, "SendMouseClickEvent 10,10 button=0 up=1 count=3"},
      // Moving away ends the sequence.
      {WM_MOUSEMOVE, 10 + beyond, nullptr},
      {WM_LBUTTONDOWN, 10 + beyond, "SendMouseClickEvent 10,10 button=0 up=0 count=1"},
      {WM_LBUTTONUP, 10 + beyond, "SendMouseClickEvent 10,10 button=0 up=1 count=1"},
      // Another button starts its own.
      {WM_RBUTTONDOWN, 10 + beyond, "SendMouseClickEvent 10,10 button=2 up=0 count=1"},
      {WM_RBUTTONUP, 10 + beyond, "SendMouseClickEvent 10,10 button=2 up=1 count=1"},
  };
  std::vector<std::string> expected;
  for (const Step& step : steps) {
    PostMessageW(hwnd_, step.message, 0, MAKELPARAM(step.x, 10));
    if (step.expected) {
      std::string line = step.expected;
      // The x of the line is the step's own.
      line.replace(line.find(' ') + 1, line.find(',') - line.find(' ') - 1,
                   std::to_string(step.x));
      expected.push_back(line);
    }
  }
  EXPECT_EQ(expected, CallsOfPosted("SendMouseClickEvent"));
}

TEST_F(OsrWindowTest, PressesAreSentInLogicalUnitsAndShiftTurnsThePageInstead) {
  ASSERT_TRUE(Open());
  window_->SetDeviceScaleFactor(2.0f);
  PostMessageW(hwnd_, WM_LBUTTONDOWN, 0, MAKELPARAM(101, 51));
  PostMessageW(hwnd_, WM_LBUTTONUP, 0, MAKELPARAM(101, 51));
  EXPECT_EQ((std::vector<std::string>{"SendMouseClickEvent 50,25 button=0 up=0 count=1",
                                      "SendMouseClickEvent 50,25 button=0 up=1 count=1"}),
            CallsOfPosted("SendMouse"));

  PostMessageW(hwnd_, WM_LBUTTONDOWN, MK_SHIFT, MAKELPARAM(100, 100));
  PostMessageW(hwnd_, WM_MOUSEMOVE, MK_SHIFT | MK_LBUTTON, MAKELPARAM(120, 110));
  PostMessageW(hwnd_, WM_CAPTURECHANGED, 0, 0);
  PostMessageW(hwnd_, WM_LBUTTONUP, MK_SHIFT, MAKELPARAM(120, 110));
  std::vector<std::string> calls = CallsOfPosted("Send");
  calls.erase(std::remove_if(calls.begin(), calls.end(),
                             [](const std::string& call) { return call.find("SendFocus") == 0; }),
              calls.end());
  EXPECT_TRUE(calls.empty());

  PostMessageW(hwnd_, WM_MOUSEMOVE, 0, MAKELPARAM(120, 110));
  EXPECT_EQ((std::vector<std::string>{"SendMouseMoveEvent 60,55 leave=0"}),
            CallsOfPosted("SendMouse"));
}

TEST_F(OsrWindowTest, TouchMadeMouseMessagesAreNotSent) {
  ASSERT_TRUE(Open());
  // Only SendMessage-delivered messages can carry extra information here:
  // the signature is checked on the message being handled.
  LPARAM previous = SetMessageExtraInfo(static_cast<LPARAM>(0xFF515780));
  SendMessageW(hwnd_, WM_LBUTTONDOWN, 0, MAKELPARAM(5, 5));
  SetMessageExtraInfo(previous);
  EXPECT_TRUE(CallsOfPosted("SendMouse").empty());
}

TEST_F(OsrWindowTest, WheelOverTheWindowScrollsAndShiftScrollsSideways) {
  ASSERT_TRUE(Open());
  POINT inside = {50, 40};
  ClientToScreen(hwnd_, &inside);
  PostMessageW(hwnd_, WM_MOUSEWHEEL, MAKEWPARAM(0, WHEEL_DELTA), MAKELPARAM(inside.x, inside.y));
  EXPECT_EQ((std::vector<std::string>{"SendMouseWheelEvent 50,40 delta=0,120"}),
            CallsOfPosted("SendMouseWheel"));

  BYTE keys[256] = {};
  ASSERT_TRUE(GetKeyboardState(keys));
  BYTE shifted[256];
  std::copy(keys, keys + 256, shifted);
  shifted[VK_SHIFT] = 0x80;
  SetKeyboardState(shifted);
  PostMessageW(hwnd_, WM_MOUSEWHEEL, MAKEWPARAM(0, -WHEEL_DELTA), MAKELPARAM(inside.x, inside.y));
  std::vector<std::string> calls = CallsOfPosted("SendMouseWheel");
  SetKeyboardState(keys);
  EXPECT_EQ((std::vector<std::string>{"SendMouseWheelEvent 50,40 delta=-120,0"}), calls);

  // Outside the window (left of the test window) nothing is sent.
  POINT outside = {-20, 40};
  ClientToScreen(parent_->hwnd(), &outside);
  PostMessageW(hwnd_, WM_MOUSEWHEEL, MAKEWPARAM(0, WHEEL_DELTA),
               MAKELPARAM(outside.x, outside.y));
  EXPECT_TRUE(CallsOfPosted("SendMouseWheel").empty());
}

TEST_F(OsrWindowTest, KeyMessagesBecomeKeyEvents) {
  ASSERT_TRUE(Open());
  struct Case {
    UINT message;
    WPARAM key;
    const char* expected;
  } cases[] = {
      // Keys that make no character, so that no WM_CHAR is added.
      {WM_KEYDOWN, VK_LEFT, "SendKeyEvent type=0 key=37 native=1966081 system=0 character=0"},
      {WM_CHAR, 'a', "SendKeyEvent type=3 key=97 native=1966081 system=0 character=0"},
      {WM_KEYUP, VK_LEFT, "SendKeyEvent type=2 key=37 native=1966081 system=0 character=0"},
      {WM_SYSKEYDOWN, VK_F10, "SendKeyEvent type=0 key=121 native=1966081 system=1 character=0"},
      {WM_SYSCHAR, 'x', "SendKeyEvent type=3 key=120 native=1966081 system=1 character=0"},
      {WM_SYSKEYUP, VK_F10, "SendKeyEvent type=2 key=121 native=1966081 system=1 character=0"},
  };
  std::vector<std::string> expected;
  for (const Case& c : cases) {
    PostMessageW(hwnd_, c.message, c.key, 0x001E0001);
    expected.push_back(c.expected);
  }
  EXPECT_EQ(expected, CallsOfPosted("SendKeyEvent"));
}

TEST_F(OsrWindowTest, EraseTouchMouseLeaveAndPaintMessages) {
  StartOpening();
  ASSERT_TRUE(hwnd_);
  const HDC dc = GetDC(hwnd_);
  // Until a browser draws, the class brush erases the background.
  EXPECT_NE(0, SendMessageW(hwnd_, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0));

  ASSERT_TRUE(WaitForBrowser());
  window_->SetDeviceScaleFactor(2.0f);
  POINT pointer = {150, 100};
  ClientToScreen(hwnd_, &pointer);
  ASSERT_TRUE(SetCursorPos(pointer.x, pointer.y));
  CallsOfPosted("");
  struct Row {
    UINT message;
    WPARAM wparam;
    LPARAM lparam;
    bool handled;  // false: the default procedure's answer is returned
    bool validates;
    std::vector<std::string> calls;
  } rows[] = {
      // The browser's frames cover the window.
      {WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0, true, false, {}},
      // More points than the handler reads at once.
      {WM_TOUCH, 17, 0x1234, false, false, {}},
      // The pointer's position, as the message carries none.
      {WM_MOUSELEAVE, 0, 0, false, false, {"SendMouseMoveEvent 75,50 leave=1"}},
      // The renderer draws; the browser is asked for a frame.
      {WM_PAINT, 0, 0, true, true, {"Invalidate PET_VIEW"}},
  };
  for (const Row& row : rows) {
    // Nothing below reads messages, so every call comes from this one.
    InvalidateRect(hwnd_, nullptr, FALSE);
    cefstandin::TakeWindowlessHostCalls(browser_);
    const LRESULT result = SendMessageW(hwnd_, row.message, row.wparam, row.lparam);
    std::vector<std::string> calls;
    for (const std::string& call : cefstandin::TakeWindowlessHostCalls(browser_))
      calls.push_back(WithoutModifiers(call));
    EXPECT_EQ(row.calls, calls) << row.message;
    EXPECT_EQ(row.handled ? 0 : DefWindowProcW(hwnd_, row.message, row.wparam, row.lparam),
              result)
        << row.message;
    EXPECT_EQ(row.validates, !GetUpdateRect(hwnd_, nullptr, FALSE)) << row.message;
  }
  ReleaseDC(hwnd_, dc);
}

TEST_F(OsrWindowTest, ShowAndHideTellTheBrowserOnlyOfChangesButAlwaysOfFocus) {
  ASSERT_TRUE(Open());
  CallsOfPosted("");
  window_->Hide();
  window_->Hide();
  window_->Show();
  window_->Show();
  std::vector<std::string> calls = CallsOfPosted("");
  calls.erase(std::remove_if(calls.begin(), calls.end(),
                             [](const std::string& call) { return call.find("Invalidate") == 0; }),
              calls.end());
  EXPECT_EQ((std::vector<std::string>{"SendFocusEvent 0", "WasHidden 1", "SendFocusEvent 0",
                                      "WasHidden 0", "SendFocusEvent 1", "SendFocusEvent 1"}),
            calls);
}

TEST_F(OsrWindowTest, OnlyGivingFocusReachesTheWindow) {
  ASSERT_TRUE(Open());
  SetFocus(parent_->hwnd());
  CallsOfPosted("");
  window_->SetFocus(false);
  EXPECT_NE(hwnd_, GetFocus());
  EXPECT_TRUE(CallsOfPosted("SendFocusEvent").empty());
  window_->SetFocus(true);
  EXPECT_EQ(hwnd_, GetFocus());
  // Another test's window on the same display can take the focus away again
  // at any time; the browser must then be told each change, in turn, ending
  // with where the focus is now.
  const std::vector<std::string> calls = CallsOfPosted("SendFocusEvent");
  ASSERT_FALSE(calls.empty());
  for (std::size_t i = 0; i < calls.size(); ++i)
    EXPECT_EQ(i % 2 == 0 ? "SendFocusEvent 1" : "SendFocusEvent 0", calls[i]) << i;
  EXPECT_EQ(GetFocus() == hwnd_, calls.size() % 2 == 1);
}

TEST_F(OsrWindowTest, ScreenReadersGetTheRootOfTheTreeThePageSent) {
  ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)));
  ASSERT_TRUE(Open());
  // Before the page sent a tree, asking for one switches accessibility on;
  // other objects are not the page's.
  CallsOfPosted("");
  SendMessageW(hwnd_, WM_GETOBJECT, 0, static_cast<LPARAM>(OBJID_WINDOW));
  EXPECT_TRUE(CallsOfPosted("SetAccessibilityState").empty());
  SendMessageW(hwnd_, WM_GETOBJECT, 0, static_cast<LPARAM>(OBJID_CLIENT));
  EXPECT_EQ((std::vector<std::string>{"SetAccessibilityState " + std::to_string(STATE_ENABLED)}),
            CallsOfPosted("SetAccessibilityState"));

  ASSERT_TRUE(cefstandin::SimulateAccessibilityTreeChange(browser_, R"({"ax_tree_id": 1,
      "updates": [{"has_tree_data": true, "tree_data": {},
                   "nodes": [{"id": 1, "role": "webView", "attributes": {"name": "Zeitleiste"}}],
                   "root_id": 1}]})"));

  // OBJID_CLIENT counts whether or not it arrives sign-extended.
  for (LPARAM object_id : {static_cast<LPARAM>(OBJID_CLIENT),
                           static_cast<LPARAM>(static_cast<DWORD>(OBJID_CLIENT))}) {
    const LRESULT result = SendMessageW(hwnd_, WM_GETOBJECT, 0, object_id);
    IAccessible* accessible = nullptr;
    ASSERT_EQ(S_OK, ObjectFromLresult(result, IID_IAccessible, 0,
                                      reinterpret_cast<void**>(&accessible)));
    accessible->Release();
  }

  IAccessible* accessible = nullptr;
  ASSERT_EQ(S_OK, AccessibleObjectFromWindow(hwnd_, static_cast<DWORD>(OBJID_CLIENT),
                                             IID_IAccessible,
                                             reinterpret_cast<void**>(&accessible)));
  VARIANT self;
  self.vt = VT_I4;
  self.lVal = CHILDID_SELF;
  BSTR name = nullptr;
  ASSERT_EQ(S_OK, accessible->get_accName(self, &name));
  EXPECT_STREQ(L"Zeitleiste", name);
  SysFreeString(name);
  accessible->Release();
  CoUninitialize();
}

TEST_F(OsrWindowTest, TheInputMethodComposesCommitsAndCancelsThroughTheHost) {
  ASSERT_TRUE(Open());
  window_->SetFocus(true);
  ASSERT_EQ(hwnd_, GetFocus());
  HIMC context = ImmGetContext(hwnd_);
  ASSERT_TRUE(context);

  const wchar_t kText[] = L"ab";
  ASSERT_TRUE(ImmSetCompositionStringW(context, SCS_SETSTR, const_cast<wchar_t*>(kText),
                                       sizeof(wchar_t) * 2, nullptr, 0));
  std::vector<std::string> calls = WaitForCalls("Ime", 1);
  ASSERT_EQ(1u, calls.size());
  EXPECT_EQ(0u, calls[0].find("ImeSetComposition \"ab\" replace=[4294967295,4294967295)"))
      << calls[0];

  // Completing commits the text; the composition then ends (Wine first
  // empties it, which also reads as an end).
  ASSERT_TRUE(ImmNotifyIME(context, NI_COMPOSITIONSTR, CPS_COMPLETE, 0));
  calls = CallsOfPosted("Ime");
  EXPECT_EQ(1, std::count(calls.begin(), calls.end(),
                          "ImeCommitText \"ab\" replace=[4294967295,4294967295) cursor=0"));
  EXPECT_EQ(0, std::count_if(calls.begin(), calls.end(), [](const std::string& call) {
              return call.find("ImeSetComposition") == 0;
            }));
  ASSERT_FALSE(calls.empty());
  EXPECT_EQ("ImeCancelComposition", calls.back());

  ASSERT_TRUE(ImmSetCompositionStringW(context, SCS_SETSTR, const_cast<wchar_t*>(kText),
                                       sizeof(wchar_t) * 2, nullptr, 0));
  ASSERT_EQ(1u, WaitForCalls("ImeSetComposition", 1).size());
  ASSERT_TRUE(ImmNotifyIME(context, NI_COMPOSITIONSTR, CPS_CANCEL, 0));
  calls = CallsOfPosted("Ime");
  ASSERT_FALSE(calls.empty());
  EXPECT_TRUE(std::all_of(calls.begin(), calls.end(), [](const std::string& call) {
    return call == "ImeCancelComposition";
  }));

  // The candidate window goes below the characters the page reports, in
  // pixels of the window. Other programs' windows on the display may have
  // taken the focus while the calls above were awaited: it is given back
  // here, and nothing below reads messages before the range arrives.
  window_->SetDeviceScaleFactor(2.0f);
  window_->SetFocus(true);
  ASSERT_EQ(hwnd_, GetFocus());
  cefstandin::SimulateImeCompositionRangeChanged(
      browser_, CefRange(3, 5), {CefRect(10, 20, 5, 8), CefRect(15, 20, 5, 8)});
  CANDIDATEFORM form = {};
  ASSERT_TRUE(ImmGetCandidateWindow(context, 0, &form));
  EXPECT_EQ(static_cast<DWORD>(CFS_EXCLUDE), form.dwStyle);
  EXPECT_EQ(20, form.ptCurrentPos.x);
  EXPECT_EQ(40, form.ptCurrentPos.y);
  EXPECT_EQ(30, form.rcArea.right);
  EXPECT_EQ(56, form.rcArea.bottom);

  // Without the keyboard focus the candidate window stays where it is.
  SetFocus(parent_->hwnd());
  cefstandin::SimulateImeCompositionRangeChanged(browser_, CefRange(0, 1), {CefRect(1, 1, 1, 1)});
  ASSERT_TRUE(ImmGetCandidateWindow(context, 0, &form));
  EXPECT_EQ(20, form.ptCurrentPos.x);
  ImmReleaseContext(hwnd_, context);
}

HRESULT WINAPI FailingCreateDevice(IDXGIAdapter*, D3D_DRIVER_TYPE, HMODULE, UINT,
                                   const D3D_FEATURE_LEVEL*, UINT, UINT, ID3D11Device**,
                                   D3D_FEATURE_LEVEL*, ID3D11DeviceContext**) {
  return DXGI_ERROR_UNSUPPORTED;
}

TEST_F(OsrWindowTest, SharedTexturesWithoutDirect3DFallBackToOpenGLAfterOneError) {
  d3d11::Device::SetCreateFunctionForTesting(FailingCreateDevice);
  CapturedDiagnostics diagnostics;
  OsrRenderSettings settings = TestSettings();
  settings.shared_texture_enabled = true;
  const bool opened = Open(settings);
  std::vector<std::string> lines = diagnostics.TakeLines();
  d3d11::Device::SetCreateFunctionForTesting(nullptr);
  ASSERT_TRUE(opened);
  EXPECT_EQ(1, std::count_if(lines.begin(), lines.end(), [](const std::string& line) {
              return line.find("Failed to initialize D3D11 rendering.") != std::string::npos;
            }));
  // The browser asks for the shared texture of a frame ...
  EXPECT_TRUE(cefstandin::GetBrowserWindowInfo(browser_).shared_texture_enabled);
  // ... and the OpenGL renderer draws: turning the page renders a frame.
  PostMessageW(hwnd_, WM_LBUTTONDOWN, MK_SHIFT, MAKELPARAM(100, 100));
  PostMessageW(hwnd_, WM_MOUSEMOVE, MK_SHIFT | MK_LBUTTON, MAKELPARAM(120, 110));
  EXPECT_TRUE(cefstandin::RunUntil([&] { return PixelFormat() != 0; }));
  PostMessageW(hwnd_, WM_LBUTTONUP, MK_SHIFT, MAKELPARAM(120, 110));
}

TEST_F(OsrWindowTest, APopupBrowserGetsItsWindowAndRendererOnlyFromShowPopup) {
  window_.reset(new BrowserWindowOsrWin(&delegate_, "", TestSettings()));
  HWND temp = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr,
                              nullptr, nullptr);
  CefWindowInfo window_info;
  window_info.ex_style = WS_EX_TOOLWINDOW;
  CefRefPtr<CefClient> client;
  CefBrowserSettings settings;
  window_->GetPopupConfig(temp, window_info, client, settings);
  EXPECT_EQ(1, window_info.windowless_rendering_enabled);
  EXPECT_EQ(temp, window_info.parent_window);
  EXPECT_EQ(static_cast<DWORD>(WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE), window_info.ex_style);
  EXPECT_EQ(window_->client_handler().get(), client.get());

  ASSERT_TRUE(CefBrowserHost::CreateBrowser(window_info, client, kPage, settings, nullptr,
                                            nullptr));
  ASSERT_TRUE(cefstandin::RunUntil([&] { return !delegate_.titles.empty(); }));
  browser_ = delegate_.created.at(0);
  // The page has painted (before its title came), with no window to paint
  // into: no renderer was made for a missing window.
  EXPECT_EQ(nullptr, window_->GetWindowHandle());

  window_->ShowPopup(parent_->hwnd(), 10, 10, 200, 100);
  hwnd_ = window_->GetWindowHandle();
  ASSERT_TRUE(hwnd_);
  EXPECT_EQ(parent_->hwnd(), GetParent(hwnd_));
  EXPECT_EQ(1u, WaitForCalls("WasResized", 1).size());
  // The frame WasResized brought went to a renderer of this window.
  EXPECT_TRUE(cefstandin::RunUntil([&] { return PixelFormat() != 0; }));
  DestroyWindow(temp);
}

TEST_F(OsrWindowTest, ClosingTheBrowserDestroysTheWindowAndReportsOnce) {
  ASSERT_TRUE(Open());
  browser_->GetHost()->CloseBrowser(false);
  ASSERT_TRUE(cefstandin::RunUntil([&] { return delegate_.destroyed > 0; }));
  EXPECT_FALSE(IsWindow(hwnd_));
  // Nothing else arrives.
  cefstandin::RunUntil([] { return false; }, 200);
  EXPECT_EQ(1, delegate_.destroyed);
  window_.reset();
}

TEST_F(OsrWindowTest, APageDragDropsOnItsOwnWindowWithItsOwnData) {
  ASSERT_TRUE(Open());
  window_->SetDeviceScaleFactor(2.0f);
  cefstandin::RunUntil([] { return false; }, 50);
  // The pointer over the window, at client pixel (150, 100): logical (75, 50).
  POINT pointer = {150, 100};
  ClientToScreen(hwnd_, &pointer);
  ASSERT_TRUE(SetCursorPos(pointer.x, pointer.y));
  cefstandin::SetDragOverOperation(browser_, DRAG_OPERATION_COPY);

  CefRefPtr<CefDragData> drag_data = CefDragData::Create();
  drag_data->SetFragmentText("dragged text");
  drag_data->SetLinkMetadata("only in the page's own data");
  cefstandin::SetDragFileContents(drag_data, "notes.txt", "file contents");
  cefstandin::MakeDragDataReadOnly(drag_data);
  cefstandin::TakeWindowlessHostCalls(browser_);

  // No button is held, so the drag drops where it starts.
  ASSERT_TRUE(cefstandin::SimulatePageDrag(browser_, drag_data, DRAG_OPERATION_EVERY, 75, 50));
  std::vector<std::string> calls;
  for (const std::string& call : cefstandin::TakeWindowlessHostCalls(browser_)) {
    if (call.compare(0, 4, "Drag") == 0) calls.push_back(WithoutModifiers(call));
  }
  ASSERT_GE(calls.size(), 5u);
  EXPECT_EQ(calls.front(), "DragTargetDragEnter 75,50 allowed=19 data=1");
  EXPECT_EQ(std::vector<std::string>(calls.end() - 4, calls.end()),
            (std::vector<std::string>{"DragTargetDragOver 75,50 allowed=19",
                                      "DragTargetDrop 75,50", "DragSourceEndedAt 75,50 op=1",
                                      "DragSourceSystemDragEnded"}));

  // The browser got the page's own data, not what OLE carried, and without
  // the file the page drags out.
  CefRefPtr<CefDragData> dropped = cefstandin::GetDragTargetData(browser_);
  ASSERT_TRUE(dropped);
  EXPECT_NE(dropped.get(), drag_data.get());
  EXPECT_EQ(dropped->GetLinkMetadata().ToString(), "only in the page's own data");
  EXPECT_EQ(dropped->GetFragmentText().ToString(), "dragged text");
  EXPECT_EQ(dropped->GetFileContents(nullptr), 0u);
  EXPECT_EQ(drag_data->GetFileContents(nullptr), 13u);
}

TEST_F(OsrWindowTest, ARefusedPageDragEndsWithNoOperation) {
  ASSERT_TRUE(Open());
  POINT pointer = {20, 30};
  ClientToScreen(hwnd_, &pointer);
  ASSERT_TRUE(SetCursorPos(pointer.x, pointer.y));
  cefstandin::TakeWindowlessHostCalls(browser_);
  ASSERT_TRUE(cefstandin::SimulatePageDrag(browser_, CefDragData::Create(), DRAG_OPERATION_COPY,
                                           20, 30));
  std::vector<std::string> calls = cefstandin::TakeWindowlessHostCalls(browser_);
  ASSERT_GE(calls.size(), 2u);
  EXPECT_EQ(calls[calls.size() - 2], "DragSourceEndedAt 20,30 op=0");
  EXPECT_EQ(calls.back(), "DragSourceSystemDragEnded");
}

// Closes the browser from a task, so that the close runs wherever the UI
// thread next takes its tasks.
void CloseBrowserNow(CefRefPtr<CefBrowser> browser) { browser->GetHost()->CloseBrowser(true); }

TEST_F(OsrWindowTest, ABrowserClosedDuringItsPageDragLeavesTheWindowObjectToTheDragsEnd) {
  ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)));
  ASSERT_TRUE(Open());
  // The window object's accessibility tree goes with the object: an object
  // a screen reader holds answers only while the window object lives.
  ASSERT_TRUE(cefstandin::SimulateAccessibilityTreeChange(browser_, R"({"ax_tree_id": 1,
      "updates": [{"has_tree_data": true, "tree_data": {},
                   "nodes": [{"id": 1, "role": "webView", "attributes": {"name": "Zeitleiste"}}],
                   "root_id": 1}]})"));
  IAccessible* accessible = nullptr;
  ASSERT_EQ(S_OK, ObjectFromLresult(SendMessageW(hwnd_, WM_GETOBJECT, 0,
                                                 static_cast<LPARAM>(OBJID_CLIENT)),
                                    IID_IAccessible, 0, reinterpret_cast<void**>(&accessible)));
  VARIANT self;
  self.vt = VT_I4;
  self.lVal = CHILDID_SELF;
  auto answers = [&] {
    BSTR name = nullptr;
    const HRESULT result = accessible->get_accName(self, &name);
    SysFreeString(name);
    return result == S_OK;
  };

  bool dragging = false;
  bool closed_while_dragging = false;
  bool answered_at_close = false;
  delegate_.on_destroyed = [&] {
    closed_while_dragging = dragging;
    answered_at_close = answers();
  };
  // Queued tasks run inside the drag's modal loop before it first looks at
  // the mouse; no button is held, so it then drops where it started.
  CefPostTask(TID_UI, CefCreateClosureTask(base::Bind(&CloseBrowserNow, browser_)));
  cefstandin::TakeWindowlessHostCalls(browser_);
  dragging = true;
  EXPECT_TRUE(cefstandin::SimulatePageDrag(browser_, CefDragData::Create(), DRAG_OPERATION_COPY,
                                           20, 30));
  dragging = false;
  ASSERT_TRUE(closed_while_dragging) << "the close did not end inside the drag";
  EXPECT_TRUE(answered_at_close);
  // The drag over, the object went, and the closed browser heard nothing of
  // the drag's end.
  EXPECT_FALSE(answers());
  for (const std::string& call : cefstandin::TakeWindowlessHostCalls(browser_))
    EXPECT_NE(0u, call.find("DragSource")) << call;
  EXPECT_FALSE(IsWindow(hwnd_));
  delegate_.on_destroyed = nullptr;
  accessible->Release();
  CoUninitialize();
}

// The owner of a window made without one.
class NativeWindowRecorder : public OsrWindowWin::Delegate {
 public:
  void OnOsrNativeWindowCreated(HWND hwnd) override { created = hwnd; }
  HWND created = nullptr;
};

// A client other than the window's handler: its browser never reaches the
// window, as when the owner lets the window go before the browser comes.
class StrayBrowserClient : public CefClient, public CefLifeSpanHandler {
 public:
  CefRefPtr<CefLifeSpanHandler> GetLifeSpanHandler() override { return this; }
  void OnAfterCreated(CefRefPtr<CefBrowser> created) override { browser = created; }
  void OnBeforeClose(CefRefPtr<CefBrowser> /*browser*/) override { closed = true; }

  CefRefPtr<CefBrowser> browser;
  bool closed = false;

 private:
  IMPLEMENT_REFCOUNTING(StrayBrowserClient);
};

// The messages sent to one window, and how many of them found an object in
// the window's user data, which is where the window procedure looks.
struct SentMessages {
  HWND window = nullptr;
  int sent = 0;
  int with_object = 0;
};
SentMessages g_sent_messages;

LRESULT CALLBACK RecordSentMessage(int code, WPARAM wparam, LPARAM lparam) {
  const CWPSTRUCT* message = reinterpret_cast<const CWPSTRUCT*>(lparam);
  if (code == HC_ACTION && message->hwnd == g_sent_messages.window) {
    ++g_sent_messages.sent;
    if (GetWindowLongPtrW(message->hwnd, GWLP_USERDATA) != 0) ++g_sent_messages.with_object;
  }
  return CallNextHookEx(nullptr, code, wparam, lparam);
}

TEST_F(OsrWindowTest, TheLastReferenceGoingWhileTheWindowExistsDestroysItUnseenByTheObject) {
  NativeWindowRecorder owner;
  CefRefPtr<StrayBrowserClient> client = new StrayBrowserClient();
  scoped_refptr<OsrWindowWin> window(new OsrWindowWin(&owner, TestSettings()));
  window->CreateBrowser(parent_->hwnd(), RECT{0, 0, kWidth, kHeight}, client.get(),
                        CefBrowserSettings(), nullptr, nullptr, "");
  const HWND hwnd = owner.created;
  ASSERT_TRUE(IsWindow(hwnd));

  // The object being deleted must not be handed the messages of its
  // window's destruction: the procedure would count it alive again.
  g_sent_messages = SentMessages{hwnd};
  const HHOOK hook =
      SetWindowsHookExW(WH_CALLWNDPROC, RecordSentMessage, nullptr, GetCurrentThreadId());
  ASSERT_TRUE(hook);
  window = nullptr;
  UnhookWindowsHookEx(hook);
  EXPECT_FALSE(IsWindow(hwnd));
  EXPECT_GT(g_sent_messages.sent, 0);
  EXPECT_EQ(0, g_sent_messages.with_object);

  ASSERT_TRUE(cefstandin::RunUntil([&] { return client->browser != nullptr; }))
      << "the stray browser was never created";
  client->browser->GetHost()->CloseBrowser(true);
  EXPECT_TRUE(cefstandin::RunUntil([&] { return client->closed; }))
      << "the stray browser never closed";
}

TEST(OsrTouchTest, TouchRecordsBecomeTouchEventsInLogicalUnits) {
  struct Case {
    DWORD flags;
    cef_touch_event_type_t previous;
    cef_touch_event_type_t expected;
  } cases[] = {
      {TOUCHEVENTF_DOWN | TOUCHEVENTF_MOVE, CEF_TET_RELEASED, CEF_TET_PRESSED},
      {TOUCHEVENTF_MOVE, CEF_TET_PRESSED, CEF_TET_MOVED},
      {TOUCHEVENTF_UP, CEF_TET_MOVED, CEF_TET_RELEASED},
      {TOUCHEVENTF_INRANGE, CEF_TET_MOVED, CEF_TET_MOVED},
      {0, CEF_TET_RELEASED, CEF_TET_RELEASED},
  };
  for (const Case& c : cases) {
    TOUCHINPUT input = {};
    input.dwID = 7;
    input.dwFlags = c.flags;
    const CefTouchEvent event = TouchEventOf(input, POINT{101, 51}, 2.0f, c.previous);
    EXPECT_EQ(c.expected, event.type) << c.flags;
    EXPECT_EQ(7, event.id);
    EXPECT_EQ(50.0f, event.x);
    EXPECT_EQ(25.0f, event.y);
    EXPECT_EQ(0.0f, event.pressure);
    EXPECT_EQ(CEF_POINTER_TYPE_TOUCH, event.pointer_type);
  }
}

TEST(OsrUnitsTest, ConversionsFloorAndTreatAMissingScaleAsOne) {
  struct Case {
    int value;
    float scale;
    int to_device;
    int to_logical;
  } cases[] = {{101, 2.0f, 202, 50}, {10, 1.5f, 15, 6}, {-3, 2.0f, -6, -2},
               {801, 0.0f, 801, 801}, {7, 1.25f, 8, 5}};
  for (const Case& c : cases) {
    EXPECT_EQ(c.to_device, LogicalToDevice(c.value, c.scale)) << c.value << " " << c.scale;
    EXPECT_EQ(c.to_logical, DeviceToLogical(c.value, c.scale)) << c.value << " " << c.scale;
  }
}

// Counts each root window's destruction reports.
class CountingManager : public RootWindowManager {
 public:
  void OnRootWindowDestroyed(RootWindow* root_window) override {
    ++destroyed[root_window];
    RootWindowManager::OnRootWindowDestroyed(root_window);
  }
  std::map<RootWindow*, int> destroyed;
};

TEST(OsrRootWindowTest, AMainWindowWithTheOffScreenFlagShowsItsPageAndGoesOnce) {
  CountingManager* manager = new CountingManager();
  ShellTestEnvironment environment{std::unique_ptr<RootWindowManager>(manager)};
  UseWin32RootWindows(true);
  RootWindowConfig config;
  config.url = kPage;
  config.bounds = CefRect(40, 40, 600, 400);
  config.with_osr = true;
  scoped_refptr<RootWindow> window = manager->CreateRootWindow(config);
  // A frame may come before the page's title.
  ASSERT_TRUE(cefstandin::RunUntil([&] {
    CefRefPtr<CefBrowser> browser = window->GetBrowser();
    return browser && !cefstandin::GetPaintedLines(browser).empty() &&
           !cefstandin::GetPaintedLines(browser)[0].empty();
  })) << "the page never painted its title";
  CefRefPtr<CefBrowser> browser = window->GetBrowser();
  EXPECT_TRUE(window->WithWindowlessRendering());
  EXPECT_EQ("Off-screen page", cefstandin::GetPaintedLines(browser)[0]);
  HWND child = browser->GetHost()->GetWindowHandle();
  wchar_t class_name[64] = {};
  GetClassNameW(child, class_name, 64);
  EXPECT_STREQ(L"Client_OsrWindow", class_name);
  EXPECT_EQ(window->GetWindowHandle(), GetParent(child));
  EXPECT_GE(window->GetDeviceScaleFactor(), 1.0f);

  RootWindow* closed = window.get();
  PostMessageW(window->GetWindowHandle(), WM_CLOSE, 0, 0);
  ASSERT_TRUE(cefstandin::RunUntil([&] {
    return manager->root_windows().empty() && cefstandin::GetLiveBrowsers().empty();
  }));
  EXPECT_FALSE(IsWindow(child));
  cefstandin::RunUntil([] { return false; }, 200);
  EXPECT_EQ(1, manager->destroyed[closed]);
  window = nullptr;
  UseWin32RootWindows(false);
}

}  // namespace
}  // namespace client
