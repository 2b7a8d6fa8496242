// Building a map from region outlines: shared corners, the outline first,
// simplification of shared boundaries and the point inside each region.
#include "interchange/map_topology.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <random>
#include <set>

#include "geobase/polygon_measures.h"
#include "interchange/polygon_check.h"
#include "search/point_in_region.h"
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
    EXPECT_EQ(e.pointsNeeded, 252);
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

// --- Regions with holes and parts, and the soundness of simplified maps.

SourceRegion region(SourceRing outer, std::vector<SourceRing> holes = {}) {
  return {{SourcePart{std::move(outer), std::move(holes)}}};
}

std::vector<float> floatsOf(const std::vector<float>& all, const std::vector<int>& points) {
  std::vector<float> v;
  for (int p : points) v.push_back(all[static_cast<std::size_t>(p - 1)]);
  return v;
}

// Region r (1-based) as option 1.25 measures it.
PolygonMeasures measuresOf(const BuiltMap& m, int r) {
  const auto& ring = m.regions[static_cast<std::size_t>(r - 1)];
  const std::vector<float> x = floatsOf(m.x, ring), y = floatsOf(m.y, ring);
  return polygonMeasures(x, y);
}

// Whether the point lies in region r as the point-in-region search finds it.
bool inRegion(const BuiltMap& m, int r, float px, float py) {
  const auto& ring = m.regions[static_cast<std::size_t>(r - 1)];
  return pointInRegion(px, py, makeRegionPolygon(floatsOf(m.x, ring), floatsOf(m.y, ring)));
}

// Pairs of regions (1-based) that share an edge other than a cut, and
// pairs that share a point.
struct Neighbours {
  std::set<std::pair<int, int>> byEdge, byPoint;
};
Neighbours neighboursOf(const BuiltMap& m) {
  Neighbours n;
  std::map<std::pair<int, int>, std::set<int>> edgeRegions;
  std::map<int, std::set<int>> pointRegions;
  for (std::size_t r = 0; r < m.regions.size(); ++r) {
    const auto& ring = m.regions[r];
    std::map<std::pair<int, int>, int> uses;
    for (std::size_t k = 0; k < ring.size(); ++k) {
      const int a = ring[k], b = ring[(k + 1) % ring.size()];
      ++uses[{std::min(a, b), std::max(a, b)}];
      pointRegions[a].insert(static_cast<int>(r + 1));
    }
    for (const auto& [edge, count] : uses) {
      if (count == 1) edgeRegions[edge].insert(static_cast<int>(r + 1));
    }
  }
  auto pairs = [](const std::set<int>& regions, std::set<std::pair<int, int>>& out) {
    for (int a : regions) {
      for (int b : regions) {
        if (a < b) out.insert({a, b});
      }
    }
  };
  for (const auto& [edge, regions] : edgeRegions) pairs(regions, n.byEdge);
  for (const auto& [point, regions] : pointRegions) pairs(regions, n.byPoint);
  return n;
}

// Every region's polygon is valid, consecutive points differ, and no two
// regions overlap: the union's area is the sum of theirs. Returns the sum.
double expectSoundMap(const BuiltMap& m) {
  std::vector<std::vector<SourcePart>> polygons;
  double sum = 0;
  for (int r = 1; r <= static_cast<int>(m.regions.size()); ++r) {
    const auto& ring = m.regions[static_cast<std::size_t>(r - 1)];
    for (std::size_t k = 0; k < ring.size(); ++k) {
      EXPECT_NE(ring[k], ring[(k + 1) % ring.size()]) << "region " << r;
    }
    polygons.push_back(polygonsOfRegion(m, r));
    std::string why;
    EXPECT_TRUE(polygonIsValid(polygons.back(), &why)) << "region " << r << ": " << why;
    sum += std::abs(twiceSignedArea(xsOf(m, ring), ysOf(m, ring))) / 2;
  }
  EXPECT_TRUE(m.invalidRegions.empty());
  EXPECT_NEAR(unionArea(polygons), sum, 1e-6 * sum);
  return sum;
}

