#include "CEF_Container/browser/osr_render_handler_win_d3d11.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "CEF_Container/browser/testing/screen_test_window.h"
#include "platform/diagnostics_for_tests.h"
#include "standins/cef/testing/cef_test_runtime.h"

namespace client {
namespace {


const bool kRuntime = (cefstandin::InstallCefTestRuntime(nullptr), true);

const COLORREF kBlue = RGB(0, 0, 255);
const COLORREF kBackground = RGB(255, 0, 255);

// A handle no device can open.
void* const kUnopenable = reinterpret_cast<void*>(0x1234);

TEST(PopupLayerTest, PopupIsPlacedInsideTheFrame) {
  const struct {
    CefRect requested;
    int placed_x, placed_y;
  } cases[] = {
      {{100, 100, 100, 50}, 100, 100},  // inside: unchanged
      {{-20, 30, 100, 50}, 0, 30},      // off the left edge
      {{30, -20, 100, 50}, 30, 0},      // off the top edge
      {{750, 30, 100, 50}, 700, 30},    // past the right edge
      {{30, 580, 100, 50}, 30, 550},    // past the bottom edge
      {{-10, 0, 900, 50}, 0, 0},        // wider than the frame
      {{100, 0, 900, 50}, 0, 0},        // wider, moved left as far as 0
      {{0, 100, 50, 700}, 0, 0},        // taller than the frame
  };
  for (const auto& c : cases) {
    auto composition = std::make_shared<d3d11::Composition>(nullptr, 800, 600);
    auto popup = std::make_shared<PopupLayer>(nullptr);
    composition->AddLayer(popup);
    popup->SetBounds(c.requested);
    const CefRect& r = c.requested;
    SCOPED_TRACE(testing::Message() << r.x << "," << r.y << " " << r.width << "x" << r.height);
    EXPECT_EQ(r.x - c.placed_x, popup->GetOffsetX());
    EXPECT_EQ(r.y - c.placed_y, popup->GetOffsetY());
    // The size is kept: left and top edges are in, right and bottom out.
    EXPECT_TRUE(popup->Contains(c.placed_x, c.placed_y));
    EXPECT_TRUE(popup->Contains(c.placed_x + r.width - 1, c.placed_y + r.height - 1));
    EXPECT_FALSE(popup->Contains(c.placed_x + r.width, c.placed_y));
    EXPECT_FALSE(popup->Contains(c.placed_x, c.placed_y + r.height));
    EXPECT_FALSE(popup->Contains(c.placed_x - 1, c.placed_y));
    EXPECT_FALSE(popup->Contains(c.placed_x, c.placed_y - 1));
  }
}

TEST(PopupLayerTest, NoBoundsOutsideAFramedComposition) {
  auto popup = std::make_shared<PopupLayer>(nullptr);
  popup->SetBounds(CefRect(10, 10, 20, 20));
  EXPECT_FALSE(popup->Contains(10, 10));

  auto composition = std::make_shared<d3d11::Composition>(nullptr, 0, 600);
  composition->AddLayer(popup);
  popup->SetBounds(CefRect(-10, 10, 20, 20));
  EXPECT_FALSE(popup->Contains(0, 10));
  EXPECT_EQ(0, popup->GetOffsetX());
}

OsrRenderSettings Settings() {
  OsrRenderSettings settings;
  settings.shared_texture_enabled = true;
  settings.begin_frame_rate = 60;
  return settings;
}

TEST(OsrRenderHandlerWinD3D11InitTest, NoWindowNoRenderer) {
  OsrRenderHandlerWinD3D11 handler(Settings(), nullptr);
  EXPECT_FALSE(handler.Initialize(nullptr, 200, 200));
}

class OsrRenderHandlerWinD3D11Test : public ::testing::Test {
 protected:
  void SetUp() override {
    window_ = std::make_unique<ScreenTestWindow>(200, 200, kBackground);
    ASSERT_TRUE(window_->WaitForPixel(100, 100, kBackground));
    handler_ = std::make_unique<OsrRenderHandlerWinD3D11>(Settings(), window_->hwnd());
    ASSERT_TRUE(handler_->Initialize(nullptr, 200, 200));
  }
  void TearDown() override {
    handler_.reset();
  }

