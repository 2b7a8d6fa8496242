// The spatial models and the residual diagnostics against a dense
// computation written from their textbook definitions: the full weights
// matrix, ln|I - rho W| by Gaussian elimination, a plain golden-section
// search of the concentrated likelihood and the information matrix from
// the explicit inverse of I - rho W. Data generated with known rho and
// lambda on grids of 20 to 400 regions.
#include <gtest/gtest.h>

#include <cmath>

#include "spatial_regression/spatial_models.h"
#include "tests/autocorrelation/generated_maps.h"

namespace kora::test {
namespace {

using Mat = std::vector<std::vector<double>>;

Mat identity(std::size_t n) {
  Mat m(n, std::vector<double>(n, 0.0));
  for (std::size_t i = 0; i < n; ++i) m[i][i] = 1;
  return m;
}

// The column count of a must equal b.size(), and b needs at least one row because b[0] sets the
// width of the result.
Mat mul(const Mat& a, const Mat& b) {
  Mat m(a.size(), std::vector<double>(b[0].size(), 0.0));
  for (std::size_t i = 0; i < a.size(); ++i)
    for (std::size_t t = 0; t < b.size(); ++t)
      for (std::size_t j = 0; j < b[0].size(); ++j) m[i][j] += a[i][t] * b[t][j];
  return m;
}

Mat transpose(const Mat& a) {
  Mat m(a[0].size(), std::vector<double>(a.size()));
  for (std::size_t i = 0; i < a.size(); ++i)
    for (std::size_t j = 0; j < a[0].size(); ++j) m[j][i] = a[i][j];
  return m;
}

// Gauss-Jordan with partial pivoting: the inverse and ln|det|.
Mat inverse(Mat a, double* logDet = nullptr) {
  const std::size_t n = a.size();
  Mat inv = identity(n);
  double ld = 0;
  for (std::size_t c = 0; c < n; ++c) {
    // Dividing by the largest remaining entry of the column keeps a zero on the diagonal from
    // stopping the elimination while a row below has something there.
    std::size_t p = c;
    for (std::size_t r = c + 1; r < n; ++r)
      if (std::fabs(a[r][c]) > std::fabs(a[p][c])) p = r;
    std::swap(a[c], a[p]);
    std::swap(inv[c], inv[p]);
    // A copy is needed: the loop below sets a[c][c] to 1 at j = c, and dividing by the live entry
    // would leave the later columns unscaled.
    const double piv = a[c][c];
    // Row swaps flip only the sign of the determinant, which the absolute value drops. For {{0,
    // 2}, {4, 1}} the pivots are 4 and 2, so the sum is ln 8, and the determinant is -8.
    ld += std::log(std::fabs(piv));
    for (std::size_t j = 0; j < n; ++j) {
      a[c][j] /= piv;
      inv[c][j] /= piv;
    }
    for (std::size_t r = 0; r < n; ++r) {
      if (r == c) continue;
      // Held as a copy because a[r][c] becomes 0 at j = c, while the rest of the row and the same
      // row of inv still need the factor.
      const double f = a[r][c];
      if (f == 0) continue;
      for (std::size_t j = 0; j < n; ++j) {
        a[r][j] -= f * a[c][j];
        inv[r][j] -= f * inv[c][j];
      }
    }
  }
  if (logDet) *logDet = ld;
  return inv;
}

// ln|det| alone, by elimination (no inverse).
double logDet(Mat a) {
  const std::size_t n = a.size();
  double ld = 0;
  for (std::size_t c = 0; c < n; ++c) {
    std::size_t p = c;
    for (std::size_t r = c + 1; r < n; ++r)
      if (std::fabs(a[r][c]) > std::fabs(a[p][c])) p = r;
    std::swap(a[c], a[p]);
    ld += std::log(std::fabs(a[c][c]));
    for (std::size_t r = c + 1; r < n; ++r) {
      const double f = a[r][c] / a[c][c];
      if (f == 0) continue;
      // Columns left of c are already zero in both rows, so starting at c loses nothing. This
      // triangular form is enough for the determinant and is cheaper than inverse(), which matters
      // as the search calls it several times a pass.
      for (std::size_t j = c; j < n; ++j) a[r][j] -= f * a[c][j];
    }
  }
  return ld;
}

// An n x 1 matrix, so that mul() serves for vectors too: a quadratic form such as e'We comes out
// as 1 x 1 and is read with [0][0].
Mat col(const std::vector<double>& v) {
  Mat m;
  for (double x : v) m.push_back({x});
  return m;
}

double trace(const Mat& a) {
  double t = 0;
  for (std::size_t i = 0; i < a.size(); ++i) t += a[i][i];
  return t;
}

// The same map and observations twice: data goes to the code under test, W, X and y to the dense
// formulas. A test that changes the neighbour lists must rebuild W as well, or the two sides
// describe different maps.
struct Generated {
  SpatialRegressionData data;
  Mat W, X;
  std::vector<double> y;
};

// y from the lag model (rho) or the error model (lambda) on a rows x cols
// queen grid, with two regressors and the constant.
Generated generate(int rows, int cols, SpatialModel model, double parameter, std::uint64_t s) {
  Generated g;
  g.data.lists = queenContiguity(gridRegions(rows, cols));
  const std::size_t n = static_cast<std::size_t>(rows * cols);
  g.W = Mat(n, std::vector<double>(n, 0.0));
  // The lists number the regions from 1, hence j - 1. Weights are row-standardised: a corner cell
  // with three queen neighbours gets 1/3 for each. An empty list leaves its row at zero without
  // dividing by its size.
  for (std::size_t i = 0; i < n; ++i)
    for (int j : g.data.lists.lists[i])
      g.W[i][static_cast<std::size_t>(j - 1)] = 1.0 / static_cast<double>(g.data.lists.lists[i].size());
  TestStream stream(s);
  auto normal = [&] {
    // Box-Muller: two uniform draws make one standard normal value. Taking 1 - next() turns a draw
    // of 0 into log(1) instead of log(0).
    return std::sqrt(-2 * std::log(1 - stream.next())) * std::cos(6.283185307179586 * stream.next());
  };
  std::vector<double> xb(n), noise(n);
  for (std::size_t i = 0; i < n; ++i) {
    const double x1 = 10 * stream.next(), x2 = normal() * 3 + 0.1 * static_cast<double>(i % 7);
    g.X.push_back({1, x1, x2});
    xb[i] = 4 + 1.5 * x1 - 2 * x2;
    noise[i] = 2 * normal();
  }
  Mat A = identity(n);
  for (std::size_t i = 0; i < n; ++i)
    for (std::size_t j = 0; j < n; ++j) A[i][j] -= parameter * g.W[i][j];
  const Mat Ainv = inverse(A);
  // The lag model sends X b and the noise together through (I - rho W)^-1. The error model sends
  // only the noise through it, and X b is added afterwards, unfiltered.
  const Mat y = model == SpatialModel::Lag
                    ? mul(Ainv, col([&] {
                        std::vector<double> v(n);
                        for (std::size_t i = 0; i < n; ++i) v[i] = xb[i] + noise[i];
                        return v;
                      }()))
                    : mul(Ainv, col(noise));
  for (std::size_t i = 0; i < n; ++i) {
    g.y.push_back(y[i][0] + (model == SpatialModel::Error ? xb[i] : 0));
  }
  g.data.y = g.y;
  g.data.X = g.X;
  return g;
}

// OLS of v on X: coefficients and residuals.
std::pair<std::vector<double>, std::vector<double>> ols(const Mat& X, const std::vector<double>& v) {
  const Mat Xt = transpose(X);
  // The normal equations, (X'X)^-1 X'v. X must have full column rank, since inverse() divides by
  // its pivots without testing them for zero.
  const Mat b = mul(mul(inverse(mul(Xt, X)), Xt), col(v));
  std::vector<double> coef, res;
  for (const auto& r : b) coef.push_back(r[0]);
  const Mat fit = mul(X, b);
  for (std::size_t i = 0; i < v.size(); ++i) res.push_back(v[i] - fit[i][0]);
  return {coef, res};
}

double ss(const std::vector<double>& v) {
  double s = 0;
  for (double x : v) s += x * x;
  return s;
}

struct Reference {
  double parameter = 0, logLik = 0, parameterSE = 0;
  std::vector<double> b, se;
  std::vector<double> predicted;  // (I - rho W)^-1 X b (lag) or X b (error)
};

// Maximises the likelihood over the spatial parameter alone, with b and sigma^2 solved by least
// squares at each trial value, then takes the standard errors from the inverse of the information
// matrix at the maximum.
Reference denseModel(const Generated& g, SpatialModel model) {
  const std::size_t n = g.y.size(), k = g.X[0].size();
  const double N = static_cast<double>(n);
  // Computed once, since (I - r W) y is y - r Wy for any r. The search can then filter y and X
  // without another matrix product with W.
  const Mat Wy = mul(g.W, col(g.y)), WX = mul(g.W, g.X);
  std::vector<double> wy(n);
  for (std::size_t i = 0; i < n; ++i) wy[i] = Wy[i][0];
  auto A = [&](double r) {
    Mat a = identity(n);
    for (std::size_t i = 0; i < n; ++i)
      for (std::size_t j = 0; j < n; ++j) a[i][j] -= r * g.W[i][j];
    return a;
  };
  auto filteredFit = [&](double r) {  // the error model's b and e at r
    Mat xs = g.X;
    std::vector<double> ys(n);
    for (std::size_t i = 0; i < n; ++i) {
      ys[i] = g.y[i] - r * wy[i];
      for (std::size_t j = 0; j < k; ++j) xs[i][j] -= r * WX[i][j];
    }
    // The filtered X is returned along with the fit because the information matrix of the error
    // model needs it in place of X.
    return std::make_pair(xs, ols(xs, ys));
  };
  auto sse = [&](double r) {
    if (model == SpatialModel::Lag) {
      std::vector<double> v(n);
      for (std::size_t i = 0; i < n; ++i) v[i] = g.y[i] - r * wy[i];
      return ss(ols(g.X, v).second);
    }
    return ss(filteredFit(r).second.second);
  };
  // Constant terms are left out here, as they do not move the maximum. The log-likelihood stored
  // in the reference has them back.
  auto concentrated = [&](double r) { return -N / 2 * std::log(sse(r) / N) + logDet(A(r)); };
  // The rows of W sum to 1, or to 0 for an island, so its eigenvalues do not exceed 1 in size and
  // I - r W can be inverted throughout this bracket.
  double a = -0.99, b = 0.99;
  const double phi = (std::sqrt(5.0) - 1) / 2;
  // Each pass keeps 0.618 of the bracket, so going from 1.98 to 1e-9 takes about 45 passes. The
  // method relies on a single peak inside the bracket.
  while (b - a > 1e-9) {
    // The first pass tries about -0.234 and 0.234. If c does at least as well as d, the upper end
    // comes down to d; otherwise the lower end goes up to c.
    const double c = b - phi * (b - a), d = a + phi * (b - a);
    (concentrated(c) >= concentrated(d) ? b : a) = concentrated(c) >= concentrated(d) ? d : c;
  }
  Reference ref;
  ref.parameter = 0.5 * (a + b);
  const double r = ref.parameter;
  // Rows and columns run in the order b (0 to k - 1), spatial parameter (k), sigma^2 (k + 1).
  // Blocks not filled below are truly zero, such as b against sigma^2.
  Mat info(k + 2, std::vector<double>(k + 2, 0.0));
  double ld = 0;
  const Mat Ainv = inverse(A(r), &ld);
  const Mat WA = mul(g.W, Ainv);
  const double t1 = trace(WA), t2 = trace(mul(WA, WA)), t3 = trace(mul(transpose(WA), WA));
  double s2 = 0;
  // The lag model keeps X as it is and the error model replaces it by the filtered X, so one X'X
  // block below serves both.
  Mat xs = g.X;
  if (model == SpatialModel::Lag) {
    std::vector<double> v(n);
    for (std::size_t i = 0; i < n; ++i) v[i] = g.y[i] - r * wy[i];
    const auto [coef, res] = ols(g.X, v);
    ref.b = coef;
    s2 = ss(res) / N;
    const Mat waxb = mul(WA, mul(g.X, col(coef)));
    const Mat xw = mul(transpose(g.X), waxb);
    // Only the lag model ties b to the parameter, because W y contains X b. In the error model
    // this block stays zero.
    for (std::size_t j = 0; j < k; ++j) info[j][k] = info[k][j] = xw[j][0] / s2;
    info[k][k] = t2 + t3 + mul(transpose(waxb), waxb)[0][0] / s2;
  } else {
    const auto fitted = filteredFit(r);
    xs = fitted.first;
    ref.b = fitted.second.first;
    s2 = ss(fitted.second.second) / N;
    info[k][k] = t2 + t3;
  }
  const Mat xtx = mul(transpose(xs), xs);
  for (std::size_t i = 0; i < k; ++i)
    for (std::size_t j = 0; j < k; ++j) info[i][j] = xtx[i][j] / s2;
  info[k][k + 1] = info[k + 1][k] = t1 / s2;
  info[k + 1][k + 1] = N / (2 * s2 * s2);
  // The whole matrix is inverted, not block by block, so the standard errors of b allow for rho
  // and sigma^2 being estimated too.
  const Mat v = inverse(info);
  const Mat xb = mul(g.X, col(ref.b));
  const Mat predicted = model == SpatialModel::Lag ? mul(Ainv, xb) : xb;
  for (const auto& row : predicted) ref.predicted.push_back(row[0]);
  for (std::size_t j = 0; j < k; ++j) ref.se.push_back(std::sqrt(v[j][j]));
  ref.parameterSE = std::sqrt(v[k][k]);
  // With sigma^2 at its maximum likelihood value SSE / N, the quadratic term is exactly N / 2,
  // which is the + 1 in the bracket.
  ref.logLik = -N / 2 * (std::log(2 * 3.14159265358979323846) + 1) - N / 2 * std::log(s2) + ld;
  return ref;
}

// The tolerance is relative for large values and absolute below 1: at 1e-6, a wanted 50 allows
// 5e-5, while a wanted 0.2 allows 1e-6.
void expectClose(double got, double want, double relative, const char* what) {
  EXPECT_NEAR(got, want, relative * std::max(1.0, std::fabs(want))) << what;
}

TEST(DenseModels, LagAndErrorModelsMatchTheDenseReference) {
  struct Case {
    int rows, cols;
    SpatialModel model;
    double parameter;
  } cases[] = {
      {4, 5, SpatialModel::Lag, 0.5},    {4, 5, SpatialModel::Error, 0.6},
      {9, 10, SpatialModel::Lag, -0.3},  {10, 9, SpatialModel::Error, 0.4},
      {15, 14, SpatialModel::Error, -0.5}, {20, 20, SpatialModel::Lag, 0.7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.rows * c.cols) + (c.model == SpatialModel::Lag ? " lag" : " error"));
    const Generated g = generate(c.rows, c.cols, c.model, c.parameter, static_cast<std::uint64_t>(c.rows * 31 + c.cols));
    const ModelFit fit = fitSpatialModel(g.data, c.model);
    const Reference ref = denseModel(g, c.model);
    // For the error model fit.rho carries lambda, and rhoSE its standard error.
    expectClose(fit.rho, ref.parameter, 1e-7, "rho");
    expectClose(fit.logLik, ref.logLik, 1e-9, "log-likelihood");
    expectClose(fit.rhoSE, ref.parameterSE, 1e-6, "SE of rho");
    for (std::size_t j = 0; j < ref.b.size(); ++j) {
      expectClose(fit.b[j], ref.b[j], 1e-6, "b");
      expectClose(fit.se[j], ref.se[j], 1e-6, "SE of b");
    }
    // What the residual plot and the scatterplots show.
    for (std::size_t i = 0; i < g.y.size(); ++i) {
      expectClose(fit.predicted[i], ref.predicted[i], 1e-6, "predicted");
      // For the lag model this is y minus the reduced form, not the y - rho W y - X b whose
      // squares the search minimises.
      expectClose(fit.residuals[i], g.y[i] - ref.predicted[i], 1e-6, "residual");
    }
    // The estimate lies near the parameter the data were made with.
    EXPECT_NEAR(fit.rho, c.parameter, 4 * ref.parameterSE + 0.05);
  }
}

// An island keeps its observation; its row of W is empty, so it has no
// lag, and the other rows are standardised over the neighbours left.
TEST(DenseModels, AnIslandTakesNoPartInTheLag) {
  for (SpatialModel model : {SpatialModel::Lag, SpatialModel::Error}) {
    Generated g = generate(5, 6, model, 0.4, 9);
    const int island = 30;
    // The island has to go from its neighbours' lists as well as its own. The neighbours' weights
    // then change too: one that had 5 neighbours goes from 1/5 to 1/4, which is why W is rebuilt
    // below.
    for (auto& l : g.data.lists.lists) std::erase(l, island);
    g.data.lists.lists[island - 1].clear();
    for (std::size_t i = 0; i < g.W.size(); ++i) {
      std::fill(g.W[i].begin(), g.W[i].end(), 0.0);
      for (int j : g.data.lists.lists[i])
        g.W[i][static_cast<std::size_t>(j - 1)] = 1.0 / static_cast<double>(g.data.lists.lists[i].size());
    }
    // y was made with the weights before the cut, so the fit is compared only with the dense
    // reference and not with 0.4.
    const ModelFit fit = fitSpatialModel(g.data, model);
    const Reference ref = denseModel(g, model);
    expectClose(fit.rho, ref.parameter, 1e-7, "rho");
    expectClose(fit.rhoSE, ref.parameterSE, 1e-6, "SE of rho");
    expectClose(fit.logLik, ref.logLik, 1e-9, "log-likelihood");
    expectClose(fit.b[1], ref.b[1], 1e-6, "b");
  }
}

TEST(DenseModels, ResidualDiagnosticsMatchTheDenseReference) {
  for (int size : {20, 90, 400}) {
    SCOPED_TRACE(size);
    const int rows = size == 20 ? 4 : size == 90 ? 9 : 20;
    Generated g = generate(rows, size / rows, SpatialModel::Lag, 0.3, static_cast<std::uint64_t>(size));
    // Asymmetric weights too: the 3 nearest of every grid centre.
    if (size == 90) {
      std::vector<double> x, y;
      for (int i = 0; i < size; ++i) {
        // The shift puts cells of one row 1.01 apart and those directly above or below at
        // sqrt(1.01) = 1.005. W is filled from the resulting lists, so both sides use the same
        // neighbours however equal distances are settled.
        x.push_back(i % 10 + 0.01 * i);
        y.push_back(i / 10);
      }
      g.data.lists = nearestNeighbours(x, y, 3);
      for (auto& row : g.W) std::fill(row.begin(), row.end(), 0.0);
      for (std::size_t i = 0; i < g.W.size(); ++i)
        for (int j : g.data.lists.lists[i]) g.W[i][static_cast<std::size_t>(j - 1)] = 1.0 / 3;
    }
    const ModelFit fit = fitOls(g.data);
    const ResidualDiagnostics r = residualDiagnostics(g.data, fit);
    const std::size_t n = g.y.size();
    const double N = static_cast<double>(n), K = 3;
    const Mat X = g.X, Xt = transpose(X);
    Mat M = identity(n);
    const Mat H = mul(mul(X, inverse(mul(Xt, X))), Xt);
    for (std::size_t i = 0; i < n; ++i)
      for (std::size_t j = 0; j < n; ++j) M[i][j] -= H[i][j];
    const auto [b, e] = ols(X, g.y);
    const Mat Wt = transpose(g.W);
    // Without islands a row-standardised W sums to n, so N / S0 is 1 here. The factor is kept so
    // that the formulas read in their general form.
    double S0 = 0;
    for (const auto& row : g.W)
      for (double v : row) S0 += v;
    const Mat MW = mul(M, g.W);
    const double I = N / S0 * mul(mul(transpose(col(e)), g.W), col(e))[0][0] / ss(e);
    const double EI = N / S0 * trace(MW) / (N - K);
    const double VI = (N / S0) * (N / S0) *
                          (trace(mul(mul(MW, M), Wt)) + trace(mul(MW, MW)) + trace(MW) * trace(MW)) /
                          ((N - K) * (N - K + 2)) -
                      EI * EI;
    expectClose(r.I, I, 1e-10, "I");
    expectClose(r.EI, EI, 1e-10, "E(I)");
    expectClose(r.VI, VI, 1e-9, "Var(I)");
    // The multiplier tests divide by N, not N - K, as they use the maximum likelihood variance.
    const double s2 = ss(e) / N;
    const double T = trace(mul(Wt, g.W)) + trace(mul(g.W, g.W));
    const double dErr = mul(mul(transpose(col(e)), g.W), col(e))[0][0] / s2;
    const double dLag = mul(mul(transpose(col(e)), g.W), col(g.y))[0][0] / s2;
    const Mat wxb = mul(g.W, mul(X, col(b)));
    // D - T is the part of W X b that X cannot explain, over sigma^2. The robust lag test divides
    // by it, so it must not be zero.
    const double D = mul(mul(transpose(wxb), M), wxb)[0][0] / s2 + T;
    expectClose(r.lmError.value, dErr * dErr / T, 1e-9, "LM error");
    expectClose(r.lmLag.value, dLag * dLag / D, 1e-9, "LM lag");
    expectClose(r.robustLag.value, (dLag - dErr) * (dLag - dErr) / (D - T), 1e-9, "robust LM lag");
    expectClose(r.robustError.value,
                (dErr - T / D * dLag) * (dErr - T / D * dLag) / (T * (1 - T / D)), 1e-9,
                "robust LM error");
    // The robust lag and plain error values were checked against the dense ones above, so their
    // sum can serve as the reference.
    EXPECT_NEAR(r.sarma.value, r.robustLag.value + r.lmError.value, 1e-9);
    EXPECT_EQ(r.sarma.df, 2);
  }
}

TEST(DenseModels, RefusalsAndTheFeasibleRange) {
  // A 1 x 3 row of regions: the row-standardised W has eigenvalues 1, 0
  // and -1, so the range is (-1, 1).
  SpatialRegressionData d;
  d.lists = queenContiguity(gridRegions(1, 3));
  d.y = {1, 2, 3};
  d.X = {{1, 0.5}, {1, 1.5}, {1, 0.7}};
  const FeasibleRange range = feasibleRange(d);
  EXPECT_NEAR(range.lowest, -1, 1e-9);
  EXPECT_NEAR(range.highest, 1, 1e-9);
  // Binary weights of the same row: eigenvalues -sqrt(2), 0, sqrt(2).
  d.standardisation = Standardisation::Binary;
  EXPECT_NEAR(feasibleRange(d).highest, 1 / std::sqrt(2.0), 1e-9);
  // The determinant is the product over the eigenvalues: (1 - 0.5 sqrt(2)) * 1 * (1 + 0.5 sqrt(2))
  // = 0.5.
  EXPECT_NEAR(logDeterminant(d, 0.5), std::log(1 - 0.5 * 0.5 * 2), 1e-12);
  // Too few regions for three parameters and sigma.
  EXPECT_THROW(fitSpatialModel(d, SpatialModel::Lag), SpatialInputError);
  // A singular X'X, asymmetric lists and a map of islands.
  Generated g = generate(4, 5, SpatialModel::Lag, 0.3, 1);
  for (auto& row : g.data.X) row[2] = 2 * row[1];
  EXPECT_THROW(fitOls(g.data), SpatialInputError);
  g = generate(4, 5, SpatialModel::Lag, 0.3, 1);
  // Region 1 loses a neighbour that still lists it, so the contiguity is one-sided. The data are
  // generated afresh first, or the singular X could cause the refusal.
  g.data.lists.lists[0].pop_back();
  EXPECT_THROW(fitSpatialModel(g.data, SpatialModel::Error), SpatialInputError);
  for (auto& l : g.data.lists.lists) l.clear();
  EXPECT_THROW(residualDiagnostics(g.data, fitOls(g.data)), SpatialInputError);
}

// With x = (W - I) y among the regressors, Wy = y + x: the lag model's
// residuals vanish as rho goes to 1, so the likelihood has no maximum
// inside the range, and the fit says so.
TEST(DenseModels, AMaximumAtTheEdgeOfTheRangeIsSaid) {
  Generated g = generate(5, 5, SpatialModel::Lag, 0.2, 5);
  const std::size_t n = g.y.size();
  for (std::size_t i = 0; i < n; ++i) {
    double lag = 0;
    for (std::size_t j = 0; j < n; ++j) lag += g.W[i][j] * g.y[j];
    // Computed from g.y, which stays untouched. The residuals at rho are then (1 - rho) times the
    // OLS residuals of y, so with 25 regions the likelihood gains -25 ln(1 - rho), while ln|I -
    // rho W| takes back only one such term.
    g.data.X[i][2] = lag - g.y[i];
  }
  const ModelFit fit = fitSpatialModel(g.data, SpatialModel::Lag);
  EXPECT_TRUE(fit.atEdge);
  // Guards the next check: closeness to the upper end would mean little if the range had shrunk to
  // a point.
  EXPECT_NE(fit.lowest, fit.highest);
  EXPECT_NEAR(fit.rho, fit.highest, 1e-6);
  // The same data without the altered regressor, as a control that the flag is not simply always
  // set.
  EXPECT_FALSE(fitSpatialModel(generate(5, 5, SpatialModel::Lag, 0.2, 5).data, SpatialModel::Lag).atEdge);
}

}  // namespace
}  // namespace kora::test
