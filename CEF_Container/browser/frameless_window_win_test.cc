/*
 * Tests the hit-testing and region building without a window: pure client coordinates, rectangles
 * and a region handle. One test pins the order of the border bands and the draggable region for
 * main windows and popups. Another checks how draggable rectangles scale and combine. A third
 * compares FrameBorderForStyle with AdjustWindowRectEx.
 */
#include "CEF_Container/browser/frameless_window_win.h"

#include <gtest/gtest.h>
#include <windows.h>

namespace client {
namespace {

// Owns one region handle for a test and deletes it at scope exit.
class Region {
 public:
  Region() : handle_(CreateRectRgn(0, 0, 0, 0)) {}
  ~Region() { DeleteObject(handle_); }
  HRGN get() const { return handle_; }
  RECT Box() const {
    RECT box = {};
    GetRgnBox(handle_, &box);
    return box;
  }

 private:
  HRGN handle_;
};

std::string ToString(const RECT& rect) {
  return std::to_string(rect.left) + "," + std::to_string(rect.top) + "," +
         std::to_string(rect.right) + "," + std::to_string(rect.bottom);
}

TEST(FramelessWindowTest, HitTestOfClientPoints) {
  Region region;
  // A title bar, less a close button at its right end.
  SetDraggableRegion(region.get(),
                     {CefDraggableRegion(CefRect(0, 0, 1000, 40), true),
                      CefDraggableRegion(CefRect(900, 0, 100, 40), false)},
                     1.0f);
  // {8,300} is client because 8 is not less than the border. {899,39} is the last title-bar pixel
  // left of the button, since regions exclude their right and bottom edges. {950,20} falls in the
  // button's hole.
  const RECT client = {0, 0, 1000, 600};
  const RECT border = {8, 8, 8, 8};
  // Each point is checked twice: as a main window with an 8-pixel border, and as a popup with no
  // border.
  const struct {
    POINT point;
    int main_hit;
    int popup_hit;
  } cases[] = {
      {{2, 2}, HTTOPLEFT, HTCAPTION},      {{995, 2}, HTTOPRIGHT, HTCLIENT},
      {{2, 595}, HTBOTTOMLEFT, HTCLIENT},  {{995, 595}, HTBOTTOMRIGHT, HTCLIENT},
      {{2, 300}, HTLEFT, HTCLIENT},        {{500, 2}, HTTOP, HTCAPTION},
      {{995, 300}, HTRIGHT, HTCLIENT},     {{500, 599}, HTBOTTOM, HTCLIENT},
      {{8, 300}, HTCLIENT, HTCLIENT},      {{992, 592}, HTCLIENT, HTCLIENT},
      {{500, 20}, HTCAPTION, HTCAPTION},   {{950, 20}, HTCLIENT, HTCLIENT},
      {{500, 300}, HTCLIENT, HTCLIENT},    {{899, 39}, HTCAPTION, HTCAPTION},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.main_hit, HitTestClientPoint(c.point, client, &border, region.get()))
        << c.point.x << "," << c.point.y;
    EXPECT_EQ(c.popup_hit, HitTestClientPoint(c.point, client, nullptr, region.get()))
        << c.point.x << "," << c.point.y;
  }
}

TEST(FramelessWindowTest, DraggableRectanglesBecomePixelsAtTheWindowScale) {
  // In the fourth case, 100x30 at scale 2 is 200x60. Removing 100 to 200 leaves a box of
  // 0,0,100,60. The empty list leaves an empty box.
  const struct {
    std::vector<CefDraggableRegion> regions;
    float scale;
    const char* box;
  } cases[] = {
      {{CefDraggableRegion(CefRect(10, 0, 100, 30), true)}, 1.5f, "15,0,165,45"},
      {{CefDraggableRegion(CefRect(10, 0, 100, 30), true)}, 1.0f, "10,0,110,30"},
      // Each product is truncated on its own: 3 x 1.25 and 5 x 1.25.
      {{CefDraggableRegion(CefRect(3, 3, 5, 5), true)}, 1.25f, "3,3,9,9"},
      {{CefDraggableRegion(CefRect(0, 0, 100, 30), true),
        CefDraggableRegion(CefRect(50, 0, 50, 30), false)},
       2.0f,
       "0,0,100,60"},
      // A later draggable entry wins over an earlier non-draggable one.
      {{CefDraggableRegion(CefRect(0, 0, 100, 30), false),
        CefDraggableRegion(CefRect(0, 0, 20, 30), true)},
       1.0f,
       "0,0,20,30"},
      {{}, 1.5f, "0,0,0,0"},
  };
  for (const auto& c : cases) {
    Region region;
    // The region starts non-empty to show that earlier contents are discarded.
    SetRectRgn(region.get(), 0, 0, 500, 500);
    SetDraggableRegion(region.get(), c.regions, c.scale);
    EXPECT_EQ(c.box, ToString(region.Box())) << c.box;
  }
}

TEST(FramelessWindowTest, FrameBorderOfAStyle) {
  RECT expected = {};
  // The expected border uses a style without a caption, while the tested style has one, so this
  // checks that the caption is ignored. Right and bottom come back positive already; left and top
  // are negated.
  AdjustWindowRectEx(&expected, WS_POPUP | WS_THICKFRAME, FALSE, 0);
  const RECT thick = FrameBorderForStyle(WS_POPUP | WS_OVERLAPPEDWINDOW);
  EXPECT_EQ(-expected.left, thick.left);
  EXPECT_EQ(-expected.top, thick.top);
  EXPECT_EQ(expected.right, thick.right);
  EXPECT_EQ(expected.bottom, thick.bottom);
  EXPECT_GT(thick.left, 0);
  EXPECT_GT(thick.top, 0);

  EXPECT_EQ("1,1,1,1", ToString(FrameBorderForStyle(WS_POPUP | WS_BORDER)));
  EXPECT_EQ("0,0,0,0", ToString(FrameBorderForStyle(WS_POPUP)));
}

}  // namespace
}  // namespace client
