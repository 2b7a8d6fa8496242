// Region rings with zero-width cuts: which edges are cuts, the closed
// pieces a ring splits into, and a point inside one part of a region.
#include "geobase/region_rings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace kora::test {
namespace {

using Ring = std::vector<std::int16_t>;

// A closed ring written from its smallest point, so that rings equal as
// cycles compare equal.
Ring fromSmallest(Ring r) {
  std::rotate(r.begin(), std::min_element(r.begin(), r.end()), r.end());
  return r;
}

std::vector<Ring> sortedPieces(const Ring& ring) {
  std::vector<Ring> pieces;
  for (const Ring& p : ringPieces(ring)) pieces.push_back(fromSmallest(p));
  std::sort(pieces.begin(), pieces.end());
  return pieces;
}

TEST(RegionRings, CutsAndTheClosedPiecesOfARing) {
  const struct {
    const char* name;
    Ring ring;
    std::vector<bool> cuts;
    std::vector<Ring> pieces;
  } cases[] = {
      {"a ring without cuts", {1, 2, 3, 4}, {0, 0, 0, 0}, {{1, 2, 3, 4}}},
      // Out from corner 1 to the hole's corner 5, round the hole, back.
      {"a hole",
       {1, 5, 6, 7, 8, 5, 1, 2, 3, 4},
       {1, 0, 0, 0, 0, 1, 0, 0, 0, 0},
       {{1, 2, 3, 4}, {5, 6, 7, 8}}},
      // The same ring read from inside the hole: the cut back comes first.
      {"a ring that starts in its hole",
       {7, 8, 5, 1, 2, 3, 4, 1, 5, 6},
       {0, 0, 1, 0, 0, 0, 0, 1, 0, 0},
       {{1, 2, 3, 4}, {5, 6, 7, 8}}},
      // Two holes from one corner, and a second part reached through the
      // first hole's cut: the cuts nest.
      {"two holes from one corner",
       {1, 5, 6, 7, 5, 1, 8, 9, 10, 8, 1, 2, 3, 4},
       {1, 0, 0, 0, 1, 1, 0, 0, 0, 1, 0, 0, 0, 0},
       {{1, 2, 3, 4}, {5, 6, 7}, {8, 9, 10}}},
      {"a part beyond a hole",
       {1, 5, 11, 12, 13, 11, 5, 6, 7, 5, 1, 2, 3},
       {1, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0},
       {{1, 2, 3}, {5, 6, 7}, {11, 12, 13}}},
      // A spike out and back encloses nothing and leaves no piece; a point
      // repeated in a row is no cut.
      {"a spike", {1, 2, 3, 9, 3, 4}, {0, 0, 1, 1, 0, 0}, {{1, 2, 3, 4}}},
      {"a repeated point", {1, 2, 2, 3}, {0, 0, 0, 0}, {{1, 2, 2, 3}}},
      // Cuts that cross (only a hand-made ring has them) still give every
      // point of the ring to some piece.
      {"crossing cuts",
       {1, 2, 3, 4, 5, 2, 1, 6, 4, 3, 7},
       {1, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0},
       {{1, 6, 3, 7, 2, 4, 5}}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(cutEdges(c.ring), c.cuts) << c.name;
    EXPECT_EQ(sortedPieces(c.ring), c.pieces) << c.name;
  }
  EXPECT_TRUE(ringPieces(Ring{}).empty());
}

PlaneRing box(double x0, double y0, double x1, double y1, bool clockwise = false) {
  PlaneRing r{{x0, x1, x1, x0}, {y0, y0, y1, y1}};
  if (clockwise) {
    std::reverse(r.x.begin(), r.x.end());
    std::reverse(r.y.begin(), r.y.end());
  }
  return r;
}

TEST(RegionRings, OuterPiecesRunTheWayTheLargestDoes) {
  const std::vector<PlaneRing> pieces = {box(0, 0, 4, 4, true), box(1, 1, 2, 2),
                                         box(6, 0, 7, 1, true)};
  EXPECT_EQ(outerPieces(pieces), (std::vector<bool>{true, false, true}));
}

TEST(RegionRings, APointInsideAPartAndOutsideItsHoles) {
  // A 10 x 10 square with a 2 x 2 hole in the middle, and a second part
  // beside it. Every line through the square meets the square's sides or
  // the hole 2 units from the stretch's middle at the nearest.
  const std::vector<PlaneRing> pieces = {box(0, 0, 10, 10), box(4, 4, 6, 6, true),
                                         box(20, 0, 21, 1)};
  const auto p = pointInsidePart(pieces, 0);
  ASSERT_TRUE(p.has_value());
  EXPECT_TRUE(insideRing(pieces[0], p->x, p->y));
  EXPECT_FALSE(insideRing(pieces[1], p->x, p->y));
  EXPECT_DOUBLE_EQ(p->clearance, 2);
  const auto q = pointInsidePart(pieces, 2);
  ASSERT_TRUE(q.has_value());
  EXPECT_DOUBLE_EQ(q->x, 20.5);
  EXPECT_DOUBLE_EQ(q->y, 0.5);
  EXPECT_DOUBLE_EQ(q->clearance, 0.5);
  // Measured in pixels: ten to a unit upwards, one across.
  EXPECT_DOUBLE_EQ(pointInsidePart(pieces, 2, 1, 10)->clearance, 0.5);
  EXPECT_DOUBLE_EQ(pointInsidePart(pieces, 2, 10, 10)->clearance, 5);

  // A part of many corner heights: the lines tried are spread over them,
  // and the point found lies in the wide end of the wedge.
  PlaneRing wedge;
  for (int k = 0; k <= 100; ++k) {
    wedge.x.push_back(k);
    wedge.y.push_back(k * 0.01 * k);
  }
  wedge.x.push_back(0);
  wedge.y.push_back(100);
  const std::vector<PlaneRing> one = {wedge};
  const auto w = pointInsidePart(one, 0);
  ASSERT_TRUE(w.has_value());
  EXPECT_TRUE(insideRing(wedge, w->x, w->y));
  EXPECT_GT(w->clearance, 10);

  // A part on one line encloses nothing.
  const std::vector<PlaneRing> flat = {{{0, 1, 2}, {3, 3, 3}}};
  EXPECT_FALSE(pointInsidePart(flat, 0).has_value());
  EXPECT_FALSE(pointInsidePart(flat, 1).has_value());
}

}  // namespace
}  // namespace kora::test
