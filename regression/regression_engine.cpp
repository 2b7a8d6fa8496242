#include "regression/regression_engine.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

namespace kora {

std::optional<CoefficientMatrix> invertGaussJordan(const CoefficientMatrix& p, int k) {
  if (k < 1 || k > MaxCoefficients) {
    return std::nullopt;
  }
  const auto n = static_cast<std::size_t>(k);
  // M = [p | I], k rows of 2k columns.
  std::array<std::array<double, 2 * MaxCoefficients>, MaxCoefficients> m{};
  for (std::size_t r = 0; r < n; ++r) {
    for (std::size_t c = 0; c < n; ++c) {
      m[r][c] = p[r][c];
    }
    m[r][n + r] = 1.0;
  }
  for (std::size_t piv = 0; piv < n; ++piv) {
    const double pivot = m[piv][piv];
    if (pivot == 0.0) {
      return std::nullopt;
    }
    // The pivot row is divided first and then subtracted: two equal columns
    // of p then leave an exactly zero pivot, whatever their values.
    for (std::size_t c = 0; c < 2 * n; ++c) {
      m[piv][c] /= pivot;
    }
    for (std::size_t r = 0; r < n; ++r) {
      if (r == piv) {
        continue;
      }
      const double f = m[r][piv];
      for (std::size_t c = 0; c < 2 * n; ++c) {
        m[r][c] -= f * m[piv][c];
      }
    }
  }
  CoefficientMatrix q{};
  for (std::size_t r = 0; r < n; ++r) {
    for (std::size_t c = 0; c < n; ++c) {
      q[r][c] = m[r][n + c];
    }
  }
  return q;
}

namespace {

using Row = std::array<double, MaxCoefficients>;

// Half a unit in the last place of a single-precision number, relative to
// its magnitude.
constexpr double SingleHalfUlp = 0x1p-24;

float single(double v) { return static_cast<float>(v); }

bool inputIsMalformed(const RegressionInput& in) {
  if (in.K < 2 || in.K > MaxCoefficients || in.X.size() != in.Y.size()) {
    return true;
  }
  return std::any_of(in.X.begin(), in.X.end(),
                     [](const auto& row) { return row[0] != 1.0f; });
}

bool inputIsFinite(const RegressionInput& in, std::size_t k) {
  for (std::size_t i = 0; i < in.Y.size(); ++i) {
    if (!std::isfinite(in.Y[i])) {
      return false;
    }
    for (std::size_t c = 1; c < k; ++c) {
      if (!std::isfinite(in.X[i][c])) {
        return false;
      }
    }
  }
  return true;
}

// The square root of a quantity that rounding may have made slightly
// negative for nearly constant data; such a quantity counts as 0.
double rootOfNonNegative(double v) { return v > 0.0 ? std::sqrt(v) : 0.0; }

bool allFinite(const RegressionResult& r) {
  auto finite = [](float v) { return std::isfinite(v); };
  auto rowsFinite = [&](const auto& m) {
    return std::all_of(m.begin(), m.end(), [&](const auto& row) {
      return std::all_of(row.begin(), row.end(), finite);
    });
  };
  // The sums of squares are not among them: no statistic shown needs them,
  // and for values near 1E20 they exceed the single-precision range.
  for (const auto* a : {&r.sum, &r.mean, &r.sd, &r.B, &r.SE, &r.T}) {
    if (!std::all_of(a->begin(), a->end(), finite)) {
      return false;
    }
  }
  for (const auto* v : {&r.Yhat, &r.res, &r.z10}) {
    if (!std::all_of(v->begin(), v->end(), finite)) {
      return false;
    }
  }
  for (float v :
       {r.SSE, r.MSE, r.SEE, r.R2, r.AdjR2, r.DW, r.SSreg, r.MSreg, r.MSres, r.F}) {
    if (!finite(v)) {
      return false;
    }
  }
  return rowsFinite(r.Q) && rowsFinite(r.C);
}

RegressionResult failed(RegressionStatus status, int n, int k) {
  RegressionResult r;
  r.status = status;
  r.N = n;
  r.K = k;
  return r;
}

}  // namespace

// Degenerate data (decided here, since dividing by zero is never an answer):
// - N < K has no determined fit: TooFewObservations. So N - 1 >= 1 below.
// - A constant independent variable is collinear with the constant column:
//   Singular, even where rounding would leave its pivot a little off zero.
// - An exact fit (residuals of the double-precision fit whose root mean
//   square is below half a single-precision unit of the dependent variable's
//   spread about its mean, and always when N = K) stores zero residuals:
//   SSE, MSE, SEE, MSres and every SE are 0, R2 = AdjR2 = 1 (unless Y is
//   constant), and T, F, DW and the standardized residuals do not exist.
// - A constant dependent variable has no R2 or AdjR2 (no variation to
//   explain), and SSreg = MSreg = 0; its correlations are the sentinel.
// - SSreg is taken as the total sum of squares less SSE, the same quantity as
//   SSE * R2 / (1 - R2) without its division by zero at R2 = 1.
RegressionResult computeRegression(const RegressionInput& in) {
  if (inputIsMalformed(in)) {
    return failed(RegressionStatus::MalformedInput, in.N(), in.K);
  }
  const int nObs = in.N();
  const int kCoef = in.K;
  if (nObs < kCoef) {
    return failed(RegressionStatus::TooFewObservations, nObs, kCoef);
  }
  const auto n = static_cast<std::size_t>(nObs);
  const auto k = static_cast<std::size_t>(kCoef);
  if (!inputIsFinite(in, k)) {
    return failed(RegressionStatus::OutOfRange, nObs, kCoef);
  }
  const double dn = nObs;

  // The observations in double precision, with Y in column 0 in place of the
  // constant, so that index 0 means Y for the per-variable statistics and the
  // correlations; x keeps the constant column for the fit itself.
  std::vector<Row> v(n);
  std::vector<Row> x(n);
  for (std::size_t i = 0; i < n; ++i) {
    v[i][0] = in.Y[i];
    x[i][0] = 1.0;
    for (std::size_t c = 1; c < k; ++c) {
      v[i][c] = in.X[i][c];
      x[i][c] = in.X[i][c];
    }
  }

  // Sums, means and standard deviations of Y and of each independent
  // variable. The squared deviations are summed about the mean (a second
  // pass), which is exactly zero for a variable with one value throughout.
  Row sum{}, sumSq{}, mean{}, dev2{};
  for (std::size_t c = 0; c < k; ++c) {
    for (std::size_t i = 0; i < n; ++i) {
      sum[c] += v[i][c];
      sumSq[c] += v[i][c] * v[i][c];
    }
    mean[c] = sum[c] / dn;
    for (std::size_t i = 0; i < n; ++i) {
      const double d = v[i][c] - mean[c];
      dev2[c] += d * d;
    }
  }
  for (std::size_t c = 1; c < k; ++c) {
    if (dev2[c] == 0.0) {
      return failed(RegressionStatus::Singular, nObs, kCoef);
    }
  }
  const bool constantY = dev2[0] == 0.0;

  // P = X'X and its inverse.
  CoefficientMatrix p{};
  for (std::size_t a = 0; a < k; ++a) {
    for (std::size_t b = 0; b < k; ++b) {
      for (std::size_t i = 0; i < n; ++i) {
        p[a][b] += x[i][a] * x[i][b];
      }
    }
  }
  const std::optional<CoefficientMatrix> inverse = invertGaussJordan(p, kCoef);
  if (!inverse) {
    return failed(RegressionStatus::Singular, nObs, kCoef);
  }
  const CoefficientMatrix& q = *inverse;

  // Coefficients B = (Q X') Y. A constant Y is fitted exactly by its value.
  Row b{};
  if (constantY) {
    b[0] = v[0][0];
  } else {
    for (std::size_t a = 0; a < k; ++a) {
      for (std::size_t i = 0; i < n; ++i) {
        double h = 0.0;
        for (std::size_t c = 0; c < k; ++c) {
          h += q[a][c] * x[i][c];
        }
        b[a] += v[i][0] * h;
      }
    }
  }

  // Fitted values and residuals. Whether the fit is exact is decided against
  // the spread of Y about its mean, not against the size of Y or of the
  // terms: a small spread on a large mean is still a spread to explain.
  std::vector<double> yhat(n), res(n);
  double fitSse = 0.0;
  for (std::size_t i = 0; i < n; ++i) {
    double fit = 0.0;
    for (std::size_t c = 0; c < k; ++c) {
      fit += b[c] * x[i][c];
    }
    yhat[i] = fit;
    res[i] = v[i][0] - fit;
    fitSse += res[i] * res[i];
  }
  const bool exact =
      constantY || nObs == kCoef || fitSse <= SingleHalfUlp * SingleHalfUlp * dev2[0];
  if (exact) {
    for (std::size_t i = 0; i < n; ++i) {
      yhat[i] = v[i][0];
      res[i] = 0.0;
    }
  }

  // Residual sum of squares and mean square.
  double sse = 0.0;
  for (std::size_t i = 0; i < n; ++i) {
    sse += res[i] * res[i];
  }
  const int dfRes = nObs == kCoef ? 1 : nObs - kCoef;
  const int dfReg = kCoef - 1;
  const double mse = nObs == kCoef ? sse : sse / (nObs - kCoef);

  // Statistics of fit.
  Row se{}, t{};
  RegressionDefined defined;
  for (std::size_t a = 0; a < k; ++a) {
    se[a] = rootOfNonNegative(q[a][a] * mse);
    defined.T[a] = se[a] > 0.0;
    t[a] = defined.T[a] ? b[a] / se[a] : 0.0;
  }
  const double ssTotal = dev2[0];
  double r2 = 0.0, adjR2 = 0.0;
  defined.R2 = !constantY;
  if (defined.R2) {
    // With a constant term 0 <= R2 <= 1; rounding may step just outside.
    r2 = std::clamp(1.0 - sse / ssTotal, 0.0, 1.0);
    adjR2 = r2 - (1.0 - r2) * dfReg / dfRes;
  }
  const double see = std::sqrt(mse);

  // Correlations, from the deviations about the means.
  std::array<std::array<float, MaxCoefficients>, MaxCoefficients> corr{};
  for (std::size_t a = 0; a < k; ++a) {
    for (std::size_t c = 0; c <= a; ++c) {
      double value = UndefinedCorrelation;
      if (dev2[a] != 0.0 && dev2[c] != 0.0) {
        double cross = 0.0;
        for (std::size_t i = 0; i < n; ++i) {
          cross += (v[i][a] - mean[a]) * (v[i][c] - mean[c]);
        }
        value =
            a == c ? 1.0 : std::clamp(cross / std::sqrt(dev2[a] * dev2[c]), -1.0, 1.0);
      }
      corr[a][c] = single(value);
      corr[c][a] = single(value);
    }
  }

  // Durbin-Watson statistic.
  double dw = 0.0;
  defined.DW = sse > 0.0;
  if (defined.DW) {
    double num = 0.0;
    for (std::size_t i = 1; i < n; ++i) {
      const double d = res[i] - res[i - 1];
      num += d * d;
    }
    dw = num / sse;
  }

  // Standardized residuals, in tenths of the residuals' standard deviation.
  double resSum = 0.0;
  for (std::size_t i = 0; i < n; ++i) {
    resSum += res[i];
  }
  const double resMean = resSum / dn;
  double resDev2 = 0.0;
  for (std::size_t i = 0; i < n; ++i) {
    resDev2 += (res[i] - resMean) * (res[i] - resMean);
  }
  const double s = rootOfNonNegative(resDev2 / (dn - 1.0));
  defined.z10 = s > 0.0;

  // Analysis of variance.
  const double ssReg = std::max(ssTotal - sse, 0.0);
  const double msReg = ssReg / dfReg;
  const double msRes = sse / dfRes;
  defined.F = defined.R2 && msRes > 0.0;
  const double f = defined.F ? msReg / msRes : 0.0;

  RegressionResult r;
  r.status = RegressionStatus::Fitted;
  r.N = nObs;
  r.K = kCoef;
  r.exactFit = exact;
  r.constantDependent = constantY;
  r.defined = defined;
  for (std::size_t c = 0; c < k; ++c) {
    r.sum[c] = single(sum[c]);
    r.sumSq[c] = single(sumSq[c]);
    r.mean[c] = single(mean[c]);
    r.sd[c] = single(std::sqrt(dev2[c] / (dn - 1.0)));
    r.B[c] = single(b[c]);
    r.SE[c] = single(se[c]);
    r.T[c] = single(t[c]);
    for (std::size_t d = 0; d < k; ++d) {
      r.Q[c][d] = single(q[c][d]);
    }
  }
  r.Yhat.resize(n);
  r.res.resize(n);
  r.z10.assign(n, 0.0f);
  for (std::size_t i = 0; i < n; ++i) {
    r.Yhat[i] = single(yhat[i]);
    r.res[i] = single(res[i]);
    if (defined.z10) {
      r.z10[i] = single(10.0 * res[i] / s);
    }
  }
  r.SSE = single(sse);
  r.MSE = single(mse);
  r.SEE = single(see);
  r.R2 = single(r2);
  r.AdjR2 = single(adjR2);
  r.DW = single(dw);
  r.DFreg = dfReg;
  r.DFres = dfRes;
  r.SSreg = single(ssReg);
  r.MSreg = single(msReg);
  r.MSres = single(msRes);
  r.F = single(f);
  r.C = corr;
  if (!allFinite(r)) {
    return failed(RegressionStatus::OutOfRange, nObs, kCoef);
  }
  return r;
}

}  // namespace kora
