// The point-in-region test on regions of growing size: a comb of n teeth
// (many vertices and vertical edges on the rays) against a grid of points.
#include <benchmark/benchmark.h>

#include <vector>

#include "search/point_in_region.h"

namespace {

kora::RegionPolygon comb(int teeth) {
  std::vector<float> x{0, static_cast<float>(2 * teeth)};
  std::vector<float> y{0, 0};
  for (int t = teeth; t >= 1; --t) {
    const auto right = static_cast<float>(2 * t);
    x.insert(x.end(), {right, right - 1, right - 1, right - 2});
    y.insert(y.end(), {4, 4, 2, 2});
  }
  x.back() = 0;
  return kora::makeRegionPolygon(std::move(x), std::move(y));
}

void BM_PointInRegion(benchmark::State& state) {
  const kora::RegionPolygon region = comb(static_cast<int>(state.range(0)));
  std::vector<float> px, py;
  for (int i = 0; i < 64; ++i) {
    for (int j = 0; j < 16; ++j) {
      px.push_back(region.xmax * static_cast<float>(i) / 63.0f);
      py.push_back(static_cast<float>(j) / 3.0f);
    }
  }
  for (auto _ : state) {
    int inside = 0;
    for (std::size_t i = 0; i < px.size(); ++i) {
      inside += kora::pointInRegion(px[i], py[i], region);
    }
    benchmark::DoNotOptimize(inside);
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(px.size()));
}
BENCHMARK(BM_PointInRegion)->Arg(4)->Arg(32)->Arg(240);

}  // namespace

BENCHMARK_MAIN();
