// drawMap on the DEMOSET base map: which layers are drawn, in which
// colours, and the fixed texts of the map screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "mapping/map_display.h"
#include "mapping/overlay_drawing.h"
#include "platform/machine.h"
#include "tests/mapping/mapping_fixture.h"

namespace kora::test {
namespace {

MapSession demoset() {
  MapSession m;
  m.base = parseBaseMap(demosetBytes("DEMOSET.COO"), demosetBytes("DEMOSET.REG"),
                        demosetBytes("DEMOSET.PNT"));
  m.view = initialiseWindow(m.base.extent);
  return m;
}

// The map drawn on a machine of its own; the session is used only for
// its text output.
struct Drawn {
  explicit Drawn(const MapSession& m) : s(machine) {
    s.state.graphicsAvailable = true;
    drawMap(s, m);
  }
  int count(int colour, PixelRect r = {5, 5, 314, 189}) const {
    int n = 0;
    for (int y = r.top; y <= r.bottom; ++y) {
      for (int x = r.left; x <= r.right; ++x) {
        n += machine.graphics.pixel(x, y) == colour;
      }
    }
    return n;
  }
  const GraphicsScreen& g() const { return machine.graphics; }
  Machine machine;
  Session s;
};

TEST(DrawMap, ShowsTheGraphicsScreenWithFrameTitleAndBanner) {
  MapSession m = demoset();
  m.title = mapTitle("River town");
  Drawn d(m);
  EXPECT_TRUE(d.g().shown());
  EXPECT_EQ(d.g().rowUtf8(1), "  River town");
  EXPECT_EQ(d.g().rowText(24).substr(32, 6), " kora ");
  EXPECT_EQ(d.g().pixel(4, 100), 3);
  EXPECT_EQ(d.g().pixel(315, 100), 3);
  EXPECT_EQ(d.g().pixel(200, 4), 3);  // right of the title
  EXPECT_EQ(d.g().pixel(100, 190), 3);
  // Only the perimeter: outline pixels, and no other colour in the map
  // between the title's and the banner's text rows.
  EXPECT_GT(d.count(1), 300);
  EXPECT_EQ(d.count(2, {5, 8, 314, 183}) + d.count(3, {5, 8, 314, 183}), 0);
}

TEST(DrawMap, RegionsPerimeterAndAPartialSelection) {
  MapSession outline = demoset();
  MapSession regions = demoset();
  regions.showRegions = true;
  MapSession partial = demoset();
  partial.showRegions = true;
  partial.base.partialSelection = true;
  partial.base.regionShown.assign(12, false);
  partial.base.regionShown[0] = true;
  MapSession partialAll = partial;
  partialAll.base.regionShown.assign(12, true);

  const Drawn o(outline), r(regions), p(partial), pa(partialAll);
  // The region boundaries hold the outline and the inner boundaries.
  EXPECT_GT(r.count(1), o.count(1));
  // Region 1 inside the outline: more than the outline alone.
  EXPECT_GT(p.count(1), o.count(1));
  EXPECT_LT(p.count(1), r.count(1));
  // Keeping every region after answering N draws the perimeter as well,
  // on pixels the regions already have.
  EXPECT_EQ(pa.count(1), r.count(1));
  for (int y = 5; y <= 189; ++y) {
    for (int x = 5; x <= 314; ++x) {
      ASSERT_EQ(pa.g().pixel(x, y), r.g().pixel(x, y)) << x << "," << y;
      if (o.g().pixel(x, y) == 1) {
        ASSERT_EQ(p.g().pixel(x, y), 1) << "outline at " << x << "," << y;
      }
    }
  }
}

TEST(DrawMap, RegionNumbersAndCoordinateLabels) {
  MapSession m = demoset();
  m.showRegions = true;
  m.labelRegions = true;
  Drawn d(m);
  std::string cells;
  for (int r = 1; r <= 25; ++r) {
    cells += d.g().rowUtf8(r) + "\n";
  }
  for (int region = 1; region <= 12; ++region) {
    EXPECT_NE(cells.find(std::to_string(region)), std::string::npos) << region << "\n"
                                                                     << cells;
  }
  // Every centre point is marked black.
  for (int region = 1; region <= 12; ++region) {
    const ScreenPoint c =
        d.g().toPixel(m.base.centreXOf(region), m.base.centreYOf(region));
    EXPECT_EQ(d.g().pixel(c.x, c.y), 0) << region;
  }

  MapSession labelled = demoset();
  labelled.labelCoordinates = true;
  const Drawn l(labelled);
  // Labels OR-ed over the outline add white and magenta dots.
  EXPECT_GT(l.count(3) + l.count(2), 0);
}

TEST(DrawMap, GridLinesAreDottedA0A0AndFixedInWorldUnits) {
  MapSession m = demoset();
  m.gridLines = true;
  // DEMOSET runs from 0 to 10 across and 0 to 8 up, so the grid lines
  // are at x = -10 and 10, y = -8 and 12: only x = 10 is in the window.
  ASSERT_EQ(m.base.extent.xMax, 10);
  // The line's dots, counted from its first end at (10, -8) on pixel row
  // 375: style A0A0 draws steps 0, 2, 8 and 10 of every 16.
  auto expectDotted = [](const MapSession& withGrid) {
    MapSession without = withGrid;
    without.gridLines = false;
    const Drawn on(withGrid), off(without);
    const int col = on.g().toPixel(10, 0).x;
    const int firstEnd = on.g().toPixel(10, -8).y;
    int dots = 0;
    for (int y = 5; y <= 189; ++y) {
      const int step = (firstEnd - y) % 16;
      const bool dot = step == 0 || step == 2 || step == 8 || step == 10;
      dots += dot;
      EXPECT_EQ(on.g().pixel(col, y), dot ? 1 : off.g().pixel(col, y)) << "row " << y;
    }
    EXPECT_GT(dots, 40);
    return col;
  };
  const int col = expectDotted(m);
  // Panned, the line moves with the world, not with the screen.
  panWindow(m.view, PanDirection::Left, 2);
  EXPECT_LT(expectDotted(m), col - 25);
}

TEST(DrawMap, AWindowZoomedWithoutBoundsStillDraws) {
  for (const bool in : {true, false}) {
    MapSession m = demoset();
    m.showRegions = m.labelRegions = m.labelCoordinates = m.gridLines = true;
    for (int i = 0; i < 300; ++i) {
      in ? zoomIn(m.view, 10) : zoomOut(m.view, 10);
    }
    const Drawn d(m);
    EXPECT_EQ(d.g().pixel(4, 100), 3) << in;
    EXPECT_EQ(d.g().pixel(315, 100), 3) << in;
    restoreWindow(m.view, m.base.extent);
    const Drawn restored(m);
    EXPECT_GT(restored.count(1), 300) << in;
  }
}

TEST(DrawMap, ADenseGridOfALargeMapZoomedOut) {
  MapSession m = demoset();
  m.base.extent.xMax = 30000;
  m.base.extent.yMax = 30000;
  m.gridLines = true;
  // Twenty times 1.5 as wide: about 43500 by 26600 units, all inside the
  // grid's -30000 to 60000, with over two thousand lines across.
  for (int i = 0; i < 20; ++i) {
    zoomOut(m.view, 10);
  }
  ASSERT_GT(m.view.window.right - m.view.window.left, 20 * 4 * 310);
  const Drawn d(m);
  // Lines 20 units apart are far closer than a pixel: every column of
  // the viewport has grid dots.
  for (int x = 5; x <= 314; ++x) {
    int dots = 0;
    for (int y = 8; y <= 183; ++y) {
      dots += d.g().pixel(x, y) == 1;
    }
    ASSERT_GT(dots, 0) << x;
  }
}

TEST(DrawMap, AGridAtTheLimitsOfTheRealsEnds) {
  // Points at x = -2e38 and 2e38 (or y = 3.4e38): the grid's bounds and
  // the window's width are beyond what a step of 20 can change or a
  // 32-bit real can hold. The drawing ends, without a grid where the
  // width is no finite number.
  const struct {
    const char* what;
    const char* coordinates;
    int zoomsOut;
  } cases[] = {
      {"x at +-2e38", "2,2\r\n1,-2E+38,0\r\n2,2E+38,5\r\n", 0},
      {"y at 3.4e38, one zoom out", "2,2\r\n1,0,0\r\n2,5,3.4E+38\r\n", 1},
      {"y at 3.4e38", "2,2\r\n1,0,0\r\n2,5,3.4E+38\r\n", 0},
  };
  for (const auto& c : cases) {
    MapSession m;
    m.base = parseBaseMap(c.coordinates, "1,2\r\n1\r\n2\r\n1\r\n2\r\n", "1,1\r\n");
    m.view = initialiseWindow(m.base.extent);
    for (int i = 0; i < c.zoomsOut; ++i) {
      zoomOut(m.view, 10);
    }
    m.gridLines = true;
    MapSession without = m;
    without.gridLines = false;
    const Drawn on(m), off(without);
    const double width = static_cast<double>(m.view.window.right) - m.view.window.left;
    const double height = static_cast<double>(m.view.window.top) - m.view.window.bottom;
    if (!std::isfinite(static_cast<float>(width)) || !std::isfinite(static_cast<float>(height))) {
      EXPECT_EQ(on.count(1), off.count(1)) << c.what;
    }
  }
}

TEST(DrawMap, AVertexTheMapDoesNotHaveJoinsNothing) {
  // A square of points 1..4 and a second region 1, 2, 9, 4 naming point 9
  // of 4: its edges 1-2 and 4-1 lie on the square, 2-9 and 9-4 are left
  // out.
  MapSession m;
  m.base =
      parseBaseMap("4,4\r\n1,0,0\r\n2,10,0\r\n3,10,10\r\n4,0,10\r\n",
                   "2,4\r\n1\r\n4\r\n1\r\n2\r\n3\r\n4\r\n2\r\n4\r\n1\r\n2\r\n9\r\n4\r\n",
                   "5,5\r\n5,5\r\n");
  m.view = initialiseWindow(m.base.extent);
  m.showRegions = m.labelCoordinates = true;
  MapSession square = m;
  square.base.regions.resize(1);
  square.base.centreX.resize(1);
  square.base.centreY.resize(1);
  square.base.regionShown.resize(1);
  const Drawn bad(m), good(square);
  // Nothing beyond the square's lines and labels (labels of points 1, 2
  // and 4 again, on the same places).
  for (int y = 8; y <= 183; ++y) {
    for (int x = 5; x <= 314; ++x) {
      ASSERT_EQ(bad.g().pixel(x, y), good.g().pixel(x, y)) << x << "," << y;
    }
  }
}

// A thematic map of twelve values 2.6, 5, 9, 5 ... in three classes.
MapSession thematic(const std::vector<float>& values, int classes) {
  MapSession m = demoset();
  m.showRegions = true;
  m.variableOverlay = true;
  m.thematic.name = "TEST";
  m.thematic.values = values;
  m.thematic.classes = *equalIntervalClasses(values, classes);
  return m;
}

// A pixel a few steps right of region r's centre, inside the region.
ScreenPoint nearCentre(const GraphicsScreen& g, const MapSession& m, int r) {
  const ScreenPoint c = g.toPixel(m.base.centreXOf(r), m.base.centreYOf(r));
  return {c.x + 2, c.y + 1};
}

TEST(ThematicFills, EachRegionTakesItsClassTileAnchoredToTheScreen) {
  const std::vector<float> values = {2.6f, 5, 9, 5, 5, 5, 5, 5, 5, 5, 5, 3};
  const MapSession m = thematic(values, 3);  // bounds 3, 5, 7, 10
  const Drawn d(m);
  // Region 1 (2.6) lies below every class: unfilled.
  const ScreenPoint p1 = nearCentre(d.g(), m, 1);
  EXPECT_EQ(d.g().pixel(p1.x, p1.y), 0);
  // Region 3 (9): class 3, solid white; region 2 (5): class 2, magenta;
  // region 12 (3): class 1, cyan.
  for (auto [r, colour] : {std::pair{3, 3}, std::pair{2, 2}, std::pair{12, 1}}) {
    const ScreenPoint p = nearCentre(d.g(), m, r);
    EXPECT_EQ(d.g().pixel(p.x, p.y), colour) << "region " << r;
  }
}

TEST(ThematicFills, StripedTilesFollowTheScreenAndStopAtTheBoundary) {
  // Nine classes of 0..17: region r's value 2 (r - 1) puts it in class r
  // for r = 1..9.
  std::vector<float> values;
  for (int r = 1; r <= 12; ++r) {
    values.push_back(static_cast<float>(2 * (std::min(r, 9) - 1)));
  }
  values[11] = 17;
  const MapSession m = thematic(values, 9);
  const Drawn d(m);
  for (int k = 1; k <= 9; ++k) {
    const FillTile& tile = classTile(k);
    const ScreenPoint c = nearCentre(d.g(), m, k);
    // A 4 x 8 patch by the centre reproduces the tile at x mod 4, y mod 8.
    for (int y = c.y - 3; y < c.y + 5; ++y) {
      for (int x = c.x - 2; x < c.x + 2; ++x) {
        const int expected =
            (tile[static_cast<std::size_t>(y % 8)] >> (6 - 2 * (x % 4))) & 3;
        ASSERT_EQ(d.g().pixel(x, y), expected)
            << "class " << k << " at " << x << "," << y;
      }
    }
  }
  // Outside the town nothing is filled: the boundary in colour 1 stopped
  // every fill.
  for (int y = 5; y <= 189; ++y) {
    for (int x = 300; x <= 314; ++x) {
      ASSERT_EQ(d.g().pixel(x, y), 0) << x << "," << y;
    }
  }
}

}  // namespace
}  // namespace kora::test

