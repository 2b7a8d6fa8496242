// Building a map from a detailed boundary layer: a G x G grid of regions
// whose every side wiggles through W corners, fitted into the 999 points a
// map may hold, and one noisy polygon of N corners. Real layers (counties,
// census tracts) have tens of thousands of corners; the import should take
// well under a second.

#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

#include "interchange/map_topology.h"

namespace {

// The corners of the side from (x0, y0) to (x1, y1), without its end,
// with a wiggle that depends only on the side, so both regions along it
// see the same corners.
void side(kora::SourceRing& r, double x0, double y0, double x1, double y1, int wiggles) {
  const bool reversed = x0 > x1 || (x0 == x1 && y0 > y1);
  for (int k = 0; k < wiggles; ++k) {
    const int j = reversed ? wiggles - k : k;
    const double t = static_cast<double>(j) / wiggles;
    const double ax = reversed ? x1 : x0, ay = reversed ? y1 : y0;
    const double bx = reversed ? x0 : x1, by = reversed ? y0 : y1;
    const double bump =
        j == 0 || j == wiggles ? 0 : 0.05 * std::sin(j * 1.7 + ax * 3.1 + ay * 5.3);
    r.x.push_back(ax + (bx - ax) * t + (ay == by ? 0 : bump));
    r.y.push_back(ay + (by - ay) * t + (ay == by ? bump : 0));
  }
}

std::vector<kora::SourceRegion> wigglyGrid(int g, int wiggles) {
  std::vector<kora::SourceRegion> rings;
  for (int i = 0; i < g; ++i) {
    for (int j = 0; j < g; ++j) {
      kora::SourceRing r;
      side(r, i, j, i + 1, j, wiggles);
      side(r, i + 1, j, i + 1, j + 1, wiggles);
      side(r, i + 1, j + 1, i, j + 1, wiggles);
      side(r, i, j + 1, i, j, wiggles);
      rings.push_back({{kora::SourcePart{std::move(r), {}}}});
    }
  }
  return rings;
}

void BM_BuildMap(benchmark::State& state) {
  const auto rings =
      wigglyGrid(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  int points = 0;
  for (auto _ : state) {
    const kora::BuiltMap m = kora::buildMap(rings, kora::BuildOptions{});
    points = m.pointsBefore;
    benchmark::DoNotOptimize(m.x.data());
  }
  state.counters["corners"] = points;
}
BENCHMARK(BM_BuildMap)
    ->Args({7, 20})
    ->Args({10, 100})
    ->Args({20, 100})
    ->Unit(benchmark::kMillisecond);

// A polygon of N corners whose radius wanders by 3 % at random.
void BM_BuildNoisyPolygon(benchmark::State& state) {
  std::mt19937 random(11);
  std::uniform_real_distribution<double> noise(-3, 3);
  kora::SourceRing r;
  const int n = static_cast<int>(state.range(0));
  for (int k = 0; k < n; ++k) {
    const double a = 2 * M_PI * k / n, radius = 100 + noise(random);
    r.x.push_back(radius * std::cos(a));
    r.y.push_back(radius * std::sin(a));
  }
  const std::vector<kora::SourceRegion> layer = {{{kora::SourcePart{r, {}}}}};
  for (auto _ : state) {
    const kora::BuiltMap m = kora::buildMap(layer, kora::BuildOptions{});
    benchmark::DoNotOptimize(m.x.data());
  }
}
BENCHMARK(BM_BuildNoisyPolygon)->Arg(3000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
