/*
 * Checks two test hooks: the per-browser record of windowless host calls, kept as formatted
 * strings in call order, and the capture of log lines between a start and a stop. kRuntime's
 * initializer runs before gtest does, choosing in-process renderers and registering the CEF
 * environment.
 */
#include "standins/cef/testing/windowless_test_hooks.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "include/base/cef_logging.h"
#include "include/cef_browser_host.h"
#include "standins/cef/testing/browser_test_hooks.h"
#include "standins/cef/testing/cef_test_runtime.h"
#include "standins/cef/testing/test_browser.h"

namespace {

// Runs during static initialization, which is the time InstallCefTestRuntime requires, before
// RUN_ALL_TESTS.
const bool kRuntime = [] {
  cefstandin::SetRendererMode(cefstandin::RendererHost::kInProcess);
  cefstandin::InstallCefTestRuntime(nullptr);
  return true;
}();

TEST(WindowlessTestHooksTest, HostCallsAreRecordedInOrderPerBrowser) {
  cefstandin::TestBrowser test_browser(100, 100);
  CefRefPtr<CefBrowser> browser = test_browser.browser();
  ASSERT_TRUE(browser);
  CefRefPtr<CefBrowserHost> host = browser->GetHost();
  // Drains the calls made while the browser was set up, so only the calls below are compared.
  cefstandin::TakeWindowlessHostCalls(browser);

  CefMouseEvent mouse;
  mouse.x = 50;
  mouse.y = 25;
  mouse.modifiers = EVENTFLAG_SHIFT_DOWN;
  host->Invalidate(PET_POPUP);
  host->SendMouseClickEvent(mouse, MBT_RIGHT, true, 2);
  host->ImeCommitText("ab", CefRange(UINT32_MAX, UINT32_MAX), 0);
  host->DragTargetDragOver(mouse, DRAG_OPERATION_COPY);
  host->SendExternalBeginFrame();
  // The numbers come from CEF's enum values: modifiers=2 is EVENTFLAG_SHIFT_DOWN, button=2 is
  // MBT_RIGHT, allowed=1 is DRAG_OPERATION_COPY, and UINT32_MAX prints in decimal.
  EXPECT_EQ((std::vector<std::string>{
                "Invalidate PET_POPUP",
                "SendMouseClickEvent 50,25 modifiers=2 button=2 up=1 count=2",
                "ImeCommitText \"ab\" replace=[4294967295,4294967295) cursor=0",
                "DragTargetDragOver 50,25 modifiers=2 allowed=1",
                "SendExternalBeginFrame",
            }),
            cefstandin::TakeWindowlessHostCalls(browser));
  // Taking the calls empties the record, so a second take finds nothing.
  EXPECT_TRUE(cefstandin::TakeWindowlessHostCalls(browser).empty());
}

TEST(WindowlessTestHooksTest, LogLinesAreCapturedWhileAsked) {
  // Logged before capture starts and, like "after", must not appear in the result.
  LOG(ERROR) << "before";
  cefstandin::StartCapturingLogLines();
  LOG(ERROR) << "d3d11: Could not open shared texture!";
  LOG(INFO) << "second";
  std::vector<std::string> lines = cefstandin::TakeCapturedLogLines();
  cefstandin::StopCapturingLogLines();
  LOG(ERROR) << "after";
  ASSERT_EQ(2u, lines.size());
  EXPECT_NE(std::string::npos, lines[0].find("ERROR"));
  // The message is 37 characters long, so this checks that it ends the captured line after a
  // prefix that holds the level.
  EXPECT_EQ(lines[0].size() - 37, lines[0].find("d3d11: Could not open shared texture!"));
  EXPECT_EQ(lines[1].size() - 6, lines[1].find("second"));
  // Taking the lines clears them, so a second take is empty.
  EXPECT_TRUE(cefstandin::TakeCapturedLogLines().empty());
}

}  // namespace