namespace kora::test {
namespace {

// Regions with zero-width cuts: a ring that goes out along an edge to a
// hole or another part and comes back along it. The cut is no boundary.

// Two maps drawn alike: every pixel of the map area the same.
void expectSamePixels(const Drawn& a, const Drawn& b) {
  for (int y = 5; y <= 189; ++y) {
    for (int x = 5; x <= 314; ++x) {
      ASSERT_EQ(a.g().pixel(x, y), b.g().pixel(x, y)) << x << "," << y;
    }
  }
}

MapSession mapOf(const std::string& coordinates, const std::string& regions,
                 const std::string& centres, const std::vector<float>& values) {
  MapSession m;
  m.base = parseBaseMap(coordinates, regions, centres);
  m.view = initialiseWindow(m.base.extent);
  m.showRegions = true;
  if (!values.empty()) {
    m.variableOverlay = true;
    m.thematic.name = "TEST";
    m.thematic.values = values;
    // Two classes: 5 to 7 (cyan) and 7 to 9 (magenta); below 5 none.
    m.thematic.classes = *equalIntervalClasses(std::vector<float>{5, 9}, 2);
  }
  return m;
}

int colourAt(const Drawn& d, float x, float y) {
  const ScreenPoint p = d.g().toPixel(x, y);
  return d.g().pixel(p.x, p.y);
}

// A 10 x 10 square (points 1 to 4) with a hole (points 5 to 8) that is a
// region of its own, an enclave. Region 1 reaches the hole by a cut from
// corner 1 to hole corner 5.
const std::string SquareAndHole =
    "8,4\r\n1,0,0\r\n2,10,0\r\n3,10,10\r\n4,0,10\r\n"
    "5,3,3\r\n6,3,7\r\n7,7,7\r\n8,7,3\r\n";
const std::string SquareAndHoleCentres = "1.5,5\r\n5,5\r\n";

TEST(RegionCuts, AHoleIsDrawnAndFilledAroundWithoutItsCut) {
  const std::string cut = "2,10\r\n1\r\n10\r\n1\r\n5\r\n6\r\n7\r\n8\r\n5\r\n1\r\n2\r\n3\r\n4\r\n"
                          "2\r\n4\r\n5\r\n8\r\n7\r\n6\r\n";
  // The same map with the square's outline alone as region 1.
  const std::string plain = "2,4\r\n1\r\n4\r\n1\r\n2\r\n3\r\n4\r\n2\r\n4\r\n5\r\n8\r\n7\r\n6\r\n";
  for (const std::vector<float>& values :
       {std::vector<float>{}, std::vector<float>{9, 5}, std::vector<float>{5, 9}}) {
    SCOPED_TRACE(values.empty() ? "boundaries" : "thematic");
    const MapSession withCut = mapOf(SquareAndHole, cut, SquareAndHoleCentres, values);
    const Drawn a(withCut);
    const Drawn b(mapOf(SquareAndHole, plain, SquareAndHoleCentres, values));
    expectSamePixels(a, b);
    // Half way along the cut, nothing is drawn; with region 1 filled the
    // fill runs across it, and the hole keeps its own class.
    const int onCut = colourAt(a, 1.5f, 1.5f);
    EXPECT_EQ(onCut, values.empty() ? 0 : values[0] > 6 ? 2 : 1);
    if (!values.empty()) {
      EXPECT_EQ(colourAt(a, 5, 5), values[1] > 6 ? 2 : 1);
    }
  }
}

TEST(RegionCuts, EveryPartOfARegionIsFilled) {
  // Region 1 is two 4 x 4 squares (points 1 to 4 and 5 to 8) joined by a
  // cut from corner 2 to corner 5 along the bottom line, and a tiny third
  // part (points 13 to 15, reached by a cut from corner 7) too small on
  // the screen to hold a fill; region 2 is a square above. Region 1's
  // centre point lies in its first part.
  const std::string coordinates =
      "15,4\r\n1,0,0\r\n2,4,0\r\n3,4,4\r\n4,0,4\r\n5,6,0\r\n6,10,0\r\n7,10,4\r\n8,6,4\r\n"
      "9,0,6\r\n10,4,6\r\n11,4,10\r\n12,0,10\r\n13,10,9.9\r\n14,10.05,10\r\n15,10,10\r\n";
  const std::string parts =
      "2,15\r\n1\r\n15\r\n1\r\n2\r\n5\r\n6\r\n7\r\n13\r\n14\r\n15\r\n13\r\n7\r\n8\r\n"
      "5\r\n2\r\n3\r\n4\r\n2\r\n4\r\n9\r\n10\r\n11\r\n12\r\n";
  // The same parts as four regions, each filled from its own centre; the
  // tiny one's centre lies off the screen, so it is not filled.
  const std::string separate =
      "4,4\r\n1\r\n4\r\n1\r\n2\r\n3\r\n4\r\n2\r\n4\r\n5\r\n6\r\n7\r\n8\r\n"
      "3\r\n4\r\n9\r\n10\r\n11\r\n12\r\n4\r\n3\r\n13\r\n14\r\n15\r\n";
  const Drawn joined(mapOf(coordinates, parts, "2,2\r\n2,8\r\n", {9, 5}));
  const Drawn apart(mapOf(coordinates, separate, "2,2\r\n8,2\r\n2,8\r\n1000,1000\r\n",
                          {9, 9, 5, 9}));
  EXPECT_EQ(colourAt(joined, 2, 2), 2);
  EXPECT_EQ(colourAt(joined, 8, 2), 2);
  EXPECT_EQ(colourAt(joined, 2, 8), 1);
  expectSamePixels(joined, apart);
}

}  // namespace
}  // namespace kora::test