TEST(MapTopology, AnEnclaveIsAHoleOfItsRegionAndSharesItsBoundary) {
  // Region 1, a 10 x 10 square, holds region 2 (2 x 2, off the centre) and
  // a lake (1 x 1) that belongs to no region.
  const SourceRing enclave = square(6, 6, 2);
  const std::vector<SourceRegion> layer = {
      region(square(0, 0, 10), {ring({{6, 6}, {6, 8}, {8, 8}, {8, 6}}), square(1, 1, 1)}),
      region(enclave),
  };
  const BuiltMap m = buildMap(layer, BuildOptions{});
  EXPECT_EQ(m.holesKept, 2);
  EXPECT_EQ(m.pointCount(), 12);  // the enclave's corners are the hole's
  EXPECT_EQ(m.outlinePieces, 1);
  EXPECT_EQ(m.outlineGaps, 1);
  EXPECT_EQ(m.perimeterCount, 4);
  for (int p : m.regions[1]) {
    EXPECT_NE(std::find(m.regions[0].begin(), m.regions[0].end(), p), m.regions[0].end());
  }
  const PolygonMeasures outer = measuresOf(m, 1), inner = measuresOf(m, 2);
  EXPECT_FLOAT_EQ(outer.area, 95);
  EXPECT_FLOAT_EQ(inner.area, 4);
  // The centroid of the square less its holes, not of the whole square.
  EXPECT_NEAR(outer.centroidX, (100 * 5 - 4 * 7 - 1 * 1.5) / 95, 1e-5);
  EXPECT_NEAR(outer.centroidY, (100 * 5 - 4 * 7 - 1 * 1.5) / 95, 1e-5);
  EXPECT_TRUE(inRegion(m, 1, 3, 3));
  EXPECT_FALSE(inRegion(m, 1, 7, 7));
  EXPECT_TRUE(inRegion(m, 2, 7, 7));
  EXPECT_FALSE(inRegion(m, 1, 1.5f, 1.5f));  // in the lake
  const std::vector<SourcePart> polygon = polygonsOfRegion(m, 1);
  ASSERT_EQ(polygon.size(), 1u);
  EXPECT_EQ(polygon[0].holes.size(), 2u);
  EXPECT_NEAR(expectSoundMap(m), 99, 1e-9);
  ASSERT_EQ(m.regionReports.size(), 2u);
  EXPECT_EQ(m.regionReports[0].holesKept, 2);
  EXPECT_DOUBLE_EQ(m.regionReports[0].sourceArea, 95);
  EXPECT_DOUBLE_EQ(m.regionReports[0].keptArea, 95);
  EXPECT_TRUE(neighboursOf(m).byEdge.count({1, 2}));
  // The centre point of a region with a hole lies in it, not in the hole.
  const SurfacePoint centre = pointOnSurface(xsOf(m, m.regions[0]), ysOf(m, m.regions[0]));
  EXPECT_TRUE(inRegion(m, 1, static_cast<float>(centre.x), static_cast<float>(centre.y)));
}

TEST(MapTopology, AllPartsAreJoinedByBridgesThatCrossNoOtherRegion) {
  // Region 1: a 4 x 4 square, an island to its right behind a tall region
  // 3 in the water, and a piece inside region 4's hole, which no bridge
  // can reach. Region 2 lies above along the whole width.
  SourceRegion first;
  first.parts = {{square(0, 0, 4), {}}, {square(6, 0, 2), {}}, {square(11, 1, 1), {}}};
  const std::vector<SourceRegion> layer = {
      first,
      region(ring({{0, 4}, {8, 4}, {14, 4}, {14, 8}, {0, 8}})),
      region(ring({{4.5, -1}, {5.5, -1}, {5.5, 3}, {4.5, 3}})),
      region(square(10, 0, 4), {square(11, 1, 1)}),
  };
  BuildOptions all;
  all.parts = PartsRule::All;
  const BuiltMap m = buildMap(layer, all);
  const RegionReport& report = m.regionReports[0];
  EXPECT_EQ(report.partsKept, 2);
  EXPECT_EQ(report.partsDropped, 1);
  EXPECT_DOUBLE_EQ(report.sourceArea, 21);
  EXPECT_DOUBLE_EQ(report.keptArea, 20);
  EXPECT_FLOAT_EQ(measuresOf(m, 1).area, 20);
  EXPECT_TRUE(inRegion(m, 1, 7, 1));
  EXPECT_FALSE(inRegion(m, 1, 5, 3.5f));  // the water the bridge passes
  EXPECT_EQ(polygonsOfRegion(m, 1).size(), 2u);
  expectNoCrossings(m);
  expectSoundMap(m);
  // Region 4 keeps its hole, which is now a gap in the map.
  EXPECT_EQ(m.regionReports[3].holesKept, 1);
  EXPECT_EQ(m.outlineGaps, 1);

  const BuiltMap largest = buildMap(layer, BuildOptions{});
  EXPECT_EQ(largest.regionReports[0].partsKept, 1);
  EXPECT_EQ(largest.regionReports[0].partsDropped, 2);
  EXPECT_DOUBLE_EQ(largest.regionReports[0].keptArea, 16);
  EXPECT_FALSE(inRegion(largest, 1, 7, 1));
  expectSoundMap(largest);
}

