// Permutation inference of Moran's I on a 999-region grid (27 x 37 squares,
// queen contiguity, row-standardised): 9,999 permutations of the global I
// and 999 conditional permutations of every local I(i), on every hardware
// thread and on one. The whole analysis should take under a second.

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "autocorrelation/spatial_statistics.h"
#include "frontends/common/thread_workers.h"

namespace {

kora::RegionTable grid(int rows, int cols) {
  kora::RegionTable t;
  t.maxPoints = 4;
  auto point = [&](int a, int b) { return static_cast<std::int16_t>(a * (cols + 1) + b + 1); };
  for (int a = 0; a < rows; ++a) {
    for (int b = 0; b < cols; ++b) {
      t.points.push_back({point(a, b), point(a, b + 1), point(a + 1, b + 1), point(a + 1, b)});
    }
  }
  return t;
}

struct GridData {
  kora::WeightMatrix w;
  std::vector<double> values;
  GridData() {
    w = kora::weightMatrix(kora::queenContiguity(grid(27, 37)), kora::Standardisation::Row);
    for (int i = 0; i < 999; ++i) {
      values.push_back(std::sin(i * 0.37) + 0.01 * (i % 37) + std::cos(i * 1.3));
    }
  }
};

const GridData& data() {
  static const GridData d;
  return d;
}

// range(0): threads, 0 for the machine's own count.
void BM_GlobalPermutations(benchmark::State& state) {
  kora::ThreadWorkers workers(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    auto g = kora::globalAutocorrelation(data().values, data().w, {9999, 1, &workers});
    benchmark::DoNotOptimize(g.pseudoP);
  }
  state.counters["threads"] = workers.count();
}
BENCHMARK(BM_GlobalPermutations)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

void BM_LocalPermutations(benchmark::State& state) {
  kora::ThreadWorkers workers(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    auto l = kora::localAutocorrelation(data().values, data().w, {999, 1, &workers});
    benchmark::DoNotOptimize(l.p.data());
  }
  state.counters["threads"] = workers.count();
}
BENCHMARK(BM_LocalPermutations)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

// The weights themselves: queen contiguity of the grid's region table.
void BM_QueenWeights(benchmark::State& state) {
  const kora::RegionTable t = grid(27, 37);
  for (auto _ : state) {
    auto lists = kora::queenContiguity(t);
    benchmark::DoNotOptimize(lists.lists.data());
  }
}
BENCHMARK(BM_QueenWeights)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
