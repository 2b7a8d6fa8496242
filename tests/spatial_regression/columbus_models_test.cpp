// The Columbus neighbourhoods: CRIME on INC and HOVAL with row-standardised
// queen weights, the published diagnostics and lag model.
#include <gtest/gtest.h>

#include "spatial_regression/spatial_models.h"
#include "tests/interchange/interchange_fixtures.h"

namespace kora::test {
namespace {

SpatialRegressionData columbusCrime() {
  TempDir dir;
  const CommandRun run =
      runCommand(true, {Columbus, "A:COLUMBUS", "--drive", "A=" + dir.path().string(), "--plane"});
  EXPECT_EQ(run.status, 0) << run.complaint;
  const ImportedMap map(dir, "COLUMBUS");
  SpatialRegressionData d;
  // Row r has to mean the same region in the neighbour lists, in y and in X, so the loop below
  // keeps the order of the imported map.
  d.lists = queenContiguity(map.regions);
  for (int r = 0; r < 49; ++r) {
    const auto at = static_cast<std::size_t>(r);
    d.y.push_back(map.variables.values[8][at]);  // CRIME
    // The leading 1.0 is the intercept's column, which makes b[0] the constant, b[1] the INC
    // coefficient and b[2] the HOVAL one.
    d.X.push_back({1.0, map.variables.values[7][at], map.variables.values[6][at]});  // INC, HOVAL
  }
  return d;
}

TEST(ColumbusModels, ResidualDiagnosticsAndTheLagModel) {
  const SpatialRegressionData d = columbusCrime();
  const ModelFit ols = fitOls(d);
  const ResidualDiagnostics r = residualDiagnostics(d, ols);
  // The computed 0.222109 lies 0.000091 from the published figure, so half a unit of the last
  // digit would be too tight here.
  EXPECT_NEAR(r.I, 0.2222, 1e-4);  // 0.222109
  EXPECT_NEAR(r.lmLag.value, 8.898, 5e-4);
  const ModelFit lag = fitSpatialModel(d, SpatialModel::Lag);
  EXPECT_NEAR(lag.rho, 0.4233, 5e-5);
  EXPECT_NEAR(lag.b[0], 45.603, 5e-4);
  EXPECT_NEAR(lag.b[1], -1.0487, 5e-5);
  EXPECT_NEAR(lag.b[2], -0.2663, 5e-5);
  EXPECT_FALSE(lag.atEdge);
  EXPECT_NEAR(lag.highest, 1, 1e-9);
  // The other figures of the fit, as the dense reference computes them.
  EXPECT_NEAR(r.lmError.value, 5.2062, 5e-4);
  EXPECT_NEAR(r.robustLag.value, 3.7357, 5e-4);
  EXPECT_NEAR(r.robustError.value, 0.0439, 5e-5);
  // Equals lmLag plus robustError, 8.898 + 0.0439, and also lmError plus robustLag, 5.2062 +
  // 3.7357.
  EXPECT_NEAR(r.sarma.value, 8.9419, 5e-4);
  EXPECT_NEAR(lag.rhoSE, 0.11951, 5e-6);
  EXPECT_NEAR(lag.logLik, -182.674, 5e-4);
  // Twice the gain in log-likelihood over the OLS fit: 2 * (187.3772 - 182.674) is about 9.406.
  EXPECT_NEAR(lag.lr.value, 9.4065, 5e-4);
  EXPECT_NEAR(ols.logLik, -187.3772, 5e-4);
  const ModelFit err = fitSpatialModel(d, SpatialModel::Error);
  EXPECT_NEAR(err.rho, 0.546753, 5e-6);
  EXPECT_NEAR(err.b[0], 60.2795, 5e-4);
}

}  // namespace
}  // namespace kora::test
