#include "search/point_in_region.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <utility>

namespace kora {

namespace {

// The exact sum a + b as the rounded sum and its error (a + b == s + e).
std::pair<double, double> twoSum(double a, double b) {
  const double s = a + b;
  const double bv = s - a;
  const double av = s - bv;
  return {s, (a - av) + (b - bv)};
}

// The sign of the exact sum of the terms, each a product of two floats and
// so exact as a double. The terms are gathered into a sum of parts that do
// not overlap, growing in magnitude; the sign of the largest part that is
// not zero is the sign of the sum.
template <std::size_t N>
int exactSumSign(const std::array<double, N>& terms) {
  std::array<double, N> parts{};
  std::size_t count = 0;
  for (double term : terms) {
    double q = term;
    for (std::size_t i = 0; i < count; ++i) {
      const auto [sum, error] = twoSum(q, parts[i]);
      parts[i] = error;
      q = sum;
    }
    parts[count++] = q;
  }
  for (std::size_t i = count; i-- > 0;) {
    if (parts[i] != 0) {
      return parts[i] > 0 ? 1 : -1;
    }
  }
  return 0;
}

// The side of the line from (ax, ay) to (bx, by) on which (px, py) lies:
// 1 to the left, -1 to the right, 0 on it. The sign of
// (bx - ax)(py - ay) - (by - ay)(px - ax), computed exactly.
int side(float ax, float ay, float bx, float by, float px, float py) {
  const auto d = [](float u, float v) {
    return static_cast<double>(u) * static_cast<double>(v);
  };
  return exactSumSign(std::array<double, 6>{d(bx, py), -d(bx, ay), -d(ax, py), -d(by, px),
                                            d(by, ax), d(ay, px)});
}

}  // namespace

RegionPolygon makeRegionPolygon(std::vector<float> x, std::vector<float> y) {
  RegionPolygon region;
  region.x = std::move(x);
  region.y = std::move(y);
  if (!region.x.empty()) {
    const auto [xmin, xmax] = std::minmax_element(region.x.begin(), region.x.end());
    const auto [ymin, ymax] = std::minmax_element(region.y.begin(), region.y.end());
    region.xmin = *xmin;
    region.xmax = *xmax;
    region.ymin = *ymin;
    region.ymax = *ymax;
  }
  return region;
}

bool pointInRegion(float px, float py, const RegionPolygon& region) {
  const int k = region.size();
  if (k == 0) {
    return false;
  }
  for (int j = 0; j < k; ++j) {
    const auto v = static_cast<std::size_t>(j);
    if (region.x[v] == px && region.y[v] == py) {
      return true;  // on a vertex
    }
  }
  if (px < region.xmin || px > region.xmax || py < region.ymin || py > region.ymax) {
    return false;  // outside the box
  }
  bool inside = false;
  for (int j = 0; j < k; ++j) {
    const auto a = static_cast<std::size_t>(j);
    const auto b = static_cast<std::size_t>(j + 1 == k ? 0 : j + 1);
    const float x1 = region.x[a];
    const float y1 = region.y[a];
    const float x2 = region.x[b];
    const float y2 = region.y[b];
    if ((px < x1 && px < x2) || (px > x1 && px > x2)) {
      continue;  // the edge does not reach the ray's line
    }
    if (py > y1 && py > y2) {
      continue;  // the edge lies below the point
    }
    if (y1 == py && y2 == py) {
      return true;  // on a horizontal edge
    }
    if (x1 == x2) {
      if (x1 == px && py > std::min(y1, y2) && py < std::max(y1, y2)) {
        return true;  // inside a vertical edge
      }
      continue;  // a vertical edge on the ray is not a crossing
    }
    if ((x1 > px) == (x2 > px)) {
      continue;  // the edge ends on the ray's line without crossing it
    }
    // The edge from its left end to its right end: it passes above the
    // point when the point lies to its right. A point on it (side 0) leaves
    // it uncounted.
    const int s = x1 < x2 ? side(x1, y1, x2, y2, px, py) : side(x2, y2, x1, y1, px, py);
    if (s < 0) {
      inside = !inside;
    }
  }
  return inside;
}

}  // namespace kora
