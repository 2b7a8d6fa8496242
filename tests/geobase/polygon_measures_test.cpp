// Perimeter, area and centroid of a polygon, computed without a screen.
// Every ring is also checked reversed and from another starting vertex:
// the answers must not depend on the vertex order.
#include "geobase/polygon_measures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace kora::test {
namespace {

struct Ring {
  std::vector<float> x, y;
};

// The ring reversed and the ring started at its second vertex, each also
// reversed.
std::vector<Ring> orders(const Ring& ring) {
  std::vector<Ring> all{ring};
  Ring rotated = ring;
  std::rotate(rotated.x.begin(), rotated.x.begin() + 1, rotated.x.end());
  std::rotate(rotated.y.begin(), rotated.y.begin() + 1, rotated.y.end());
  all.push_back(rotated);
  for (Ring r : {ring, rotated}) {
    std::reverse(r.x.begin(), r.x.end());
    std::reverse(r.y.begin(), r.y.end());
    all.push_back(r);
  }
  return all;
}

TEST(PolygonMeasures, KnownShapesInEveryVertexOrder) {
  const struct {
    const char* name;
    Ring ring;
    float perimeter, area, cx, cy;
  } cases[] = {
      {"unit square", {{0, 1, 1, 0}, {0, 0, 1, 1}}, 4, 1, 0.5f, 0.5f},
      {"right triangle", {{0, 4, 0}, {0, 0, 3}}, 12, 6, 4.0f / 3.0f, 1},
      // An L of three unit squares: the centroid of its area (5/6, 5/6),
      // not the mean of its six vertices (1, 1).
      {"L shape",
       {{0, 2, 2, 1, 1, 0}, {0, 0, 1, 1, 2, 2}},
       8,
       3,
       5.0f / 6.0f,
       5.0f / 6.0f},
      // Far from the origin: the coordinates relative to the first vertex
      // keep the products small.
      {"offset square",
       {{1000, 1010, 1010, 1000}, {5000, 5000, 5010, 5010}},
       40,
       100,
       1005,
       5005},
  };
  for (const auto& c : cases) {
    for (const Ring& r : orders(c.ring)) {
      const PolygonMeasures m = polygonMeasures(r.x, r.y);
      EXPECT_FLOAT_EQ(m.perimeter, c.perimeter) << c.name;
      EXPECT_FLOAT_EQ(m.area, c.area) << c.name;
      ASSERT_TRUE(m.hasCentroid) << c.name;
      EXPECT_FLOAT_EQ(m.centroidX, c.cx) << c.name;
      EXPECT_FLOAT_EQ(m.centroidY, c.cy) << c.name;
    }
  }
}

TEST(PolygonMeasures, EachStepIsRoundedToSinglePrecision) {
  // The triangle's centroid X is Sx / (3 S) in 32-bit reals: 96 / 72
  // rounded to float, then plus 0; the area's S / 2 likewise.
  const Ring t{{0, 4, 0}, {0, 0, 3}};
  const PolygonMeasures m = polygonMeasures(t.x, t.y);
  EXPECT_EQ(m.centroidX, 96.0f / 72.0f);
  EXPECT_EQ(static_cast<double>(m.centroidX), 1.33333337306976318359375);
  // A side of length 0.1: the sum of the squares and the root are taken in
  // single precision, so 0.1f * 4 edges accumulate float rounding.
  const Ring small{{0, 0.1f, 0.1f, 0}, {0, 0, 0.1f, 0.1f}};
  const PolygonMeasures s = polygonMeasures(small.x, small.y);
  float expected = 0;
  for (int k = 0; k < 4; ++k) {
    const float d = 0.1f;
    const float sq = d * d;
    expected = expected + std::sqrt(sq);
  }
  EXPECT_EQ(s.perimeter, expected);
}

TEST(PolygonMeasures, APolygonWithoutAreaHasNoCentroid) {
  const struct {
    const char* name;
    Ring ring;
    float perimeter;
  } cases[] = {
      {"one point", {{3}, {4}}, 0},
      {"two points", {{0, 3}, {0, 4}}, 10},
      {"three on a line", {{0, 1, 2}, {0, 1, 2}}, 2 * std::sqrt(8.0f)},
      {"no points", {{}, {}}, 0},
  };
  for (const auto& c : cases) {
    const PolygonMeasures m = polygonMeasures(c.ring.x, c.ring.y);
    EXPECT_FALSE(m.hasCentroid) << c.name;
    EXPECT_EQ(m.area, 0.0f) << c.name;
    EXPECT_FLOAT_EQ(m.perimeter, c.perimeter) << c.name;
  }
}

}  // namespace
}  // namespace kora::test
