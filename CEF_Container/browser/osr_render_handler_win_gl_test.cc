/*
 * Tests the WGL handler and the pure helpers it relies on: upload planning for view and popup
 * frames, the outline of the update rectangle, and the conversion of the background colour.
 * Further tests paint frames into a real 200 x 200 window and read its pixels back. Frames are
 * built in memory as 32-bit ARGB values and passed to OnPaint. Pixels are checked with
 * WaitForPixel and NearColor because what reaches the screen can lag and differ slightly. A test
 * browser records the host calls the handler makes, which lets the tests check when the popup and
 * view are invalidated.
 */
#include "CEF_Container/browser/osr_render_handler_win_gl.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "CEF_Container/browser/testing/screen_test_window.h"
#include "CEF_Container/browser/testing/shell_test_doubles.h"
#include "standins/cef/testing/cef_test_runtime.h"
#include "standins/cef/testing/test_browser.h"
#include "standins/cef/testing/windowless_test_hooks.h"

namespace client {

// For comparing and printing planned uploads.
bool operator==(const GLTextureUpload& a, const GLTextureUpload& b) {
  // ElementsAre and EXPECT_EQ need equality on plans, so all eight fields are compared.
  return a.whole == b.whole && a.x == b.x && a.y == b.y && a.width == b.width &&
         a.height == b.height && a.row_length == b.row_length &&
         a.skip_pixels == b.skip_pixels && a.skip_rows == b.skip_rows;
}

// A failing match then prints a plan such as "part 10,10 50x20 row 800 skip 10,10".
std::ostream& operator<<(std::ostream& out, const GLTextureUpload& u) {
  return out << (u.whole ? "whole " : "part ") << u.x << "," << u.y << " " << u.width << "x"
             << u.height << " row " << u.row_length << " skip " << u.skip_pixels << ","
             << u.skip_rows;
}

namespace {

using ::testing::ElementsAre;

// Runs during static initialisation, so the runtime is in place before any test.
const bool kRuntime = InstallShellTestRuntime();

const COLORREF kRed = RGB(255, 0, 0);
const COLORREF kGreen = RGB(0, 255, 0);
const COLORREF kBlue = RGB(0, 0, 255);
const COLORREF kWhite = RGB(255, 255, 255);
const COLORREF kYellow = RGB(255, 255, 0);
// Magenta appears in no test frame, so seeing it means nothing has been drawn there yet.
const COLORREF kBackground = RGB(255, 0, 255);

TEST(GLUploadPlanTest, WholeFrameOnlyWhenTheSizeChangesOrAllOfItIsDirty) {
  // The first frame, and a frame of a new size, whatever is dirty.
  EXPECT_THAT(PlanViewUpload(0, 0, 800, 600, {CefRect(10, 10, 50, 20)}),
              ElementsAre(GLTextureUpload{true, 0, 0, 800, 600, 800, 0, 0}));
  // Only the height changes, from 600 to 500, and that alone forces a whole upload.
  EXPECT_THAT(PlanViewUpload(800, 600, 800, 500, {CefRect(10, 10, 50, 20)}),
              ElementsAre(GLTextureUpload{true, 0, 0, 800, 500, 800, 0, 0}));
  // A single dirty rectangle covering the frame is uploaded whole.
  EXPECT_THAT(PlanViewUpload(800, 600, 800, 600, {CefRect(0, 0, 800, 600)}),
              ElementsAre(GLTextureUpload{true, 0, 0, 800, 600, 800, 0, 0}));
  // Otherwise each dirty rectangle, read out of the whole frame.
  EXPECT_THAT(PlanViewUpload(800, 600, 800, 600, {CefRect(10, 10, 50, 20)}),
              ElementsAre(GLTextureUpload{false, 10, 10, 50, 20, 800, 10, 10}));
  // With more than one dirty rectangle, each is uploaded as a part, even one that covers the
  // frame.
  EXPECT_THAT(PlanViewUpload(800, 600, 800, 600,
                             {CefRect(0, 0, 800, 600), CefRect(5, 6, 7, 8)}),
              ElementsAre(GLTextureUpload{false, 0, 0, 800, 600, 800, 0, 0},
                          GLTextureUpload{false, 5, 6, 7, 8, 800, 5, 6}));
  // The same size and no dirty rectangle means nothing is uploaded.
  EXPECT_TRUE(PlanViewUpload(800, 600, 800, 600, {}).empty());
}

// The popup is clipped to a 200 x 150 view: at 0,30, 300 wide, only 200 columns are uploaded, read
// from rows 300 long; at 0,100, 80 tall, only 50 rows fit; at x 200 nothing lies inside, so there
// is no upload.
TEST(GLUploadPlanTest, PopupIsClippedToTheView) {
  const struct {
    CefRect placed;
    int width, height;
    bool uploads;
    GLTextureUpload upload;
  } cases[] = {
      {{100, 30, 100, 50}, 100, 50, true, {false, 100, 30, 100, 50, 100, 0, 0}},
      // Larger than a 200 x 150 view: only what lies in it.
      {{0, 30, 300, 50}, 300, 50, true, {false, 0, 30, 200, 50, 300, 0, 0}},
      {{0, 100, 50, 80}, 50, 80, true, {false, 0, 100, 50, 50, 50, 0, 0}},
      {{-10, -5, 50, 20}, 50, 20, true, {false, 0, 0, 50, 20, 50, 10, 5}},
      {{200, 0, 50, 20}, 50, 20, false, {}},
  };
  for (const auto& c : cases) {
    GLTextureUpload upload = {};
    EXPECT_EQ(c.uploads, PlanPopupUpload(c.placed, c.width, c.height, 200, 150, &upload))
        << c.placed.x << "," << c.placed.y;
    if (c.uploads) {
      EXPECT_EQ(c.upload, upload);
    }
  }
}

TEST(GLRendererTablesTest, UpdateRectOutline) {
  // Corners 11,10, 60,10, 60,29 and 11,29 come from the rectangle 10,10 of 50 x 20, and the first
  // corner is repeated to close the loop.
  std::array<CefPoint, 5> corners = UpdateRectOutline(CefRect(10, 10, 50, 20));
  const int expected[5][2] = {{11, 10}, {60, 10}, {60, 29}, {11, 29}, {11, 10}};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(expected[i][0], corners[i].x) << i;
    EXPECT_EQ(expected[i][1], corners[i].y) << i;
  }
}

TEST(GLRendererTablesTest, ClearColour) {
  const struct {
    cef_color_t background;
    std::array<float, 4> clear;
  } cases[] = {
      {0xFF1E2D44, {{0x1E / 255.0f, 0x2D / 255.0f, 0x44 / 255.0f, 1.0f}}},
      {0xFFFFFFFF, {{1.0f, 1.0f, 1.0f, 1.0f}}},
      {0x80FF0000, {{1.0f, 0.0f, 0.0f, 1.0f}}},  // any alpha but 0 is opaque
      {0x00FFFFFF, {{0.0f, 0.0f, 0.0f, 0.0f}}},  // transparent
  };
  for (const auto& c : cases)
    EXPECT_EQ(c.clear, ClearColorOf(c.background)) << std::hex << c.background;
}

// A frame of `width` x `height` pixels in the browser's B, G, R, A order.
class Frame {
 public:
  Frame(int width, int height, uint32_t argb) : width_(width), pixels_(width * height, argb) {}

