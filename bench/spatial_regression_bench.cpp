// The spatial lag and spatial error models by maximum likelihood on a
// 999-region grid (27 x 37 squares, row-standardised queen weights) with
// four independent variables: the search of the concentrated likelihood,
// the coefficients and the standard errors from the information matrix.
// Each model should take well under a second.

#include <benchmark/benchmark.h>

#include <cmath>

#include "spatial_regression/spatial_models.h"

namespace {

kora::SpatialRegressionData gridData() {
  kora::RegionTable t;
  const int rows = 27, cols = 37;
  auto point = [&](int a, int b) { return static_cast<std::int16_t>(a * (cols + 1) + b + 1); };
  for (int a = 0; a < rows; ++a)
    for (int b = 0; b < cols; ++b)
      t.points.push_back({point(a, b), point(a, b + 1), point(a + 1, b + 1), point(a + 1, b)});
  kora::SpatialRegressionData d;
  d.lists = kora::queenContiguity(t);
  for (int i = 0; i < rows * cols; ++i) {
    const double x1 = std::sin(i * 0.37), x2 = std::cos(i * 1.3), x3 = (i % 37) * 0.1,
                 x4 = std::sin(i * 0.011) * 3;
    d.X.push_back({1, x1, x2, x3, x4});
    d.y.push_back(2 + x1 - 0.5 * x2 + 0.3 * x3 + x4 + std::sin(i * 7.7));
  }
  // Some spatial dependence: y takes a share of its neighbours' mean.
  std::vector<double> y = d.y;
  for (int pass = 0; pass < 3; ++pass) {
    for (std::size_t i = 0; i < y.size(); ++i) {
      double lag = 0;
      for (int j : d.lists.lists[i]) lag += y[static_cast<std::size_t>(j - 1)];
      d.y[i] = y[i] + 0.4 * lag / static_cast<double>(d.lists.lists[i].size());
    }
  }
  return d;
}

void BM_LagModel(benchmark::State& state) {
  const auto d = gridData();
  for (auto _ : state) {
    auto fit = kora::fitSpatialModel(d, kora::SpatialModel::Lag);
    benchmark::DoNotOptimize(fit.rho);
  }
}
BENCHMARK(BM_LagModel)->Unit(benchmark::kMillisecond);

void BM_ErrorModel(benchmark::State& state) {
  const auto d = gridData();
  for (auto _ : state) {
    auto fit = kora::fitSpatialModel(d, kora::SpatialModel::Error);
    benchmark::DoNotOptimize(fit.rho);
  }
}
BENCHMARK(BM_ErrorModel)->Unit(benchmark::kMillisecond);

void BM_OlsDiagnostics(benchmark::State& state) {
  const auto d = gridData();
  for (auto _ : state) {
    auto fit = kora::fitOls(d);
    auto r = kora::residualDiagnostics(d, fit);
    benchmark::DoNotOptimize(r.I);
  }
}
BENCHMARK(BM_OlsDiagnostics)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
