// The point-in-region test: the boundary rules, and every point off the
// boundary checked against an independent winding-number computation in
// exact integers on many random concave polygons, each also with its
// vertex order reversed.
#include "search/point_in_region.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <random>
#include <vector>

namespace kora::test {
namespace {

RegionPolygon polygonOf(std::vector<float> x, std::vector<float> y) {
  return makeRegionPolygon(std::move(x), std::move(y));
}

RegionPolygon reversed(const RegionPolygon& p) {
  std::vector<float> x(p.x.rbegin(), p.x.rend());
  std::vector<float> y(p.y.rbegin(), p.y.rend());
  return makeRegionPolygon(std::move(x), std::move(y));
}

TEST(PointInRegion, SquareAndTriangleCases) {
  const RegionPolygon square = polygonOf({0, 10, 10, 0}, {0, 0, 10, 10});
  const RegionPolygon triangle = polygonOf({0, 10, 5}, {0, 0, 10});
  const struct {
    const RegionPolygon* region;
    float x, y;
    bool inside;
    const char* why;
  } cases[] = {
      {&square, 5, 5, true, "inside"},
      {&square, 15, 5, false, "outside the box"},
      {&square, 0, 0, true, "on a vertex"},
      {&square, 5, 10, true, "on the top edge"},
      {&square, 0, 5, true, "inside a vertical edge"},
      {&square, 5, 0, true, "on the bottom edge"},
      {&square, 10, 7, true, "inside the right edge"},
      {&square, 5, -0.5f, false, "below the box"},
      {&triangle, 5, 5, true, "ray through the apex"},
      {&triangle, 5, 10, true, "the apex itself"},
      {&triangle, 2, 2, true, "under the left edge"},
      {&triangle, 2.5f, 5, false, "on the left edge: the other edges decide"},
      {&triangle, 1, 5, false, "in the box, left of the triangle"},
      {&triangle, 5, 0, true, "on the base"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(pointInRegion(c.x, c.y, *c.region), c.inside) << c.why;
    EXPECT_EQ(pointInRegion(c.x, c.y, reversed(*c.region)), c.inside)
        << c.why << " (reversed)";
  }
}

TEST(PointInRegion, ConcaveShapesWhereTheRayMeetsVerticesAndVerticalEdges) {
  // A comb: its upward rays pass through the teeth's vertices and run
  // along their vertical sides.
  const RegionPolygon comb = polygonOf({0, 6, 6, 5, 5, 4, 4, 3, 3, 2, 2, 1, 1, 0},
                                       {0, 0, 4, 4, 2, 2, 4, 4, 2, 2, 4, 4, 2, 2});
  // A notch whose bottom vertex lies on the ray with both neighbours on
  // the same side, then a crossing edge.
  const RegionPolygon notch = polygonOf({0, 4, 4, 2, 2, 1, 0}, {0, 0, 4, 4, 2, 3, 4});
  const struct {
    const RegionPolygon* region;
    float x, y;
    bool inside;
  } cases[] = {
      {&comb, 0.5f, 1, true},      {&comb, 1, 1, true},       {&comb, 2, 1, true},
      {&comb, 1.5f, 3, true},      {&comb, 2.5f, 3, false},   {&comb, 3, 0.5f, true},
      {&comb, 6, 5, false},        {&comb, 1.5f, 2.5f, true}, {&comb, 0.5f, 3, false},
      {&comb, 4.5f, 3, false},     {&comb, 0, 3, false},      {&comb, 1, 3, true},
      {&notch, 2, 1, true},        {&notch, 1, 1, true},      {&notch, 1, 3.5f, false},
      {&notch, 0.5f, 3.8f, false}, {&notch, 3, 3, true},      {&notch, 1.5f, 2, true},
      {&notch, 2, 3, true},        {&notch, 3, 4.5f, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(pointInRegion(c.x, c.y, *c.region), c.inside) << c.x << "," << c.y;
    EXPECT_EQ(pointInRegion(c.x, c.y, reversed(*c.region)), c.inside)
        << c.x << "," << c.y << " (reversed)";
  }
}

TEST(PointInRegion, EmptyAndDegenerateRegions) {
  EXPECT_FALSE(pointInRegion(0, 0, polygonOf({}, {})));
  EXPECT_TRUE(pointInRegion(3, 4, polygonOf({3}, {4})));
  EXPECT_FALSE(pointInRegion(3, 5, polygonOf({3}, {4})));
  // Two points: the segment between them and back.
  EXPECT_TRUE(pointInRegion(2, 2, polygonOf({0, 4}, {2, 2})));
  EXPECT_FALSE(pointInRegion(1, 1, polygonOf({0, 2}, {0, 2})));
}

// --- the independent computation ------------------------------------------

struct IPoint {
  std::int64_t x, y;
  bool operator==(const IPoint&) const = default;
};

std::int64_t cross(IPoint a, IPoint b, IPoint p) {
  return (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
}

bool onSegment(IPoint a, IPoint b, IPoint p) {
  return cross(a, b, p) == 0 && std::min(a.x, b.x) <= p.x && p.x <= std::max(a.x, b.x) &&
         std::min(a.y, b.y) <= p.y && p.y <= std::max(a.y, b.y);
}

bool segmentsMeet(IPoint a, IPoint b, IPoint c, IPoint d) {
  const auto sign = [](std::int64_t v) { return (v > 0) - (v < 0); };
  const int d1 = sign(cross(c, d, a));
  const int d2 = sign(cross(c, d, b));
  const int d3 = sign(cross(a, b, c));
  const int d4 = sign(cross(a, b, d));
  if (d1 * d2 < 0 && d3 * d4 < 0) {
    return true;
  }
  return onSegment(c, d, a) || onSegment(c, d, b) || onSegment(a, b, c) ||
         onSegment(a, b, d);
}

// No two edges meet except neighbours at their shared vertex.
bool isSimple(const std::vector<IPoint>& v) {
  const std::size_t n = v.size();
  for (std::size_t i = 0; i < n; ++i) {
    const IPoint a = v[i], b = v[(i + 1) % n];
    if (a == b) {
      return false;
    }
    for (std::size_t j = i + 1; j < n; ++j) {
      const IPoint c = v[j], d = v[(j + 1) % n];
      if (j == i + 1) {
        if (onSegment(a, b, d) || onSegment(c, d, a)) {
          return false;  // folds back over its neighbour
        }
      } else if (i == 0 && j == n - 1) {
        if (onSegment(a, b, c) || onSegment(c, d, b)) {
          return false;
        }
      } else if (segmentsMeet(a, b, c, d)) {
        return false;
      }
    }
  }
  return true;
}

bool isConcave(const std::vector<IPoint>& v) {
  const std::size_t n = v.size();
  bool left = false, right = false;
  for (std::size_t i = 0; i < n; ++i) {
    const std::int64_t c = cross(v[i], v[(i + 1) % n], v[(i + 2) % n]);
    left = left || c > 0;
    right = right || c < 0;
  }
  return left && right;
}

// The winding number round p by a ray to the right: a different ray and a
// different rule from the test under check.
int windingNumber(const std::vector<IPoint>& v, IPoint p) {
  int wn = 0;
  const std::size_t n = v.size();
  for (std::size_t i = 0; i < n; ++i) {
    const IPoint a = v[i], b = v[(i + 1) % n];
    if (a.y <= p.y) {
      if (b.y > p.y && cross(a, b, p) > 0) {
        ++wn;
      }
    } else if (b.y <= p.y && cross(a, b, p) < 0) {
      --wn;
    }
  }
  return wn;
}

enum class Expect { Inside, Outside, Either };

// The answer the rules demand: the winding number off the boundary; inside
// on a vertex, a horizontal edge or a vertical edge; either on a slanted
// edge's inside (the other edges decide).
Expect expected(const std::vector<IPoint>& v, IPoint p) {
  const std::size_t n = v.size();
  for (std::size_t i = 0; i < n; ++i) {
    const IPoint a = v[i], b = v[(i + 1) % n];
    if (onSegment(a, b, p)) {
      const bool slanted = a.x != b.x && a.y != b.y && !(p == a) && !(p == b);
      return slanted ? Expect::Either : Expect::Inside;
    }
  }
  return windingNumber(v, p) != 0 ? Expect::Inside : Expect::Outside;
}

// A random star-shaped polygon round (centre, centre), its vertices on an
// integer grid, simple and concave.
std::vector<IPoint> randomConcavePolygon(std::mt19937& rng, std::int64_t centre,
                                         double maxRadius) {
  std::uniform_int_distribution<int> sizes(5, 14);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  for (;;) {
    const int n = sizes(rng);
    std::vector<double> angles;
    for (int i = 0; i < n; ++i) {
      angles.push_back(unit(rng) * 2 * std::numbers::pi);
    }
    std::sort(angles.begin(), angles.end());
    std::vector<IPoint> v;
    for (double a : angles) {
      const double r = maxRadius * (0.15 + 0.85 * unit(rng));
      v.push_back({centre + std::llround(r * std::cos(a)),
                   centre + std::llround(r * std::sin(a))});
    }
    if (isSimple(v) && isConcave(v)) {
      return v;
    }
  }
}

// Integer coordinates mapped exactly onto floats: offset + k * step.
struct FloatGrid {
  float offset;
  float step;
  float operator()(std::int64_t k) const { return offset + static_cast<float>(k) * step; }
};

RegionPolygon toRegion(const std::vector<IPoint>& v, FloatGrid g) {
  std::vector<float> x, y;
  for (const IPoint& p : v) {
    x.push_back(g(p.x));
    y.push_back(g(p.y));
  }
  return makeRegionPolygon(std::move(x), std::move(y));
}

TEST(PointInRegion, AgreesWithWindingNumbersOnRandomConcavePolygons) {
  std::mt19937 rng(20261223);
  // Small grids put many vertices and vertical edges on the rays; the
  // offsets and steps keep every coordinate exact as a float.
  const FloatGrid grids[] = {
      {0.0f, 0.5f}, {1048576.0f, 0.25f}, {-3.0f, 0.5f}, {0.0f, std::ldexp(1.0f, -120)}};
  int throughVertex = 0;  // rays passing through a vertex above the point
  int alongVertical = 0;  // rays running along a vertical edge above the point
  int checked = 0;
  for (int shape = 0; shape < 240; ++shape) {
    // Vertices on the even integers 0..24, points on every integer -2..26:
    // half the points share an X with vertices.
    std::vector<IPoint> v = randomConcavePolygon(rng, 6, 6.4);
    for (IPoint& p : v) {
      p = {2 * p.x, 2 * p.y};
    }
    const FloatGrid g = grids[shape % 4];
    const RegionPolygon region = toRegion(v, g);
    const RegionPolygon back = reversed(region);
    for (std::int64_t px = -2; px <= 26; ++px) {
      for (std::int64_t py = -2; py <= 26; ++py) {
        const IPoint p{px, py};
        const Expect want = expected(v, p);
        if (want == Expect::Either) {
          continue;
        }
        for (std::size_t i = 0; i < v.size(); ++i) {
          const IPoint a = v[i], b = v[(i + 1) % v.size()];
          throughVertex += a.x == px && a.y > py;
          alongVertical += a.x == px && b.x == px && a.y > py && b.y > py;
        }
        const bool inside = want == Expect::Inside;
        ASSERT_EQ(pointInRegion(g(px), g(py), region), inside)
            << "shape " << shape << " point " << px << "," << py;
        ASSERT_EQ(pointInRegion(g(px), g(py), back), inside)
            << "shape " << shape << " point " << px << "," << py << " (reversed)";
        ++checked;
      }
    }
  }
  // The shapes did put the hard cases on the rays.
  EXPECT_GT(throughVertex, 10000);
  EXPECT_GT(alongVertical, 1000);
  EXPECT_GT(checked, 150000);
}

TEST(PointInRegion, PointsOneStepFromSlantedEdgesAreDecidedExactly) {
  // Coordinates are multiples of 2^-20 below 8, so floats hold them exactly
  // and the integers k of k * 2^-20 compute the truth exactly. Points are
  // placed on each edge's line, rounded to the grid, and moved one step
  // either way: rounding in a float computation would misjudge many.
  std::mt19937 rng(5201);
  const FloatGrid g{0.0f, std::ldexp(1.0f, -20)};
  const std::int64_t half = std::int64_t{1} << 22;
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  int offEdge = 0;
  for (int shape = 0; shape < 200; ++shape) {
    const std::vector<IPoint> v =
        randomConcavePolygon(rng, half, static_cast<double>(half) * 0.95);
    const RegionPolygon region = toRegion(v, g);
    const RegionPolygon back = reversed(region);
    for (std::size_t i = 0; i < v.size(); ++i) {
      const IPoint a = v[i], b = v[(i + 1) % v.size()];
      for (int t = 0; t < 20; ++t) {
        const double f = unit(rng);
        const IPoint on{a.x + std::llround(f * static_cast<double>(b.x - a.x)),
                        a.y + std::llround(f * static_cast<double>(b.y - a.y))};
        for (std::int64_t dy = -1; dy <= 1; ++dy) {
          const IPoint p{on.x, on.y + dy};
          const Expect want = expected(v, p);
          if (want == Expect::Either) {
            continue;
          }
          const bool inside = want == Expect::Inside;
          ASSERT_EQ(pointInRegion(g(p.x), g(p.y), region), inside)
              << "shape " << shape << " edge " << i;
          ASSERT_EQ(pointInRegion(g(p.x), g(p.y), back), inside)
              << "shape " << shape << " edge " << i << " (reversed)";
          ++offEdge;
        }
      }
    }
  }
  EXPECT_GT(offEdge, 20000);
}

}  // namespace
}  // namespace kora::test