TEST(MapTopology, RepeatedCornersAndSpikesAreTakenOut) {
  // (1, 0) twice in a row, a spike out to (3, 1) and back, and one out to
  // (-1, -1) across the ring's start.
  const SourceRing untidy = ring({{-1, -1}, {0, 0}, {1, 0}, {1, 0}, {2, 0}, {2, 1}, {3, 1},
                                  {2, 1}, {2, 2}, {0, 2}, {0, 0}});
  const BuiltMap m = buildMap({region(untidy)}, BuildOptions{});
  EXPECT_EQ(m.regions[0].size(), 6u);
  EXPECT_EQ(m.pointCount(), 6);
  expectSoundMap(m);
}

TEST(MapTopology, ABrokenHoleOrPartIsCountedAsDropped) {
  SourceRegion broken;
  broken.parts = {{square(0, 0, 4), {ring({{1, 1}, {2, 2}, {1, 1}})}},
                  {ring({{6, 0}, {7, 0}, {6, 0}}), {}}};
  BuildOptions all;
  all.parts = PartsRule::All;
  const BuiltMap m = buildMap({broken}, all);
  EXPECT_EQ(m.regionReports[0].partsDropped, 1);
  EXPECT_EQ(m.regionReports[0].holesDropped, 1);
  EXPECT_EQ(m.holesKept, 0);
  EXPECT_THROW(buildMap({SourceRegion{}}, all), MapBuildError);
}

// Squares of side 10 with a zigzag of `teeth` corners along the side from
// (x0, y) to (x0 + 10, y), the teeth rising `height` above it.
std::vector<std::pair<double, double>> zigzag(double x0, double y, int teeth, double height) {
  std::vector<std::pair<double, double>> z;
  for (int k = 1; k < 2 * teeth; ++k) {
    z.emplace_back(x0 + 10.0 * k / (2 * teeth), y + (k % 2 ? height : height / 2));
  }
  return z;
}

TEST(MapTopology, SimplificationKeepsWhatTheLayerSeparates) {
  // A gap between two regions that meet only at its ends (0, 0) and
  // (10, 0): taking both zigzags down to the straight line would close it
  // and lay the two boundaries onto one edge.
  SourceRing below = ring({{10, 0}});
  const auto lower = zigzag(0, 0, 5, 1);
  for (auto it = lower.rbegin(); it != lower.rend(); ++it) {
    below.x.push_back(it->first);
    below.y.push_back(it->second);
  }
  SourceRing above = ring({{0, 0}});
  for (auto [x, y] : zigzag(0, 1.5, 5, 1)) {
    above.x.push_back(x);
    above.y.push_back(y);
  }
  for (auto [x, y] : {std::pair{0.0, 0.0}, {0.0, -5.0}, {10.0, -5.0}}) {
    below.x.push_back(x);
    below.y.push_back(y);
  }
  for (auto [x, y] : {std::pair{10.0, 0.0}, {10.0, 5.0}, {0.0, 5.0}}) {
    above.x.push_back(x);
    above.y.push_back(y);
  }
  const std::vector<SourceRegion> layer = {region(below), region(above)};
  for (int target : {9, 6, 5}) {
    SCOPED_TRACE(target);
    const BuiltMap m = buildMap(layer, BuildOptions{.targetPoints = target});
    EXPECT_EQ(m.pointCount(), target);
    EXPECT_EQ(m.outlinePieces, 1);
    EXPECT_EQ(m.outlineGaps, 1);
    EXPECT_FALSE(neighboursOf(m).byEdge.count({1, 2}));
    expectSoundMap(m);
  }
  EXPECT_THROW(buildMap(layer, BuildOptions{.targetPoints = 4}), MapBuildError);

  // A region whose ring touches itself at (1, 1): each of its two loops
  // keeps a triangle rather than fold onto a line.
  const SourceRing pinched = ring({{0, 0}, {0.5, -0.1}, {1, 0}, {1.1, 0.5}, {1, 1}, {2, 1},
                                   {2.1, 1.5}, {2, 2}, {1, 2}, {1, 1}, {0, 1}, {-0.1, 0.5}});
  const BuiltMap loops = buildMap({region(pinched)}, BuildOptions{.targetPoints = 5});
  EXPECT_EQ(loops.pointCount(), 5);
  EXPECT_GT(measuresOf(loops, 1).area, 0.4f);
  EXPECT_THROW(buildMap({region(pinched)}, BuildOptions{.targetPoints = 4}), MapBuildError);
}