  // Fill writes without clipping, so the rectangle must lie inside the frame.
  void Fill(const CefRect& rect, uint32_t argb) {
    for (int y = rect.y; y < rect.y + rect.height; ++y)
      for (int x = rect.x; x < rect.x + rect.width; ++x)
        pixels_[y * width_ + x] = argb;
  }
  const void* data() const { return pixels_.data(); }

 private:
  int width_;
  std::vector<uint32_t> pixels_;
};

OsrRenderSettings Settings(cef_color_t background, bool show_update_rect) {
  OsrRenderSettings settings;
  settings.background_color = background;
  settings.show_update_rect = show_update_rect;
  // Tests vary only the background and the update-rectangle outline.
  settings.begin_frame_rate = 60;
  return settings;
}

// Shows its frames in a visible top-level window; Render is open to the test.
class VisibleGLHandler : public OsrRenderHandlerWinGL {
 public:
  using OsrRenderHandlerWinGL::OsrRenderHandlerWinGL;
  using OsrRenderHandlerWinGL::Render;
};

class OsrRenderHandlerWinGLTest : public ::testing::Test {
 protected:
  void SetUp() override {
    window_ = std::make_unique<ScreenTestWindow>(200, 200, kBackground);
    // The window must show its background before drawing, or later colour checks could read a
    // window that was never painted.
    ASSERT_TRUE(window_->WaitForPixel(100, 100, kBackground));
  }
  void TearDown() override {
    // The handler goes first, so its GL context is released while the browser and window still
    // exist.
    handler_.reset();
    browser_.reset();
  }

