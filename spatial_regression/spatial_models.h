#pragma once

#include <string>
#include <vector>

#include "autocorrelation/spatial_statistics.h"

namespace kora {

// The data of a spatial regression: y and the columns of X (column 0 the
// constant 1), one row per region, and the weights between those regions.
struct SpatialRegressionData {
  std::vector<double> y;
  std::vector<std::vector<double>> X;  // X[i][j]: region i, column j
  NeighbourLists lists;                // symmetric for the ML models
  Standardisation standardisation = Standardisation::Row;

  int n() const { return static_cast<int>(y.size()); }
  int k() const { return X.empty() ? 0 : static_cast<int>(X[0].size()); }
};

// A statistic with its degrees of freedom and upper-tail chi-square p.
struct ChiSquareTest {
  double value = 0;
  int df = 1;
  double p = 0;
};
double chiSquareP(double value, int df);  // df 1 or 2

// Moran's I of the OLS residuals (its moments under normality for
// regression residuals) and the Lagrange multiplier tests.
struct ResidualDiagnostics {
  double I = 0, EI = 0, VI = 0, zI = 0, pI = 0;
  ChiSquareTest lmLag, robustLag, lmError, robustError, sarma{0, 2, 0};
};

enum class SpatialModel { Ols, Lag, Error };

// One fitted model. For Lag and Error, `rho` is the spatial parameter
// (rho of the lag, lambda of the error model) and the standard errors
// come from the inverse of the information matrix.
struct ModelFit {
  SpatialModel model = SpatialModel::Ols;
  int n = 0, k = 0;
  std::vector<double> b, se, z, p;
  double rho = 0, rhoSE = 0, rhoZ = 0, rhoP = 0;
  double sigma2 = 0;  // e'e / n (Lag, Error) or e'e / (n - k) (Ols)
  double logLik = 0, aic = 0, schwarz = 0;
  // Squared correlation of y with the predicted values.
  double pseudoR2 = 0;
  ChiSquareTest lr;                 // against OLS, df 1 (Lag, Error)
  double lowest = 0, highest = 0;   // the feasible range of the parameter
  bool atEdge = false;              // the maximum lies at an end of the range
  // The predicted values are the model's expectation of y given X:
  // X b (Ols, Error) or the reduced form (I - rho W)^-1 X b (Lag). The
  // residuals are y less them; for Lag and Error these are not the
  // model's e (whose squares give sigma2) but the errors of prediction.
  std::vector<double> predicted, residuals;
};

// The most regions whose information matrix is computed from the full
// inverse of I - rho W.
inline constexpr int MaxModelRegions = 4000;

// OLS (the weights are not used) and its residual diagnostics;
// SpatialInputError when X'X is singular, there are too few regions for
// the parameters and their errors, or (for the diagnostics) the weights
// link no regions.
ModelFit fitOls(const SpatialRegressionData& d);
ResidualDiagnostics residualDiagnostics(const SpatialRegressionData& d, const ModelFit& ols);
// The lag or error model by maximum likelihood. The neighbour lists must
// be symmetric (SpatialInputError otherwise).
ModelFit fitSpatialModel(const SpatialRegressionData& d, SpatialModel model);

// The feasible range of the spatial parameter: where I - rho W is
// positive definite in its symmetric form D - rho C (D the row sums for
// row-standardised weights), found by bisection to 1e-10.
struct FeasibleRange {
  double lowest = 0, highest = 0;
};
FeasibleRange feasibleRange(const SpatialRegressionData& d);
// ln |I - rho W| by the band Cholesky factor of D - rho C.
double logDeterminant(const SpatialRegressionData& d, double rho);

}  // namespace kora