// A G x G grid of unit cells scaled by 10 whose every side wanders through
// W corners of random sideways noise (fading towards its ends, so sides
// never meet but at the grid's corners), cell (0, 0) holding an enclave of
// noisy outline that is a region of its own.
std::vector<SourceRegion> noisyGrid(int g, int w, std::mt19937& random) {
  std::uniform_real_distribution<double> noise(-1, 1);
  const double cell = 10;
  // Side from corner (i, j) to (i + 1, j) (horizontal) or (i, j + 1).
  std::map<std::tuple<int, int, bool>, std::vector<std::pair<double, double>>> sides;
  auto side = [&](int i, int j, bool horizontal) -> const auto& {
    auto& s = sides[{i, j, horizontal}];
    if (s.empty()) {
      for (int k = 0; k <= w; ++k) {
        const double t = static_cast<double>(k) / w;
        const double off =
            k == 0 || k == w ? 0 : 0.2 * cell * std::sin(M_PI * t) * noise(random);
        s.emplace_back(horizontal ? (i + t) * cell : i * cell + off,
                       horizontal ? j * cell + off : (j + t) * cell);
      }
    }
    return s;
  };
  auto append = [](SourceRing& r, const std::vector<std::pair<double, double>>& s,
                   bool backwards) {
    for (std::size_t k = 0; k + 1 < s.size(); ++k) {
      const auto& [x, y] = backwards ? s[s.size() - 1 - k] : s[k];
      r.x.push_back(x);
      r.y.push_back(y);
    }
  };
  std::vector<SourceRegion> layer;
  for (int i = 0; i < g; ++i) {
    for (int j = 0; j < g; ++j) {
      SourceRing r;
      append(r, side(i, j, true), false);
      append(r, side(i + 1, j, false), false);
      append(r, side(i, j + 1, true), true);
      append(r, side(i, j, false), true);
      layer.push_back(region(r));
    }
  }
  SourceRing enclave;
  for (int k = 0; k < 4 * w; ++k) {
    const double a = 2 * M_PI * k / (4 * w);
    const double radius = 2 + 0.5 * noise(random);
    enclave.x.push_back(5 + radius * std::cos(a));
    enclave.y.push_back(5 + radius * std::sin(a));
  }
  layer[0].parts[0].holes.push_back(enclave);
  layer.push_back(region(enclave));
  return layer;
}

TEST(MapTopology, NoisyLayersFitTheBudgetAndStaySound) {
  struct Case {
    int grid, wiggles;
  };
  for (const Case c : {Case{3, 120}, Case{10, 450}}) {
    SCOPED_TRACE(c.grid);
    std::mt19937 random(7);
    const std::vector<SourceRegion> layer = noisyGrid(c.grid, c.wiggles, random);
    BuildOptions whole;
    whole.targetPoints = 1'000'000;
    const BuiltMap before = buildMap(layer, whole);
    const BuiltMap m = buildMap(layer, BuildOptions{});
    EXPECT_GT(before.pointCount(), 3000);
    EXPECT_LE(m.pointCount(), 999);
    EXPECT_EQ(m.outlinePieces, 1);
    EXPECT_EQ(m.outlineGaps, 0);
    EXPECT_EQ(m.holesKept, 1);
    const double sum = expectSoundMap(m);
    // The regions cover what the outline encloses, no more and no less.
    std::vector<int> outline(static_cast<std::size_t>(m.perimeterCount));
    for (int i = 0; i < m.perimeterCount; ++i) outline[static_cast<std::size_t>(i)] = i + 1;
    EXPECT_NEAR(std::abs(twiceSignedArea(xsOf(m, outline), ysOf(m, outline))) / 2, sum,
                1e-6 * sum);
    const Neighbours was = neighboursOf(before), is = neighboursOf(m);
    EXPECT_EQ(is.byEdge, was.byEdge);
    EXPECT_EQ(is.byPoint, was.byPoint);
  }
}