  CapturedDiagnostics diagnostics_;
  std::unique_ptr<ScreenTestWindow> window_;
  std::unique_ptr<OsrRenderHandlerWinD3D11> handler_;
};

TEST_F(OsrRenderHandlerWinD3D11Test, HidingThePopupDrawsAFrameAtOnce) {
  EXPECT_FALSE(handler_->IsOverPopup(0, 0));
  handler_->OnPopupShow(nullptr, true);
  handler_->OnPopupShow(nullptr, false);
  // Nothing else draws: no texture was shared, and this renderer has no timer.
  EXPECT_TRUE(window_->WaitForPixel(100, 100, kBlue));
  EXPECT_PRED2(NearColor, kBlue, window_->Pixel(199, 199));
}

TEST_F(OsrRenderHandlerWinD3D11Test, UnopenableViewTextureGivesABlueFrameEachPaint) {
  for (int paint = 0; paint < 2; ++paint) {
    handler_->OnAcceleratedPaint(nullptr, PET_VIEW, {CefRect(0, 0, 200, 200)}, kUnopenable);
    std::vector<std::string> lines = diagnostics_.TakeLines();
    ASSERT_EQ(2u, lines.size()) << paint;
    EXPECT_EQ("d3d11: Could not open shared texture!", lines[0]);
    // Wine drops a new swap chain's second frame presented before its first is up.
    EXPECT_TRUE(window_->WaitForPixel(100, 100, kBlue)) << paint;
  }
}

TEST_F(OsrRenderHandlerWinD3D11Test, PopupFollowsItsShowSizeAndHide) {
  // Size and paints of a popup that was never shown go nowhere.
  handler_->OnPopupSize(nullptr, CefRect(10, 10, 50, 20));
  handler_->OnAcceleratedPaint(nullptr, PET_POPUP, {CefRect(0, 0, 50, 20)}, kUnopenable);
  EXPECT_FALSE(handler_->IsOverPopup(10, 10));
  EXPECT_TRUE(diagnostics_.TakeLines().empty());

  handler_->OnPopupShow(nullptr, true);
  EXPECT_FALSE(handler_->IsOverPopup(10, 10));
  // The frame is the window's 200 x 200 until a view texture gives its size.
  handler_->OnPopupSize(nullptr, CefRect(180, -5, 50, 20));
  EXPECT_TRUE(handler_->IsOverPopup(150, 0));
  EXPECT_FALSE(handler_->IsOverPopup(149, 0));
  EXPECT_FALSE(handler_->IsOverPopup(150, 20));
  EXPECT_EQ(30, handler_->GetPopupOffsetX());
  EXPECT_EQ(-5, handler_->GetPopupOffsetY());
  handler_->OnAcceleratedPaint(nullptr, PET_POPUP, {CefRect(0, 0, 50, 20)}, kUnopenable);
  EXPECT_EQ(2u, diagnostics_.TakeLines().size());

  // A second show starts a new, empty popup.
  handler_->OnPopupShow(nullptr, true);
  EXPECT_FALSE(handler_->IsOverPopup(150, 0));
  EXPECT_EQ(0, handler_->GetPopupOffsetX());

  handler_->OnPopupSize(nullptr, CefRect(0, 0, 50, 20));
  handler_->OnPopupShow(nullptr, false);
  EXPECT_FALSE(handler_->IsOverPopup(0, 0));
  EXPECT_EQ(0, handler_->GetPopupOffsetX());
  EXPECT_EQ(0, handler_->GetPopupOffsetY());
}

}  // namespace
}  // namespace client
