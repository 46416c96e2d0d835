/*
 * Checks the placement record both ways and the rectangle clamps: parsing with minimums of 700 x
 * 300, writing and reading back, the workspace-to-screen conversion, clamping into fixed work
 * areas, and clamping onto the real nearest monitor.
 */
#include "CEF_Container/browser/window_placement.h"

#include <gtest/gtest.h>

namespace vexatimeline {
namespace {

// One parse input and the five members it must yield.
struct ParseCase {
  const char* text;
  bool maximized;
  int left, top, width, height;
};

TEST(WindowPlacementTest, ParsesTypeSafelyAndRaisesSizesToTheMinimum) {
  // Empty, invalid and non-object text give the defaults with no minimums; {} gives false and
  // zeros raised to 700 x 300; a member of the wrong type keeps its default, so left "x" keeps 40
  // and maximized 1 keeps true; 1e12 and 2147483648 are past 32 bits and keep 1600 and 40, while
  // -2147483648 reads (written as -2147483647 - 1 to stay an int); 1024.0 is integral and reads,
  // 768.5 keeps 900; a leading comment is accepted.
  const ParseCase cases[] = {
      {"", true, 40, 40, 1600, 900},
      {"not json", true, 40, 40, 1600, 900},
      {"[]", true, 40, 40, 1600, 900},
      {"1e12", true, 40, 40, 1600, 900},
      {"\"text\"", true, 40, 40, 1600, 900},
      {"{}", false, 0, 0, 700, 300},
      {"{\"left\": \"x\"}", false, 40, 0, 700, 300},
      {"{\"maximized\": 1, \"width\": 1e12, \"height\": -5}", true, 0, 0, 1600, 300},
      {"{\"top\": 2147483648, \"left\": -2147483648}", false, -2147483647 - 1, 40, 700, 300},
      {"{\"width\": 1024.0, \"height\": 768.5}", false, 0, 0, 1024, 900},
      {"// saved by hand\n{\"maximized\": false, \"left\": -10, \"top\": 20,"
       " \"width\": 800, \"height\": 600}",
       false, -10, 20, 800, 600},
  };
  for (const ParseCase& c : cases) {
    const WindowPlacement placement = ParseWindowPlacement(c.text, 700, 300);
    EXPECT_EQ(c.maximized, placement.maximized) << c.text;
    EXPECT_EQ(c.left, placement.left) << c.text;
    EXPECT_EQ(c.top, placement.top) << c.text;
    EXPECT_EQ(c.width, placement.width) << c.text;
    EXPECT_EQ(c.height, placement.height) << c.text;
  }
}

TEST(WindowPlacementTest, WritesTheStyledObjectThatReadsBack) {
  WindowPlacement placement;
  placement.maximized = false;
  placement.left = -8;
  placement.top = 12;
  placement.width = 1024;
  placement.height = 700;
  const std::string text = WindowPlacementText(placement);
  // Members appear in key order with three-space indentation and a trailing newline, the layout
  // StyledJsonText produces.
  EXPECT_EQ(
      "{\n   \"height\" : 700,\n   \"left\" : -8,\n   \"maximized\" : false,\n"
      "   \"top\" : 12,\n   \"width\" : 1024\n}\n",
      text);
  // Width 1024 and height 700 already meet the minimums, so reading back changes nothing.
  const WindowPlacement read = ParseWindowPlacement(text, 700, 300);
  EXPECT_EQ(placement.maximized, read.maximized);
  EXPECT_EQ(placement.left, read.left);
  EXPECT_EQ(placement.top, read.top);
  EXPECT_EQ(placement.width, read.width);
  EXPECT_EQ(placement.height, read.height);
}

TEST(WindowPlacementTest, NormalRectangleMovesFromWorkspaceToScreenCoordinates) {
  WINDOWPLACEMENT window_placement = {};
  window_placement.length = sizeof(window_placement);
  window_placement.showCmd = SW_SHOWMAXIMIZED;
  window_placement.rcNormalPosition = {100, 50, 900, 650};
  // A task bar 40 pixels high along the top, 60 wide along the left.
  const WindowPlacement placement = PlacementFromWindowPlacement(window_placement, {60, 40});
  EXPECT_TRUE(placement.maximized);
  EXPECT_EQ(160, placement.left);
  EXPECT_EQ(90, placement.top);
  EXPECT_EQ(800, placement.width);
  EXPECT_EQ(600, placement.height);

  window_placement.showCmd = SW_SHOWNORMAL;
  EXPECT_FALSE(PlacementFromWindowPlacement(window_placement, {0, 0}).maximized);
}

TEST(WindowPlacementTest, ClampsIntoTheWorkArea) {
  struct Case {
    CefRect rect;
    CefRect expected;
  };
  const RECT work = {0, 0, 1280, 800};
  // In a 1280 x 800 work area an oversize rect shrinks to fill it; x of -3000 moves to 0; 1000+800
  // passes 1280 and 700+600 passes 800, so the origin moves to 480,200; y of -200 moves to 0; an
  // empty rect stays where it is.
  const Case cases[] = {
      {{40, 40, 1600, 900}, {0, 0, 1280, 800}},
      {{-3000, 50, 800, 600}, {0, 50, 800, 600}},
      {{1000, 700, 800, 600}, {480, 200, 800, 600}},
      {{100, -200, 800, 600}, {100, 0, 800, 600}},
      {{0, 0, 0, 0}, {0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.expected, ClampRectToWorkArea(c.rect, work))
        << c.rect.x << "," << c.rect.y << " " << c.rect.width << "x" << c.rect.height;
  }
  // A work area that does not start at the origin (task bar top and left).
  const RECT offset_work = {60, 40, 1280, 800};
  // 1600 x 900 shrinks to 1220 x 760 and the origin moves to the work area's corner at 60,40.
  EXPECT_EQ(CefRect(60, 40, 1220, 760), ClampRectToWorkArea(CefRect(0, 0, 1600, 900), offset_work));
}

TEST(WindowPlacementTest, RectangleOnADetachedMonitorLandsOnTheNearestOne) {
  // A rect far off any monitor is fitted to the nearest one; both of its corners must then lie in
  // that monitor's work area.
  const CefRect clamped = ClampRectToMonitor(CefRect(50000, 50000, 800, 600));
  const POINT corner = {clamped.x, clamped.y};
  // Minus one because PtInRect excludes the right and bottom edges.
  const POINT far_corner = {clamped.x + clamped.width - 1, clamped.y + clamped.height - 1};
  MONITORINFO monitor = {};
  monitor.cbSize = sizeof(monitor);
  ASSERT_TRUE(GetMonitorInfoW(MonitorFromPoint(corner, MONITOR_DEFAULTTONULL), &monitor));
  EXPECT_TRUE(PtInRect(&monitor.rcWork, corner));
  EXPECT_TRUE(PtInRect(&monitor.rcWork, far_corner));
}

}  // namespace
}  // namespace vexatimeline
