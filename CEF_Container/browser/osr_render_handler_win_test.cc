/*
 * Tests the frame timer of OsrRenderHandlerWin through a subclass that stubs every drawing hook
 * and only counts Render calls. The fixture records the delays of tasks posted to the UI thread
 * from SetUp to TearDown. MakeBrowser builds a 200 by 100 test browser and drains the windowless
 * host calls made while building it, so BeginFramesSent counts only the SendExternalBeginFrame
 * calls since the last take. The cases cover how Invalidate requests are merged, how the period
 * follows the rate, external begin frames, and destruction while a tick is still pending.
 */
#include "CEF_Container/browser/osr_render_handler_win.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "CEF_Container/browser/testing/shell_test_doubles.h"
#include "include/cef_browser_host.h"
#include "standins/cef/testing/cef_test_runtime.h"
#include "standins/cef/testing/test_browser.h"
#include "standins/cef/testing/windowless_test_hooks.h"

namespace client {
namespace {

// Runs during static initialization, so the shell test runtime exists before any test body runs.
const bool kRuntime = InstallShellTestRuntime();

// Counts the frames the timer asks for.
class CountingRenderHandler : public OsrRenderHandlerWin {
 public:
  // No window is given; Render here only counts, so nothing is ever drawn.
  explicit CountingRenderHandler(const OsrRenderSettings& settings)
      : OsrRenderHandlerWin(settings, nullptr) {}

  using OsrRenderHandlerWin::Invalidate;

  void SetRotation(float, float) override {}
  void AdjustRotation(float, float) override {}
  bool IsOverPopup(int, int) override { return false; }
  int GetPopupOffsetX() override { return 0; }
  int GetPopupOffsetY() override { return 0; }
  void OnPopupShow(CefRefPtr<CefBrowser>, bool) override {}
  void OnPopupSize(CefRefPtr<CefBrowser>, const CefRect&) override {}
  void OnPaint(CefRefPtr<CefBrowser>, CefRenderHandler::PaintElementType,
               const CefRenderHandler::RectList&, const void*, int, int) override {}
  void OnAcceleratedPaint(CefRefPtr<CefBrowser>, CefRenderHandler::PaintElementType,
                          const CefRenderHandler::RectList&, void*) override {}

  // Reads through the shared counter, which stays valid after the handler is gone.
  int renders() const { return *render_count; }

  // Outlives the handler, so a render after its destruction would show.
  std::shared_ptr<int> render_count = std::make_shared<int>(0);

 protected:
  void Render() override { ++*render_count; }
};

// Only the rate and the external flag are set; every other field keeps its default from
// OsrRenderSettings.
OsrRenderSettings Settings(int rate, bool external) {
  OsrRenderSettings settings;
  settings.begin_frame_rate = rate;
  settings.external_begin_frame_enabled = external;
  return settings;
}

class OsrRenderHandlerWinTest : public ::testing::Test {
 protected:
  void SetUp() override { cefstandin::StartRecordingTaskDelays(TID_UI); }

  void TearDown() override {
    cefstandin::StopRecordingTaskDelays();
    test_browser_.reset();
  }

  CefRefPtr<CefBrowser> MakeBrowser() {
    test_browser_ = std::make_unique<cefstandin::TestBrowser>(200, 100);
    EXPECT_TRUE(test_browser_->browser());
    // Drains the host calls made while the browser was built, so later counts start from zero.
    cefstandin::TakeWindowlessHostCalls(test_browser_->browser());
    return test_browser_->browser();
  }

  int BeginFramesSent() {
    int count = 0;
    for (const std::string& call : cefstandin::TakeWindowlessHostCalls(test_browser_->browser()))
      count += call == "SendExternalBeginFrame";
    return count;
  }

