// The map window: its first setting, restore, pan and zoom, and the
// position of world points on the screen.
#include "mapping/map_window.h"

#include <gtest/gtest.h>

namespace kora::test {
namespace {

MapExtent extent(float xMin, float xMax, float yMin, float yMax) {
  MapExtent e;
  e.xMin = xMin;
  e.xMax = xMax;
  e.yMin = yMin;
  e.yMax = yMax;
  return e;
}

TEST(MapWindow, InitialiseFillsTheWidthOrTheHeightIn310To190) {
  // Wider than 310 : 190: the width is filled.
  const MapView wide = initialiseWindow(extent(0, 310, 0, 100));
  EXPECT_EQ(wide.window, (MapWindow{0, 310, 0, 190}));
  // Taller: the height is filled.
  const MapView tall = initialiseWindow(extent(10, 20, 0, 190));
  EXPECT_EQ(tall.window, (MapWindow{10, 320, 0, 190}));
  EXPECT_EQ(tall.symbolRadius, 310.0f / 300.0f);
  EXPECT_EQ(tall.initialSymbolRadius, tall.symbolRadius);
}

TEST(MapWindow, RestoreUses295To175AndTheFirstRadius) {
  const MapExtent e = extent(0, 10, 0, 19);  // taller than both proportions
  MapView view = initialiseWindow(e);
  const float first = view.symbolRadius;
  EXPECT_EQ(view.window.right, 19.0f * 310.0f / 190.0f);
  zoomIn(view, 3);
  panWindow(view, PanDirection::Up, 7);
  restoreWindow(view, e);
  EXPECT_EQ(view.window, (MapWindow{0, 19.0f * 295.0f / 175.0f, 0, 19}));
  EXPECT_NE(view.window.right, 19.0f * 310.0f / 190.0f);
  EXPECT_EQ(view.symbolRadius, first);
  // Wide data: the top comes from the width.
  MapView wide = initialiseWindow(extent(0, 300, 0, 10));
  restoreWindow(wide, extent(0, 300, 0, 10));
  EXPECT_EQ(wide.window, (MapWindow{0, 300, 0, 300.0f * 175.0f / 295.0f}));
}

TEST(MapWindow, TheDigitZeroCountsAsTen) {
  EXPECT_EQ(digitStep('0'), 10);
  EXPECT_EQ(digitStep('1'), 1);
  EXPECT_EQ(digitStep('9'), 9);
}

TEST(MapWindow, PanMovesTheWindowByTwentiethsOfItsSize) {
  struct Case {
    PanDirection d;
    int k;
    MapWindow after;
  } cases[] = {
      {PanDirection::Left, 10, {50, 150, 0, 40}},  // half the width
      {PanDirection::Right, 10, {-50, 50, 0, 40}},
      {PanDirection::Up, 10, {0, 100, -20, 20}},
      {PanDirection::Down, 10, {0, 100, 20, 60}},
      {PanDirection::Left, 1, {5, 105, 0, 40}},
      {PanDirection::Down, 5, {0, 100, 10, 50}},
  };
  for (const auto& c : cases) {
    MapView view;
    view.window = {0, 100, 0, 40};
    view.symbolRadius = 2;
    panWindow(view, c.d, c.k);
    EXPECT_EQ(view.window, c.after) << static_cast<int>(c.d) << " by " << c.k;
    EXPECT_EQ(view.symbolRadius, 2);
  }
}

TEST(MapWindow, ZoomChangesEachSideByFortiethsAndScalesTheRadius) {
  MapView in;
  in.window = {0, 100, 0, 40};
  in.symbolRadius = 2;
  zoomIn(in, 10);  // the window halves, the radius is three quarters
  EXPECT_EQ(in.window, (MapWindow{25, 75, 10, 30}));
  EXPECT_EQ(in.symbolRadius, 1.5f);

  MapView out;
  out.window = {0, 100, 0, 40};
  out.symbolRadius = 2;
  zoomOut(out, 10);  // 1.5 times as large, the radius 1.25 times
  EXPECT_EQ(out.window, (MapWindow{-25, 125, -10, 50}));
  EXPECT_EQ(out.symbolRadius, 2.5f);

  MapView small;
  small.window = {0, 80, 0, 40};
  small.symbolRadius = 4;
  zoomIn(small, 1);
  EXPECT_EQ(small.window, (MapWindow{2, 78, 1, 39}));
  EXPECT_EQ(small.symbolRadius, 3.9f);
}

TEST(MapWindow, RightAndBottomEdgesFallOutsideTheViewport) {
  GraphicsScreen g;
  g.setViewport(mapViewport(), 3);
  g.setWindow(worldRect(MapWindow{0, 310, 0, 185}));
  EXPECT_EQ(g.screenX(0), 5.0);
  EXPECT_EQ(g.screenY(185), 5.0);
  EXPECT_EQ(g.toPixel(310, 0), (ScreenPoint{315, 190}));  // on the frame
  // Points on the right or bottom edge of the window are not drawn.
  g.pset(310, 100, 2);
  g.pset(100, 0, 2);
  EXPECT_EQ(g.pixel(315, g.toPixel(0, 100).y), 3);
  EXPECT_EQ(g.pixel(g.toPixel(100, 0).x, 190), 3);
  // The left and top edges and points just inside are drawn.
  g.pset(0, 185, 2);
  g.pset(309.4f, 0.6f, 2);
  EXPECT_EQ(g.pixel(5, 5), 2);
  EXPECT_EQ(g.pixel(314, 189), 2);
  // The frame stands one pixel outside the viewport.
  EXPECT_EQ(g.pixel(4, 4), 3);
  EXPECT_EQ(g.pixel(315, 190), 3);
  EXPECT_EQ(g.pixel(3, 3), 0);
}

}  // namespace
}  // namespace kora::test
