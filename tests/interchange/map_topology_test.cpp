// Building a map from region outlines: shared corners, the outline first,
// simplification of shared boundaries and the point inside each region.
#include "interchange/map_topology.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

#include "tests/interchange/interchange_fixtures.h"

namespace kora {
namespace {

SourceRing ring(std::initializer_list<std::pair<double, double>> corners) {
  SourceRing r;
  for (auto [x, y] : corners) {
    r.x.push_back(x);
    r.y.push_back(y);
  }
  return r;
}

SourceRing square(double x, double y, double side) {
  return ring({{x, y}, {x + side, y}, {x + side, y + side}, {x, y + side}});
}

struct Segment {
  double ax, ay, bx, by;
};

std::vector<double> xsOf(const BuiltMap& m, const std::vector<int>& points) {
  std::vector<double> v;
  for (int p : points) v.push_back(m.x[static_cast<std::size_t>(p - 1)]);
  return v;
}
std::vector<double> ysOf(const BuiltMap& m, const std::vector<int>& points) {
  std::vector<double> v;
  for (int p : points) v.push_back(m.y[static_cast<std::size_t>(p - 1)]);
  return v;
}

double orient(double ax, double ay, double bx, double by, double cx, double cy) {
  return (bx - ax) * (cy - ay) - (by - ay) * (cx - ax);
}

// Whether two segments cross at a point inside both (sharing an end is no
// crossing).
bool properlyCross(const Segment& s, const Segment& t) {
  const double d1 = orient(s.ax, s.ay, s.bx, s.by, t.ax, t.ay);
  const double d2 = orient(s.ax, s.ay, s.bx, s.by, t.bx, t.by);
  const double d3 = orient(t.ax, t.ay, t.bx, t.by, s.ax, s.ay);
  const double d4 = orient(t.ax, t.ay, t.bx, t.by, s.bx, s.by);
  return ((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) &&
         ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0));
}

// No two edges of the map's regions cross each other.
void expectNoCrossings(const BuiltMap& m) {
  std::vector<Segment> edges;
  for (const auto& region : m.regions) {
    for (std::size_t k = 0; k < region.size(); ++k) {
      const auto a = static_cast<std::size_t>(region[k] - 1);
      const auto b = static_cast<std::size_t>(region[(k + 1) % region.size()] - 1);
      edges.push_back({m.x[a], m.y[a], m.x[b], m.y[b]});
    }
  }
  for (std::size_t i = 0; i < edges.size(); ++i) {
    for (std::size_t j = i + 1; j < edges.size(); ++j) {
      ASSERT_FALSE(properlyCross(edges[i], edges[j])) << "edges " << i << " and " << j;
    }
  }
}

TEST(MapTopology, TwoSquaresShareTheirEdgeAndTheOutlineComesFirst) {
  const BuiltMap m =
      buildMap({square(0, 0, 1), ring({{2, 1}, {1, 1}, {1, 0}, {2, 0}})}, 999);
  EXPECT_EQ(m.pointCount(), 6);
  EXPECT_EQ(m.perimeterCount, 6);  // every corner lies on the outline
  EXPECT_EQ(m.outlinePieces, 1);
  ASSERT_EQ(m.regions.size(), 2u);
  // The shared edge's corners are the same two point numbers in both.
  std::set<int> a(m.regions[0].begin(), m.regions[0].end());
  std::set<int> shared;
  for (int p : m.regions[1]) {
    if (a.count(p)) shared.insert(p);
  }
  ASSERT_EQ(shared.size(), 2u);
  for (int p : shared) EXPECT_EQ(m.x[static_cast<std::size_t>(p - 1)], 1.0f);
  // Points 1..6 run round the 2 x 1 rectangle: each step is one unit long.
  double length = 0;
  for (int i = 0; i < 6; ++i) {
    const auto j = static_cast<std::size_t>((i + 1) % 6);
    const auto k = static_cast<std::size_t>(i);
    length += std::hypot(m.x[j] - m.x[k], m.y[j] - m.y[k]);
  }
  EXPECT_DOUBLE_EQ(length, 6.0);
  EXPECT_DOUBLE_EQ(
      std::abs(twiceSignedArea(xsOf(m, {1, 2, 3, 4, 5, 6}), ysOf(m, {1, 2, 3, 4, 5, 6}))),
      4.0);
  EXPECT_EQ(m.verticesRemoved, 0);
}

TEST(MapTopology, ACornerOnTheNeighboursEdgeBecomesSharedByBoth) {
  // The right square has a corner halfway up the shared side; the left one
  // does not. Just off the line by less than the map's precision, or on it.
  for (double x : {1.0, 1.0 + 2e-7}) {
    SCOPED_TRACE(x);
    const BuiltMap m = buildMap(
        {square(0, 0, 1), ring({{1, 0}, {2, 0}, {2, 1}, {1, 1}, {x, 0.5}})}, 999);
    EXPECT_EQ(m.pointCount(), 7);
    EXPECT_EQ(m.perimeterCount, 6);
    EXPECT_EQ(m.outlinePieces, 1);
    ASSERT_EQ(m.regions[0].size(), 5u);
    EXPECT_NE(std::find(m.regions[0].begin(), m.regions[0].end(), 7), m.regions[0].end());
    EXPECT_NE(std::find(m.regions[1].begin(), m.regions[1].end(), 7), m.regions[1].end());
  }
  // A corner clearly off the side stays the right square's own.
  const BuiltMap apart = buildMap(
      {square(0, 0, 1), ring({{1, 0}, {2, 0}, {2, 1}, {1, 1}, {1.01, 0.5}})}, 999);
  EXPECT_EQ(apart.regions[0].size(), 4u);
}

TEST(MapTopology, InteriorPointsFollowThePerimeter) {
  // Four squares round a centre corner (1, 1): it is no outline point.
  const BuiltMap m =
      buildMap({square(0, 0, 1), square(1, 0, 1), square(1, 1, 1), square(0, 1, 1)}, 999);
  EXPECT_EQ(m.pointCount(), 9);
  EXPECT_EQ(m.perimeterCount, 8);
  EXPECT_EQ(m.x[8], 1.0f);
  EXPECT_EQ(m.y[8], 1.0f);
  for (const auto& region : m.regions) {
    EXPECT_NE(std::find(region.begin(), region.end(), 9), region.end());
  }
}

// Two regions side by side whose shared boundary zigzags in many small
// steps, between an outline of few corners.
std::vector<SourceRing> zigzagPair(int steps) {
  SourceRing left, right;
  std::vector<std::pair<double, double>> border;  // from (5, 0) up to (5, 10)
  for (int k = 0; k <= steps; ++k) {
    border.emplace_back(5 + (k % 2 ? 0.3 : 0) + (k % 3 == 0 ? -0.2 : 0),
                        10.0 * k / steps);
  }
  border.front().first = 5;
  border.back().first = 5;
  left.x = {0};
  left.y = {0};
  for (auto [x, y] : border) {
    left.x.push_back(x);
    left.y.push_back(y);
  }
  left.x.push_back(0);
  left.y.push_back(10);
  right.x = {10, 10};
  right.y = {0, 10};
  for (auto it = border.rbegin(); it != border.rend(); ++it) {
    right.x.push_back(it->first);
    right.y.push_back(it->second);
  }
  return {left, right};
}

TEST(MapTopology, SharedBoundaryIsSimplifiedOnceForBothRegions) {
  const auto rings = zigzagPair(200);
  const BuiltMap before = buildMap(rings, 999);
  ASSERT_EQ(before.pointCount(), 205);
  for (int target : {150, 60, 10, 6}) {
    SCOPED_TRACE(target);
    const BuiltMap m = buildMap(rings, target);
    EXPECT_LE(m.pointCount(), target);
    EXPECT_EQ(m.verticesRemoved, 205 - m.pointCount());
    // Every point but the two outer corners of each side is used by both
    // regions: the border is the same for both, so no gap or overlap.
    std::set<int> left(m.regions[0].begin(), m.regions[0].end());
    int shared = 0;
    for (int p : m.regions[1]) shared += static_cast<int>(left.count(p));
    EXPECT_EQ(shared, m.pointCount() - 4);
    for (const auto& region : m.regions) EXPECT_GE(region.size(), 3u);
    expectNoCrossings(m);
    // The two areas still add up to the whole 10 x 10 map.
    const double total =
        std::abs(twiceSignedArea(xsOf(m, m.regions[0]), ysOf(m, m.regions[0]))) +
        std::abs(twiceSignedArea(xsOf(m, m.regions[1]), ysOf(m, m.regions[1])));
    EXPECT_NEAR(total / 2, 100.0, 1e-4);
    EXPECT_GT(m.largestAreaChange, 0);
    EXPECT_LT(m.largestAreaChange, 0.05);
  }
}

TEST(MapTopology, SimplificationNeverCutsAcrossANeighbour) {
  // Region 1's corner (10, 0.1) makes the smallest triangle, but taking it
  // out would draw its edge through the tip (10, 0.05) of region 2 below:
  // another corner goes instead.
  const SourceRing above = ring({{0, 0}, {10, 0.1}, {20, 0}, {20, 5}, {0, 5}});
  const SourceRing below = ring({{9.9, -1}, {10.1, -1}, {10, 0.05}});
  const BuiltMap m = buildMap({above, below}, 7);
  EXPECT_EQ(m.pointCount(), 7);
  expectNoCrossings(m);
  const std::vector<double> xs = xsOf(m, m.regions[0]), ys = ysOf(m, m.regions[0]);
  bool kept = false;
  for (std::size_t k = 0; k < xs.size(); ++k) kept |= xs[k] == 10.0f && ys[k] == 0.1f;
  EXPECT_TRUE(kept);
}

TEST(MapTopology, LayersThatCannotBecomeAMapSayWhy) {
  // A grid of 15 x 15 squares has 256 corners; all but the map's four
  // outer corners are junctions, which simplification keeps.
  std::vector<SourceRing> grid;
  for (int i = 0; i < 15; ++i) {
    for (int j = 0; j < 15; ++j) grid.push_back(square(i, j, 1));
  }
  try {
    buildMap(grid, 100);
    FAIL() << "built";
  } catch (const MapBuildError& e) {
    EXPECT_NE(std::string(e.what()).find("needs 252 points, more than the 100"),
              std::string::npos)
        << e.what();
  }
  EXPECT_THROW(buildMap({square(0, 0, 1), ring({{0, 0}, {1, 1}, {0, 0}})}, 999),
               MapBuildError);
}

TEST(MapTopology, CornersCloserThanTheMapsPrecisionAreOne) {
  // 1 + 1e-9 and 1 are the same single-precision value.
  const BuiltMap m = buildMap(
      {square(0, 0, 1), ring({{1 + 1e-9, 0}, {2, 0}, {2, 1}, {1, 1 - 1e-9}})}, 999);
  EXPECT_EQ(m.pointCount(), 6);
}

TEST(MapTopology, SeparateIslandsTheLargestIsThePerimeter) {
  const BuiltMap m = buildMap({square(0, 0, 1), square(5, 5, 3)}, 999);
  EXPECT_EQ(m.outlinePieces, 2);
  EXPECT_EQ(m.perimeterCount, 4);
  for (int i = 0; i < 4; ++i) EXPECT_GE(m.x[static_cast<std::size_t>(i)], 5.0f);
}

TEST(PointOnSurface, InsideConcaveShapesWhereTheCentroidIsNot) {
  const std::vector<SourceRing> shapes = {
      // a U: its centroid lies in the gap between the arms
      ring({{0, 0}, {3, 0}, {3, 3}, {2, 3}, {2, 1}, {1, 1}, {1, 3}, {0, 3}}),
      // a C open to the right
      ring({{0, 0}, {3, 0}, {3, 1}, {1, 1}, {1, 2}, {3, 2}, {3, 3}, {0, 3}}),
      // a thin diagonal sliver
      ring({{0, 0}, {10, 9.9}, {10, 10}}),
      // a square, either direction
      ring({{0, 0}, {0, 2}, {2, 2}, {2, 0}}),
  };
  for (const SourceRing& s : shapes) {
    const SurfacePoint p = pointOnSurface(s.x, s.y);
    EXPECT_TRUE(test::insidePolygon(s.x, s.y, p.x, p.y)) << p.x << ", " << p.y;
  }
}

}  // namespace
}  // namespace kora
