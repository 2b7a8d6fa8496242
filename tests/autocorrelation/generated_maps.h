#pragma once

// Maps made by the tests: grids of square regions on shared corner
// points, and random centroids and values from a fixed stream.
#include <cstdint>
#include <vector>

#include "geobase/region_file.h"

namespace kora::test {

// rows x cols unit squares; corner (a, b) is point a * (cols + 1) + b + 1,
// region r = row * cols + col + 1 runs round its square.
inline RegionTable gridRegions(int rows, int cols) {
  RegionTable t;
  t.maxPoints = 4;
  auto point = [&](int a, int b) { return static_cast<std::int16_t>(a * (cols + 1) + b + 1); };
  for (int a = 0; a < rows; ++a) {
    for (int b = 0; b < cols; ++b) {
      t.points.push_back({point(a, b), point(a, b + 1), point(a + 1, b + 1), point(a + 1, b)});
    }
  }
  return t;
}

// A fixed stream of reals in [0, 1).
class TestStream {
 public:
  explicit TestStream(std::uint64_t s) : state_(s) {}
  double next() {
    state_ = state_ * 6364136223846793005ull + 1442695040888963407ull;
    return static_cast<double>(state_ >> 11) / 9007199254740992.0;
  }

 private:
  std::uint64_t state_;
};

}  // namespace kora::test