  std::unique_ptr<cefstandin::TestBrowser> test_browser_;
};

// Two Invalidate calls inside one 33 ms period at 30 frames per second lead to one posted task and
// one Render.
TEST_F(OsrRenderHandlerWinTest, RequestsWithinOnePeriodCostOneRender) {
  CountingRenderHandler handler(Settings(30, false));
  handler.Invalidate();
  handler.Invalidate();
  EXPECT_TRUE(cefstandin::RunUntil([&] { return handler.renders() > 0; }));
  // The tick that rendered posts nothing, so nothing more comes.
  EXPECT_FALSE(cefstandin::RunUntil([&] { return handler.renders() > 1; }, 150));
  EXPECT_EQ(1, handler.renders());
  // Only one delay is recorded, so the second Invalidate posted nothing of its own.
  EXPECT_EQ(std::vector<int64>{33}, cefstandin::TakeRecordedTaskDelays());

  // A request after the render starts a new full period.
  handler.Invalidate();
  // The new task waits the full 33 ms again, not what is left of an earlier period.
  EXPECT_EQ(std::vector<int64>{33}, cefstandin::TakeRecordedTaskDelays());
  EXPECT_TRUE(cefstandin::RunUntil([&] { return handler.renders() == 2; }));
}

TEST_F(OsrRenderHandlerWinTest, PeriodFollowsTheFrameRate) {
  const struct {
    int rate;
    int64 delay_ms;
  } cases[] = {{30, 33}, {60, 16}, {1, 1000}, {1000, 1}};
  for (const auto& c : cases) {
    CountingRenderHandler handler(Settings(c.rate, false));
    handler.Invalidate();
    EXPECT_EQ(std::vector<int64>{c.delay_ms}, cefstandin::TakeRecordedTaskDelays())
        << c.rate << " frames per second";
  }
}

// Without external begin frames, attaching a browser posts nothing; the timer starts only on
// Invalidate.
TEST_F(OsrRenderHandlerWinTest, BrowserWithoutExternalBeginFramesStartsNothing) {
  CountingRenderHandler handler(Settings(60, false));
  handler.SetBrowser(MakeBrowser());
  EXPECT_TRUE(cefstandin::TakeRecordedTaskDelays().empty());
  handler.SetBrowser(nullptr);
}

TEST_F(OsrRenderHandlerWinTest, ExternalBeginFramesTickWithoutRendering) {
  CefRefPtr<CefBrowser> browser = MakeBrowser();
  CountingRenderHandler handler(Settings(60, true));
  handler.SetBrowser(browser);
  // The first tick sends at once; each later tick posts one task and sends
  // one begin frame.
  EXPECT_EQ(1, BeginFramesSent());
  // One task is posted after the first, immediate tick.
  EXPECT_EQ(1u, cefstandin::TakeRecordedTaskDelays().size());
  int sent = 0;
  EXPECT_TRUE(cefstandin::RunUntil([&] {
    sent += BeginFramesSent();
    return sent >= 3;
  }));
  std::vector<int64> delays = cefstandin::TakeRecordedTaskDelays();
  // Each tick posts exactly one task, so the count of posted tasks equals the count of begin
  // frames sent.
  EXPECT_EQ(static_cast<size_t>(sent), delays.size());
  for (int64 delay : delays)
    EXPECT_LE(delay, 16);
  // While external begin frames drive the timer, Invalidate adds no task of its own.
  handler.Invalidate();
  EXPECT_TRUE(cefstandin::TakeRecordedTaskDelays().empty());

  // Without a browser the ticks go on and send nothing; a browser again
  // resumes sending without a second timer.
  handler.SetBrowser(nullptr);
  size_t ticks = 0;
  EXPECT_TRUE(cefstandin::RunUntil([&] {
    ticks += cefstandin::TakeRecordedTaskDelays().size();
    return ticks >= 2;
  }));
  EXPECT_EQ(0, BeginFramesSent());
  handler.SetBrowser(browser);
  // Drops the delays recorded around the second attach, while `sent` picks up any frame sent at
  // once.
  cefstandin::TakeRecordedTaskDelays();
  sent = BeginFramesSent();
  ticks = 0;
  EXPECT_TRUE(cefstandin::RunUntil([&] {
    ticks += cefstandin::TakeRecordedTaskDelays().size();
    sent += BeginFramesSent();
    return ticks >= 3;
  }));
  // Picks up the frame sent by the last tick, which may land after the final check of the loop.
  sent += BeginFramesSent();
  EXPECT_EQ(static_cast<int>(ticks), sent);
  // External begin frames make the browser paint; the timer itself never calls Render.
  EXPECT_EQ(0, handler.renders());
  handler.SetBrowser(nullptr);
}

// At 1000 frames per second, the tick posted by Invalidate or SetBrowser is due after 1 ms.
TEST_F(OsrRenderHandlerWinTest, DestroyedWithATickPendingNothingRunsOrPosts) {
  CefRefPtr<CefBrowser> browser = MakeBrowser();
  for (bool external : {false, true}) {
    auto handler = std::make_unique<CountingRenderHandler>(Settings(1000, external));
    std::shared_ptr<int> render_count = handler->render_count;
    if (external)
      handler->SetBrowser(browser);
    else
      handler->Invalidate();
    handler.reset();
    BeginFramesSent();
    // Exactly one tick was pending when the handler was destroyed.
    EXPECT_EQ(1u, cefstandin::TakeRecordedTaskDelays().size());
    // Long enough for the tick, due after 1 ms, and anything it would post.
    EXPECT_FALSE(cefstandin::RunUntil([] { return false; }, 100));
    EXPECT_TRUE(cefstandin::TakeRecordedTaskDelays().empty()) << external;
    EXPECT_EQ(0, BeginFramesSent()) << external;
    // `render_count` outlives the handler, so a late Render would still show up here.
    EXPECT_EQ(0, *render_count) << external;
  }
}

}  // namespace
}  // namespace client