TEST(MapTopology, ANoisyPolygonOfManyCornersFitsTheBudget) {
  for (int corners : {3000, 100000}) {
    SCOPED_TRACE(corners);
    std::mt19937 random(11);
    std::uniform_real_distribution<double> noise(-3, 3);
    SourceRing r;
    for (int k = 0; k < corners; ++k) {
      const double a = 2 * M_PI * k / corners, radius = 100 + noise(random);
      r.x.push_back(2600 + radius * std::cos(a));
      r.y.push_back(1200 + radius * std::sin(a));
    }
    const BuiltMap m = buildMap({region(r)}, BuildOptions{});
    EXPECT_EQ(m.pointCount(), 999);
    expectSoundMap(m);
    EXPECT_LT(m.largestAreaChange, 0.02);
  }
}

// The cantons of St. Gallen and both Appenzell from the reference data, in
// km from the layer's lower-left corner: St. Gallen surrounds the two,
// and Innerrhoden has two small pieces enclosed by its neighbours.
std::vector<SourceRegion> appenzell() {
  GDALAllRegister();
  const std::string path = std::string(KORA_REFERENCE_DIR) + "/appenzell/cantons.geojson";
  std::unique_ptr<GDALDataset> data(
      GDALDataset::Open(path.c_str(), GDAL_OF_VECTOR | GDAL_OF_READONLY));
  EXPECT_TRUE(data);
  if (!data) return {};
  OGRLayer* layer = data->GetLayer(0);
  OGREnvelope box;
  EXPECT_EQ(layer->GetExtent(&box), OGRERR_NONE);
  auto ringOf = [&](const OGRLinearRing* r) {
    SourceRing out;
    for (int i = 0; i + 1 < r->getNumPoints(); ++i) {
      out.x.push_back((r->getX(i) - box.MinX) / 1000);
      out.y.push_back((r->getY(i) - box.MinY) / 1000);
    }
    return out;
  };
  std::vector<SourceRegion> regions;
  for (const auto& feature : *layer) {
    SourceRegion region;
    auto add = [&](const OGRPolygon* p) {
      SourcePart part{ringOf(p->getExteriorRing()), {}};
      for (int i = 0; i < p->getNumInteriorRings(); ++i)
        part.holes.push_back(ringOf(p->getInteriorRing(i)));
      region.parts.push_back(std::move(part));
    };
    const OGRGeometry* g = feature->GetGeometryRef();
    if (wkbFlatten(g->getGeometryType()) == wkbPolygon) {
      add(g->toPolygon());
    } else {
      for (const OGRPolygon* p : *g->toMultiPolygon()) add(p);
    }
    regions.push_back(std::move(region));
  }
  return regions;
}

TEST(MapTopology, StGallenKeepsBothAppenzellAsHoles) {
  const std::vector<SourceRegion> layer = appenzell();
  ASSERT_EQ(layer.size(), 3u);  // Ausserrhoden, Innerrhoden, St. Gallen
  BuildOptions whole;
  whole.parts = PartsRule::All;
  whole.targetPoints = 100000;
  const Neighbours was = neighboursOf(buildMap(layer, whole));
  for (int target : {999, 200}) {
    SCOPED_TRACE(target);
    BuildOptions options;
    options.parts = PartsRule::All;
    options.targetPoints = target;
    const BuiltMap m = buildMap(layer, options);
    EXPECT_LE(m.pointCount(), target);
    const RegionReport& stGallen = m.regionReports[2];
    EXPECT_EQ(stGallen.holesKept, 2);
    EXPECT_NEAR(stGallen.keptArea / stGallen.sourceArea, 1, 0.01);
    EXPECT_NEAR(measuresOf(m, 3).area, stGallen.keptArea, 1e-3 * stGallen.keptArea);
    // Innerrhoden's two small pieces lie inside its neighbours: no bridge
    // reaches them without crossing one.
    EXPECT_EQ(m.regionReports[1].partsKept, 1);
    EXPECT_EQ(m.regionReports[1].partsDropped, 2);
    for (int r : {1, 2}) {
      const auto& ring = m.regions[static_cast<std::size_t>(r - 1)];
      const SurfacePoint p = pointOnSurface(xsOf(m, ring), ysOf(m, ring));
      const float px = static_cast<float>(p.x), py = static_cast<float>(p.y);
      EXPECT_TRUE(inRegion(m, r, px, py));
      EXPECT_FALSE(inRegion(m, 3, px, py)) << "St. Gallen covers region " << r;
    }
    expectSoundMap(m);
    const Neighbours is = neighboursOf(m);
    EXPECT_EQ(is.byEdge, was.byEdge);
    EXPECT_EQ(is.byEdge.size(), 3u);
  }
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