  void MakeHandler(cef_color_t background, bool show_update_rect) {
    handler_ = std::make_unique<VisibleGLHandler>(Settings(background, show_update_rect),
                                                  window_->hwnd());
  }
  CefRefPtr<CefBrowser> Browser() {
    // One browser is made lazily and reused, so host calls from every paint collect on it.
    if (!browser_)
      browser_ = std::make_unique<cefstandin::TestBrowser>(100, 100);
    return browser_->browser();
  }
  void Paint(const Frame& frame, const CefRect& dirty) {
    // Every view frame here is 200 x 200, the size of the window.
    handler_->OnPaint(Browser(), PET_VIEW, {dirty}, frame.data(), 200, 200);
  }

  std::unique_ptr<ScreenTestWindow> window_;
  std::unique_ptr<cefstandin::TestBrowser> browser_;
  std::unique_ptr<VisibleGLHandler> handler_;
};

// Quadrants: red top left, green top right, blue bottom left, white bottom
// right.
Frame Quadrants() {
  // 0xFFFF0000 is opaque red in ARGB, and the quadrants then lie over it.
  Frame frame(200, 200, 0xFFFF0000);
  frame.Fill(CefRect(100, 0, 100, 100), 0xFF00FF00);
  frame.Fill(CefRect(0, 100, 100, 100), 0xFF0000FF);
  frame.Fill(CefRect(100, 100, 100, 100), 0xFFFFFFFF);
  return frame;
}

TEST_F(OsrRenderHandlerWinGLTest, ViewFrameShowsAsPainted) {
  MakeHandler(0xFFFFFFFF, false);
  // Before any view frame a render only swaps.
  handler_->Render();
  EXPECT_TRUE(handler_->has_gl_context());

  Paint(Quadrants(), CefRect(0, 0, 200, 200));
  ASSERT_TRUE(window_->WaitForPixel(50, 50, kRed)) << std::hex << window_->Pixel(50, 50);
  EXPECT_PRED2(NearColor, kGreen, window_->Pixel(150, 50));
  EXPECT_PRED2(NearColor, kBlue, window_->Pixel(50, 150));
  EXPECT_PRED2(NearColor, kWhite, window_->Pixel(150, 150));

  // A frame all yellow whose dirty rectangle is 40, 60 of 20 x 10 changes
  // only that rectangle.
  Paint(Frame(200, 200, 0xFFFFFF00), CefRect(40, 60, 20, 10));
  ASSERT_TRUE(window_->WaitForPixel(50, 65, kYellow));
  EXPECT_PRED2(NearColor, kYellow, window_->Pixel(40, 60));
  EXPECT_PRED2(NearColor, kYellow, window_->Pixel(59, 69));
  EXPECT_PRED2(NearColor, kRed, window_->Pixel(39, 65));
  EXPECT_PRED2(NearColor, kRed, window_->Pixel(60, 65));
  EXPECT_PRED2(NearColor, kRed, window_->Pixel(50, 59));
  EXPECT_PRED2(NearColor, kRed, window_->Pixel(50, 70));
  EXPECT_PRED2(NearColor, kGreen, window_->Pixel(150, 50));
}

TEST_F(OsrRenderHandlerWinGLTest, RotationIsDrawnByTheNextTimedFrame) {
  MakeHandler(0xFFFFFFFF, false);
  Paint(Quadrants(), CefRect(0, 0, 200, 200));
  ASSERT_TRUE(window_->WaitForPixel(50, 50, kRed));
  // Half a turn about the horizontal axis: the page upside down.
  handler_->SetRotation(180.0f, 0.0f);
  ASSERT_TRUE(window_->WaitForPixel(50, 50, kBlue));
  EXPECT_PRED2(NearColor, kRed, window_->Pixel(50, 150));
  EXPECT_PRED2(NearColor, kWhite, window_->Pixel(150, 50));
  // Half a turn about the vertical axis as well: left and right swap.
  handler_->AdjustRotation(0.0f, -180.0f);
  ASSERT_TRUE(window_->WaitForPixel(50, 50, kWhite));
  EXPECT_PRED2(NearColor, kGreen, window_->Pixel(50, 150));
}

TEST_F(OsrRenderHandlerWinGLTest, TransparentPageShowsTheGradient) {
  MakeHandler(0x00FFFFFF, false);
  // The frame is fully transparent over a transparent background, so the renderer's red-to-blue
  // gradient shows, near RGB(128, 0, 128) halfway down.
  Paint(Frame(200, 200, 0x00000000), CefRect(0, 0, 200, 200));
  // Red at the bottom, blue at the top.
  ASSERT_TRUE(window_->WaitForPixel(100, 199, kRed));
  EXPECT_PRED2(NearColor, kBlue, window_->Pixel(100, 0));
  EXPECT_PRED2(NearColor, RGB(128, 0, 128), window_->Pixel(100, 100));
}

TEST_F(OsrRenderHandlerWinGLTest, UpdateRectangleIsOutlined) {
  MakeHandler(0xFFFFFFFF, true);
  // The outline traced is 10,10 of 50 x 20, with the corners tested in UpdateRectOutline.
  Paint(Frame(200, 200, 0xFFFFFFFF), CefRect(10, 10, 50, 20));
  // Lines on pixel edges: the rasteriser may take the row or column either
  // side of the edge.
  auto red_at = [&](int x, int y, int dx, int dy) {
    return NearColor(kRed, window_->Pixel(x, y)) || NearColor(kRed, window_->Pixel(x + dx, y + dy));
  };
  ASSERT_TRUE(cefstandin::RunUntil([&] { return red_at(30, 10, 0, -1); }, 15000))
      << "top edge " << std::hex << window_->Pixel(30, 10) << " " << window_->Pixel(30, 9);
  EXPECT_TRUE(red_at(60, 20, -1, 0));   // right edge
  EXPECT_TRUE(red_at(30, 29, 0, -1));   // bottom edge
  EXPECT_TRUE(red_at(11, 20, -1, 0));   // left edge
  EXPECT_PRED2(NearColor, kWhite, window_->Pixel(30, 20));
  EXPECT_PRED2(NearColor, kWhite, window_->Pixel(100, 100));
}

TEST_F(OsrRenderHandlerWinGLTest, PopupIsDrawnInItsPlaceAndHiddenAgain) {
  MakeHandler(0xFFFFFFFF, false);
  Paint(Frame(200, 200, 0xFFFFFFFF), CefRect(0, 0, 200, 200));
  ASSERT_TRUE(window_->WaitForPixel(100, 100, kWhite));
  // Discards the calls made so far, so the later checks see only those made by the popup steps.
  cefstandin::TakeWindowlessHostCalls(Browser());

  handler_->OnPopupShow(Browser(), true);
  // Past the right edge of the 200-wide view: moved left to end there.
  handler_->OnPopupSize(Browser(), CefRect(150, 20, 100, 30));
  EXPECT_TRUE(handler_->IsOverPopup(100, 20));
  EXPECT_FALSE(handler_->IsOverPopup(99, 20));
  EXPECT_FALSE(handler_->IsOverPopup(100, 50));
  EXPECT_EQ(50, handler_->GetPopupOffsetX());
  EXPECT_EQ(0, handler_->GetPopupOffsetY());

  Frame popup(100, 30, 0xFF00FF00);
  // A popup paint outside a view paint opens its own scope and draws, showing green at columns 100
  // to 199 and rows 20 to 49.
  handler_->OnPaint(Browser(), PET_POPUP, {CefRect(0, 0, 100, 30)}, popup.data(), 100, 30);
  ASSERT_TRUE(window_->WaitForPixel(150, 35, kGreen));
  EXPECT_PRED2(NearColor, kGreen, window_->Pixel(100, 20));
  EXPECT_PRED2(NearColor, kWhite, window_->Pixel(99, 35));
  EXPECT_PRED2(NearColor, kWhite, window_->Pixel(150, 50));

  // Each view paint asks the browser for the popup again.
  Paint(Frame(200, 200, 0xFFFFFFFF), CefRect(0, 0, 10, 10));
  EXPECT_THAT(cefstandin::TakeWindowlessHostCalls(Browser()), ElementsAre("Invalidate PET_POPUP"));

  // Hiding clears the rectangles and asks for a view repaint; after that a view paint no longer
  // asks for the popup.
  handler_->OnPopupShow(Browser(), false);
  EXPECT_FALSE(handler_->IsOverPopup(100, 20));
  EXPECT_EQ(0, handler_->GetPopupOffsetX());
  EXPECT_THAT(cefstandin::TakeWindowlessHostCalls(Browser()), ElementsAre("Invalidate PET_VIEW"));
  Paint(Frame(200, 200, 0xFFFFFFFF), CefRect(0, 0, 10, 10));
  EXPECT_TRUE(cefstandin::TakeWindowlessHostCalls(Browser()).empty());
}

TEST_F(OsrRenderHandlerWinGLTest, PopupPlacedBeforeTheViewStaysInIt) {
  MakeHandler(0xFFFFFFFF, false);
  Paint(Frame(200, 200, 0xFFFFFFFF), CefRect(0, 0, 200, 200));
  handler_->OnPopupShow(Browser(), true);
  // -20 is placed at 0, so the offset is -20 minus 0, which is -20.
  handler_->OnPopupSize(Browser(), CefRect(-20, 30, 100, 50));
  EXPECT_TRUE(handler_->IsOverPopup(0, 30));
  EXPECT_EQ(-20, handler_->GetPopupOffsetX());
  // A size with no area is not taken.
  handler_->OnPopupSize(Browser(), CefRect(10, 10, 0, 50));
  EXPECT_TRUE(handler_->IsOverPopup(0, 30));
}

TEST(OsrRenderHandlerWinGLNoWindowTest, WithoutAWindowNothingIsDrawn) {
  Frame frame(20, 20, 0xFF00FF00);
  OsrRenderSettings settings = Settings(0xFFFFFFFF, false);
  // The window is destroyed at once, which leaves a handle that no longer names a window.
  HWND gone = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 20, 20, nullptr, nullptr,
                              GetModuleHandleW(nullptr), nullptr);
  ASSERT_TRUE(gone);
  DestroyWindow(gone);
  // A null window and a destroyed one must both leave the handler without a context after a paint
  // and a render.
  for (HWND window : {static_cast<HWND>(nullptr), gone}) {
    VisibleGLHandler handler(settings, window);
    handler.OnPaint(nullptr, PET_VIEW, {CefRect(0, 0, 20, 20)}, frame.data(), 20, 20);
    handler.Render();
    EXPECT_FALSE(handler.has_gl_context()) << window;
  }
}

}  // namespace
}  // namespace client
