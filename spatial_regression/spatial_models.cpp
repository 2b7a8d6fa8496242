/*
 * Fits least-squares, spatial lag and spatial error regressions by maximum likelihood, and tests
 * least-squares residuals for spatial dependence. The neighbour lists become a SymmetricForm,
 * whose band Cholesky factor supplies both the log-determinant and the solutions of linear
 * systems. A spatial fit first finds the range of the spatial parameter, then maximises the
 * concentrated likelihood over it, refines the result, and takes standard errors from the inverse
 * information matrix. Neighbour lists number regions from 1, while vectors and matrices here count
 * from 0. Unusable input is reported by throwing SpatialInputError.
 */
#include "spatial_regression/spatial_models.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <numeric>

namespace kora {

namespace {

using Matrix = std::vector<std::vector<double>>;

constexpr double Pi = 3.14159265358979323846;

Matrix zeros(std::size_t r, std::size_t c) { return Matrix(r, std::vector<double>(c, 0.0)); }

// The inverse of a small square matrix by Gauss-Jordan elimination with
// partial pivoting; empty when it is singular.
Matrix invert(Matrix a) {
  const std::size_t n = a.size();
  Matrix inv = zeros(n, n);
  for (std::size_t i = 0; i < n; ++i) inv[i][i] = 1;
  // The largest entry gives the pivot test its measure, so multiplying the whole matrix by a
  // constant does not change the verdict.
  double scale = 0;
  for (const auto& row : a) {
    for (double v : row) scale = std::max(scale, std::fabs(v));
  }
  for (std::size_t c = 0; c < n; ++c) {
    std::size_t pivot = c;
    for (std::size_t r = c + 1; r < n; ++r) {
      if (std::fabs(a[r][c]) > std::fabs(a[pivot][c])) pivot = r;
    }
    // Written as a negated comparison so that a NaN pivot is refused as well. A matrix of zeros
    // ends here too, because 0 > 0 is false. Callers recognise a singular matrix by the empty
    // result.
    if (!(std::fabs(a[pivot][c]) > 1e-12 * scale)) return {};
    std::swap(a[c], a[pivot]);
    std::swap(inv[c], inv[pivot]);
    // Copied because the loop below overwrites a[c][c] with 1; dividing by the element itself
    // would leave the later columns unscaled. The factor f further down is copied for the same
    // reason.
    const double p = a[c][c];
    for (std::size_t j = 0; j < n; ++j) {
      a[c][j] /= p;
      inv[c][j] /= p;
    }
    for (std::size_t r = 0; r < n; ++r) {
      if (r == c || a[r][c] == 0) continue;
      const double f = a[r][c];
      for (std::size_t j = 0; j < n; ++j) {
        a[r][j] -= f * a[c][j];
        inv[r][j] -= f * inv[c][j];
      }
    }
  }
  return inv;
}

// The inverse of a symmetric matrix whose entries may differ by many
// orders of magnitude (sums of squares of large values beside 1 / sigma^4):
// scaled to a unit diagonal first, so that the pivot test is relative.
Matrix invertSymmetric(const Matrix& a) {
  const std::size_t n = a.size();
  std::vector<double> scale(n);
  for (std::size_t i = 0; i < n; ++i) {
    // A zero, negative or NaN diagonal entry, such as that of an all-zero column in X'X, is
    // refused before the square root.
    if (!(a[i][i] > 0)) return {};
    scale[i] = 1 / std::sqrt(a[i][i]);
  }
  // With S the diagonal matrix of scales, b = S a S, so the inverse of a is S b^-1 S and the same
  // factors are applied twice. For a diagonal of 1e12 and 1e-4, invert would reject the second
  // pivot, as 1e-4 is below 1e-12 * 1e12 = 1; scaled, both pivots are 1.
  Matrix b = a;
  for (std::size_t i = 0; i < n; ++i)
    for (std::size_t j = 0; j < n; ++j) b[i][j] *= scale[i] * scale[j];
  Matrix inv = invert(b);
  // Runs over inv.size(), not n, so an empty inverse passes through as empty.
  for (std::size_t i = 0; i < inv.size(); ++i)
    for (std::size_t j = 0; j < n; ++j) inv[i][j] *= scale[i] * scale[j];
  return inv;
}

// The length is taken from a; b must be at least as long.
double dot(const std::vector<double>& a, const std::vector<double>& b) {
  double s = 0;
  for (std::size_t i = 0; i < a.size(); ++i) s += a[i] * b[i];
  return s;
}

// Column j of X.
std::vector<double> column(const Matrix& X, std::size_t j) {
  std::vector<double> c(X.size());
  for (std::size_t i = 0; i < X.size(); ++i) c[i] = X[i][j];
  return c;
}

// W = D^-1 C with C the binary neighbour matrix: D holds each region's
// neighbour count for row-standardised weights (1 for an island, whose
// row stays empty), 1 for binary weights.
struct SymmetricForm {
  int n = 0;
  std::vector<double> d;
  // Points into the caller's data, which must outlive this object.
  const NeighbourLists* lists = nullptr;
  std::vector<int> order;     // RCM position -> region index
  std::vector<int> position;  // region index -> RCM position
  int band = 0;

  double w(int i, std::size_t) const { return 1.0 / d[static_cast<std::size_t>(i)]; }
  const std::vector<int>& neighbours(int i) const { return lists->lists[static_cast<std::size_t>(i)]; }

  // (W v)_i and (W' v)_i.
  std::vector<double> times(const std::vector<double>& v) const {
    // An island has no terms and a divisor of 1, so its result is 0. With row-standardised weights
    // the others get the mean of their neighbours' values.
    std::vector<double> out(static_cast<std::size_t>(n), 0.0);
    for (int i = 0; i < n; ++i) {
      double s = 0;
      for (int j : neighbours(i)) s += v[static_cast<std::size_t>(j - 1)];
      out[static_cast<std::size_t>(i)] = s / d[static_cast<std::size_t>(i)];
    }
    return out;
  }
  std::vector<double> transposeTimes(const std::vector<double>& v) const {
    // Spreads each v_i over the neighbours of i instead of gathering. The divisor is that of
    // region i, whose row of W the weight belongs to, not that of the receiving region.
    std::vector<double> out(static_cast<std::size_t>(n), 0.0);
    for (int i = 0; i < n; ++i) {
      for (int j : neighbours(i)) {
        out[static_cast<std::size_t>(j - 1)] += v[static_cast<std::size_t>(i)] / d[static_cast<std::size_t>(i)];
      }
    }
    return out;
  }
};

SymmetricForm symmetricForm(const SpatialRegressionData& data) {
  SymmetricForm f;
  f.n = data.lists.count();
  f.lists = &data.lists;
  for (int i = 0; i < f.n; ++i) {
    const auto size = data.lists.lists[static_cast<std::size_t>(i)].size();
    // An island keeps 1 here, which avoids a division by zero in times and a logarithm of zero in
    // logDetD.
    f.d.push_back(data.standardisation == Standardisation::Row && size > 0
                      ? static_cast<double>(size)
                      : 1.0);
  }
  // Reverse Cuthill-McKee: breadth first from a region of fewest
  // neighbours, each region's unvisited neighbours by their count, so
  // that D - rho C is a narrow band.
  std::vector<bool> seen(static_cast<std::size_t>(f.n), false);
  std::vector<int> byDegree(static_cast<std::size_t>(f.n));
  std::iota(byDegree.begin(), byDegree.end(), 0);
  auto degree = [&](int i) { return f.neighbours(i).size(); };
  std::stable_sort(byDegree.begin(), byDegree.end(),
                   [&](int a, int b) { return degree(a) < degree(b); });
  // Each pass that is not skipped numbers one connected group of regions, so separate groups and
  // islands all receive a position.
  for (int start : byDegree) {
    if (seen[static_cast<std::size_t>(start)]) continue;
    std::deque<int> queue{start};
    seen[static_cast<std::size_t>(start)] = true;
    while (!queue.empty()) {
      const int i = queue.front();
      queue.pop_front();
      f.order.push_back(i);
      std::vector<int> next;
      for (int j : f.neighbours(i)) {
        if (!seen[static_cast<std::size_t>(j - 1)]) {
          // Marked when queued, not when taken out; otherwise a region adjacent to two queued ones
          // would enter the order twice.
          seen[static_cast<std::size_t>(j - 1)] = true;
          next.push_back(j - 1);
        }
      }
      std::stable_sort(next.begin(), next.end(),
                       [&](int a, int b) { return degree(a) < degree(b); });
      queue.insert(queue.end(), next.begin(), next.end());
    }
  }
  std::reverse(f.order.begin(), f.order.end());
  // The inverse of order, so it can only be filled once the reversal is done.
  f.position.resize(static_cast<std::size_t>(f.n));
  for (int p = 0; p < f.n; ++p) f.position[static_cast<std::size_t>(f.order[static_cast<std::size_t>(p)])] = p;
  // The band is the largest distance in position between linked regions. For the chain 1-3-2-4 the
  // order becomes 4, 2, 3, 1 and the band is 1, where the original numbers would give 2.
  for (int i = 0; i < f.n; ++i) {
    for (int j : f.neighbours(i)) {
      f.band = std::max(f.band, std::abs(f.position[static_cast<std::size_t>(i)] -
                                         f.position[static_cast<std::size_t>(j - 1)]));
    }
  }
  return f;
}

// The band Cholesky factor of D - rho C in RCM order: row p holds
// L(p, p - band .. p) at columns 0 .. band.
class BandCholesky {
 public:
  // Fills the lower triangle, then factors it in place, row by row. After a failure the factor and
  // the logarithm are incomplete, so positiveDefinite() has to be asked before logDet() or solve()
  // is used.
  BandCholesky(const SymmetricForm& f, double rho) : f_(f), b_(f.band) {
    const std::size_t n = static_cast<std::size_t>(f.n), w = static_cast<std::size_t>(b_) + 1;
    l_.assign(n * w, 0.0);
    for (int i = 0; i < f.n; ++i) {
      const int p = f.position[static_cast<std::size_t>(i)];
      at(p, p) = f.d[static_cast<std::size_t>(i)];
      for (int j : f.neighbours(i)) {
        const int q = f.position[static_cast<std::size_t>(j - 1)];
        // A link listed by both regions is met twice, and this test enters it once. The factor
        // therefore stands for D - rho C only when the lists are symmetric, which fitSpatialModel
        // checks beforehand.
        if (q < p) at(p, q) -= rho;
      }
    }
    for (int p = 0; p < f.n; ++p) {
      const int first = std::max(0, p - b_);
      for (int q = first; q <= p; ++q) {
        double s = at(p, q);
        for (int r = std::max(first, q - b_); r < q; ++r) s -= at(p, r) * at(q, r);
        if (q == p) {
          // A pivot that is not above zero, or is NaN, means that the matrix is not positive
          // definite. This is how rangeEnd finds the limits of rho.
          if (!(s > 0)) {
            ok_ = false;
            return;
          }
          at(p, p) = std::sqrt(s);
          logDet_ += std::log(at(p, p));
        } else {
          at(p, q) = s / at(q, q);
        }
      }
    }
    // The determinant is the square of the product of L's diagonal, hence twice the sum of the
    // logarithms.
    logDet_ *= 2;
  }
  bool positiveDefinite() const { return ok_; }
  double logDet() const { return logDet_; }

  // (D - rho C)^-1 v, v and the result in region order.
  std::vector<double> solve(const std::vector<double>& v) const {
    const std::size_t n = static_cast<std::size_t>(f_.n);
    std::vector<double> x(n);
    // Solves L L' x = v in RCM order: v is permuted, the first sweep solves with L, the second,
    // running backwards, with L', and the result is permuted back. L' is not stored; its row p is
    // read as column p of L.
    for (std::size_t p = 0; p < n; ++p) x[p] = v[static_cast<std::size_t>(f_.order[p])];
    for (int p = 0; p < f_.n; ++p) {
      double s = x[static_cast<std::size_t>(p)];
      for (int r = std::max(0, p - b_); r < p; ++r) s -= get(p, r) * x[static_cast<std::size_t>(r)];
      x[static_cast<std::size_t>(p)] = s / get(p, p);
    }
    for (int p = f_.n - 1; p >= 0; --p) {
      double s = x[static_cast<std::size_t>(p)];
      for (int r = p + 1; r <= std::min(f_.n - 1, p + b_); ++r) s -= get(r, p) * x[static_cast<std::size_t>(r)];
      x[static_cast<std::size_t>(p)] = s / get(p, p);
    }
    std::vector<double> out(n);
    for (std::size_t p = 0; p < n; ++p) out[static_cast<std::size_t>(f_.order[p])] = x[p];
    return out;
  }

 private:
  // Valid for p - band <= q <= p only. With band 2 a row has 3 cells: L(5,3) is cell 15 and the
  // diagonal L(5,5) is cell 17.
  double& at(int p, int q) {
    return l_[static_cast<std::size_t>(p) * static_cast<std::size_t>(b_ + 1) +
              static_cast<std::size_t>(q - p + b_)];
  }
  double get(int p, int q) const {
    return l_[static_cast<std::size_t>(p) * static_cast<std::size_t>(b_ + 1) +
              static_cast<std::size_t>(q - p + b_)];
  }
  // A reference, so the SymmetricForm must outlive the factor.
  const SymmetricForm& f_;
  int b_;
  std::vector<double> l_;
  bool ok_ = true;
  double logDet_ = 0;
};

// Since I - rho W = D^-1 (D - rho C), the logarithm of its determinant is that of D - rho C minus
// this sum. The sum is 0 for binary weights.
double logDetD(const SymmetricForm& f) {
  double s = 0;
  for (double v : f.d) s += std::log(v);
  return s;
}

// One end of the feasible range: from 0 (where D - rho C is positive
// definite) towards `direction` until it is not, then bisection.
double rangeEnd(const SymmetricForm& f, double direction) {
  double inside = 0, outside = direction;
  // Doubles the trial value until the factorisation fails, keeping the last good value in inside.
  // Without links it would never fail, so the search gives up beyond 1e9, at 2^30 in the given
  // direction.
  while (BandCholesky(f, outside).positiveDefinite()) {
    inside = outside;
    outside *= 2;
    if (std::fabs(outside) > 1e9) return outside;
  }
  while (std::fabs(outside - inside) > 1e-10) {
    const double mid = 0.5 * (inside + outside);
    (BandCholesky(f, mid).positiveDefinite() ? inside : outside) = mid;
  }
  // The end on which the matrix was still positive definite. For row-standardised weights with
  // symmetric links the upper end comes out at about 1.
  return inside;
}

struct Ols {
  Matrix Q;  // (X'X)^-1
  std::vector<double> b, fitted, e;
};

Ols ols(const Matrix& X, const std::vector<double>& y) {
  // X needs at least one row here; checkData has made sure of that before any call.
  const std::size_t n = y.size(), k = X[0].size();
  Matrix xtx = zeros(k, k);
  std::vector<double> xty(k, 0.0);
  for (std::size_t i = 0; i < n; ++i) {
    for (std::size_t a = 0; a < k; ++a) {
      xty[a] += X[i][a] * y[i];
      for (std::size_t c = 0; c < k; ++c) xtx[a][c] += X[i][a] * X[i][c];
    }
  }
  Ols o;
  // Kept without the error variance, because the callers use different ones or need only the
  // product with X'X.
  o.Q = invertSymmetric(xtx);
  if (o.Q.empty()) {
    throw SpatialInputError("X'X is singular: an independent variable repeats another.");
  }
  o.b.assign(k, 0.0);
  for (std::size_t a = 0; a < k; ++a) {
    for (std::size_t c = 0; c < k; ++c) o.b[a] += o.Q[a][c] * xty[c];
  }
  o.fitted.assign(n, 0.0);
  o.e.assign(n, 0.0);
  for (std::size_t i = 0; i < n; ++i) {
    for (std::size_t a = 0; a < k; ++a) o.fitted[i] += X[i][a] * o.b[a];
    o.e[i] = y[i] - o.fitted[i];
  }
  return o;
}

void checkData(const SpatialRegressionData& d, bool needLinks = true) {
  if (d.n() != d.lists.count()) {
    throw SpatialInputError("The weights are for " + std::to_string(d.lists.count()) +
                            " regions, the data for " + std::to_string(d.n()) + ".");
  }
  // At least one region must remain beyond the k coefficients and the spatial parameter: with k =
  // 3, four regions are refused and five accepted.
  if (d.n() <= d.k() + 1) {
    throw SpatialInputError("There are " + std::to_string(d.n()) +
                            " regions, too few for " + std::to_string(d.k() + 1) +
                            " parameters and their errors.");
  }
  if (needLinks && d.lists.links() == 0) {
    throw SpatialInputError("Every region is an island: the weights link no regions.");
  }
}

double squaredCorrelation(const std::vector<double>& a, const std::vector<double>& b) {
  const double n = static_cast<double>(a.size());
  const double ma = std::accumulate(a.begin(), a.end(), 0.0) / n;
  const double mb = std::accumulate(b.begin(), b.end(), 0.0) / n;
  double sab = 0, saa = 0, sbb = 0;
  for (std::size_t i = 0; i < a.size(); ++i) {
    sab += (a[i] - ma) * (b[i] - mb);
    saa += (a[i] - ma) * (a[i] - ma);
    sbb += (b[i] - mb) * (b[i] - mb);
  }
  // A constant series has no correlation, and 0 is returned instead of dividing by zero.
  return saa > 0 && sbb > 0 ? sab * sab / (saa * sbb) : 0;
}

// sigma2 must be SSE / n, not SSE / (n - k). Only then does the term SSE / (2 sigma2) equal n / 2,
// which is the + 1 inside the bracket.
double logLikelihood(int n, double sigma2, double logDet) {
  const double N = n;
  return -N / 2 * (std::log(2 * Pi) + 1) - N / 2 * std::log(sigma2) + logDet;
}

// Maximises f over (lo, hi): a scan of 64 points, then golden sections
// round the best, to 1e-12 of the range.
template <typename F>
double maximise(F f, double lo, double hi, bool& atEdge) {
  // Keeps the search off the ends, where D - rho C turns singular. Without islands,
  // row-standardised weights also shrink an intercept column to 1 - lambda in the error model,
  // which would vanish at lambda = 1.
  const double margin = 1e-9 * (hi - lo);
  lo += margin;
  hi -= margin;
  constexpr int Points = 64;
  int best = 0;
  double bestValue = -INFINITY;
  for (int i = 0; i <= Points; ++i) {
    const double x = lo + (hi - lo) * i / Points;
    const double v = f(x);
    // A value of -INFINITY or NaN never passes this test, so points at which the factorisation
    // fails are not chosen.
    if (v > bestValue) {
      bestValue = v;
      best = i;
    }
  }
  // The bracket reaches one scan point to each side of the best, cut off at the ends. The scan
  // keeps the golden sections from settling on a lower, local maximum elsewhere in the range.
  double a = lo + (hi - lo) * std::max(0, best - 1) / Points;
  double b = lo + (hi - lo) * std::min(Points, best + 1) / Points;
  // g is about 0.618 and g * g = 1 - g, so after each cut one inner point of the old bracket is an
  // inner point of the new one. Its value is carried over, and each step costs a single evaluation
  // of f, about fifty in all.
  const double g = (std::sqrt(5.0) - 1) / 2;
  double c = b - g * (b - a), e = a + g * (b - a);
  double fc = f(c), fe = f(e);
  while (b - a > 1e-12 * (hi - lo)) {
    if (fc >= fe) {
      b = e;
      e = c;
      fe = fc;
      c = b - g * (b - a);
      fc = f(c);
    } else {
      a = c;
      c = e;
      fc = fe;
      e = a + g * (b - a);
      fe = f(e);
    }
  }
  const double x = 0.5 * (a + b);
  // A maximum within a millionth of the range from an end counts as lying on it. fitSpatialModel
  // then leaves the value unrefined.
  atEdge = x - lo < 1e-6 * (hi - lo) || hi - x < 1e-6 * (hi - lo);
  return x;
}

// tr(WA), tr(WA WA) and tr(WA' WA) for WA = W (I - rho W)^-1, column by
// column of (D - rho C)^-1.
struct Traces {
  double t1 = 0, t2 = 0, t3 = 0;
};

// Holds a full n x n matrix and makes one solve for each region, which is the heavy part of a
// spatial fit and the reason for MaxModelRegions.
Traces traces(const SymmetricForm& f, const BandCholesky& chol) {
  const std::size_t n = static_cast<std::size_t>(f.n);
  std::vector<double> wa(n * n);  // wa[a * n + b]
  std::vector<double> unit(n, 0.0);
  for (std::size_t b = 0; b < n; ++b) {
    unit[b] = 1;
    // Column b of (I - rho W)^-1 = (D - rho C)^-1 D is d_b times column b
    // of the inverse.
    std::vector<double> col = chol.solve(unit);
    unit[b] = 0;
    for (double& v : col) v *= f.d[b];
    const std::vector<double> wcol = f.times(col);
    for (std::size_t a = 0; a < n; ++a) wa[a * n + b] = wcol[a];
  }
  Traces t;
  for (std::size_t a = 0; a < n; ++a) {
    t.t1 += wa[a * n + a];
    for (std::size_t b = 0; b < n; ++b) {
      // tr(M M) pairs each entry with its mirror entry, while tr(M' M) is the plain sum of
      // squares, so no matrix product is formed.
      t.t2 += wa[a * n + b] * wa[b * n + a];
      t.t3 += wa[a * n + b] * wa[a * n + b];
    }
  }
  return t;
}

// The rows of information are the k coefficients, then the spatial parameter, then the error
// variance. fit.k, fit.b and fit.rho must be set before the call. If the matrix cannot be
// inverted, the coefficient columns stay 0 and the fields for rho are left untouched.
void fillInference(ModelFit& fit, const Matrix& information) {
  const Matrix v = invertSymmetric(information);
  const std::size_t k = static_cast<std::size_t>(fit.k);
  fit.se.assign(k, 0.0);
  fit.z.assign(k, 0.0);
  fit.p.assign(k, 0.0);
  if (v.empty()) return;
  for (std::size_t a = 0; a < k; ++a) {
    fit.se[a] = std::sqrt(std::max(0.0, v[a][a]));
    fit.z[a] = fit.b[a] / fit.se[a];
    fit.p[a] = twoSidedP(fit.z[a]);
  }
  fit.rhoSE = std::sqrt(std::max(0.0, v[k][k]));
  fit.rhoZ = fit.rho / fit.rhoSE;
  fit.rhoP = twoSidedP(fit.rhoZ);
}

// The search leaves the parameter where the concentrated likelihood is
// flat to rounding, about 1e-8 from its maximum. One secant step on its
// derivative n q(rho) / SSE(rho) - tr(W A^-1), with tr(W A^-1) at rho + h
// from tr(WA) + h tr(WA WA), puts it at the root to rounding. `slope`
// gives n q / SSE; a step that leaves the range, or is not small, is not
// taken.
template <typename Slope>
double refine(double rho, const Traces& t, Slope slope, double lowest, double highest) {
  const double h = 1e-6;
  const double g0 = slope(rho) - t.t1;
  // The traces were computed at rho, so the one at rho + h is extrapolated along its derivative
  // rather than computed by another n solves.
  const double g1 = slope(rho + h) - (t.t1 + h * t.t2);
  if (!(g1 != g0)) return rho;
  // The zero of the line through both points: g0 = -2e-5 and g1 = -2.02e-3 move rho by -1e-8.
  const double next = rho - g0 * h / (g1 - g0);
  if (!std::isfinite(next) || std::fabs(next - rho) > 1e-4 || next <= lowest || next >= highest) {
    return rho;
  }
  return next;
}

}  // namespace

// Closed forms for 2 and 1 degrees of freedom; any df other than 2 is treated as 1. For example,
// 3.84 with df 1 and 5.99 with df 2 both give about 0.05. A zero, negative or NaN value gives 1.
double chiSquareP(double value, int df) {
  if (!(value > 0)) return 1;
  return df == 2 ? std::exp(-value / 2) : std::erfc(std::sqrt(value / 2));
}

FeasibleRange feasibleRange(const SpatialRegressionData& d) {
  const SymmetricForm f = symmetricForm(d);
  return {rangeEnd(f, -1), rangeEnd(f, 1)};
}

double logDeterminant(const SpatialRegressionData& d, double rho) {
  const SymmetricForm f = symmetricForm(d);
  const BandCholesky c(f, rho);
  return c.positiveDefinite() ? c.logDet() - logDetD(f) : -INFINITY;
}

ModelFit fitOls(const SpatialRegressionData& d) {
  checkData(d, false);
  const Ols o = ols(d.X, d.y);
  ModelFit fit;
  fit.model = SpatialModel::Ols;
  fit.n = d.n();
  fit.k = d.k();
  fit.b = o.b;
  const double sse = dot(o.e, o.e);
  fit.sigma2 = sse / (fit.n - fit.k);
  for (int a = 0; a < fit.k; ++a) {
    const auto i = static_cast<std::size_t>(a);
    fit.se.push_back(std::sqrt(o.Q[i][i] * fit.sigma2));
    fit.z.push_back(fit.b[i] / fit.se[i]);
    fit.p.push_back(twoSidedP(fit.z[i]));
  }
  // The likelihood takes SSE / n, while the reported sigma2 above divides by n - k to be unbiased.
  fit.logLik = logLikelihood(fit.n, sse / fit.n, 0);
  fit.aic = -2 * fit.logLik + 2 * fit.k;
  fit.schwarz = -2 * fit.logLik + fit.k * std::log(static_cast<double>(fit.n));
  fit.pseudoR2 = squaredCorrelation(d.y, o.fitted);
  fit.predicted = o.fitted;
  fit.residuals = o.e;
  return fit;
}

ResidualDiagnostics residualDiagnostics(const SpatialRegressionData& d, const ModelFit& fit) {
  checkData(d);
  const SymmetricForm f = symmetricForm(d);
  const std::size_t n = static_cast<std::size_t>(d.n()), k = static_cast<std::size_t>(d.k());
  const double N = static_cast<double>(n), K = static_cast<double>(k);
  const Ols o = ols(d.X, d.y);
  const std::vector<double>& e = o.e;
  const double ee = dot(e, e), s2 = ee / N;
  const std::vector<double> we = f.times(e), wy = f.times(d.y);
  // W's sums: S0, tr(W'W) and tr(WW).
  double S0 = 0, tWtW = 0, tWW = 0;
  for (int i = 0; i < f.n; ++i) {
    for (int j : f.neighbours(i)) {
      const double wij = 1 / f.d[static_cast<std::size_t>(i)];
      S0 += wij;
      tWtW += wij * wij;
      const auto& back = f.neighbours(j - 1);
      // Needs each neighbour list in ascending order. A link that is not returned adds nothing to
      // tr(WW), so these diagnostics also work on asymmetric lists.
      if (std::binary_search(back.begin(), back.end(), i + 1)) {
        tWW += wij / f.d[static_cast<std::size_t>(j - 1)];
      }
    }
  }
  // WX and W'X by columns, and the k x k products.
  Matrix wx(k), wtx(k), xc(k);
  // These matrices hold one column of X in each row, so product(a, b) yields A'B by plain dot
  // products.
  for (std::size_t j = 0; j < k; ++j) {
    xc[j] = column(d.X, j);
    wx[j] = f.times(xc[j]);
    wtx[j] = f.transposeTimes(xc[j]);
  }
  auto product = [&](const Matrix& a, const Matrix& b) {
    Matrix m = zeros(k, k);
    for (std::size_t r = 0; r < k; ++r)
      for (std::size_t c = 0; c < k; ++c) m[r][c] = dot(a[r], b[c]);
    return m;
  };
  auto trace = [&](const Matrix& a, const Matrix& b) {  // tr(a b)
    double t = 0;
    for (std::size_t r = 0; r < k; ++r)
      for (std::size_t c = 0; c < k; ++c) t += a[r][c] * b[c][r];
    return t;
  };
  auto times = [&](const Matrix& a, const Matrix& b) {
    Matrix m = zeros(k, k);
    for (std::size_t r = 0; r < k; ++r)
      for (std::size_t c = 0; c < k; ++c)
        for (std::size_t t = 0; t < k; ++t) m[r][c] += a[r][t] * b[t][c];
    return m;
  };
  const Matrix XWX = product(xc, wx);     // X'WX
  const Matrix XtWtWX = product(wx, wx);  // (WX)'(WX)
  const Matrix XWWtX = product(wtx, wtx); // (W'X)'(W'X)
  const Matrix XWWX = product(wtx, wx);   // X'WWX
  Matrix XWtX = zeros(k, k);              // X'W'X
  for (std::size_t r = 0; r < k; ++r)
    for (std::size_t c = 0; c < k; ++c) XWtX[r][c] = XWX[c][r];
  const Matrix& Q = o.Q;
  // With M = I - X Q X', the traces over M W expand into the k x k products above, and no n x n
  // matrix is built. tr(W) is left out because it is 0 when no region is its own neighbour.
  const double trMW = -trace(Q, XWX);
  const double trMWMWt = tWtW - trace(Q, XtWtWX) - trace(Q, XWWtX) +
                         trace(times(Q, XWX), times(Q, XWtX));
  const double trMWMW = tWW - 2 * trace(Q, XWWX) + trace(times(Q, XWX), times(Q, XWX));
  ResidualDiagnostics r;
  // N / S0 is 1 for row-standardised weights without islands; with one island among 10 regions S0
  // is 9 and the factor 10 / 9. The mean and variance below are those of regression residuals
  // under normal errors, not of raw data.
  r.I = N / S0 * dot(e, we) / ee;
  r.EI = N / S0 * trMW / (N - K);
  r.VI = (N / S0) * (N / S0) * (trMWMWt + trMWMW + trMW * trMW) / ((N - K) * (N - K + 2)) -
         r.EI * r.EI;
  r.zI = (r.I - r.EI) / std::sqrt(r.VI);
  r.pI = twoSidedP(r.zI);

  const double T = tWtW + tWW;
  const double dErr = dot(e, we) / s2, dLag = dot(e, wy) / s2;
  // (W X b)' M (W X b) = v'v - v'X Q X'v.
  const std::vector<double> v = f.times(o.fitted);
  std::vector<double> xv(k);
  for (std::size_t j = 0; j < k; ++j) xv[j] = dot(xc[j], v);
  double projected = 0;
  for (std::size_t a = 0; a < k; ++a)
    for (std::size_t c = 0; c < k; ++c) projected += xv[a] * Q[a][c] * xv[c];
  const double D = (dot(v, v) - projected) / s2 + T;
  auto test = [](double value, int df) { return ChiSquareTest{value, df, chiSquareP(value, df)}; };
  // With dErr = 3, dLag = 5, T = 10 and D = 20, lmError is 0.9, lmLag 1.25, robustLag 4 / 10 = 0.4
  // and robustError 0.25 / 5 = 0.05. The joint test is 0.4 + 0.9 = 1.3, which equals lmLag +
  // robustError as well.
  r.lmError = test(dErr * dErr / T, 1);
  r.lmLag = test(dLag * dLag / D, 1);
  r.robustLag = test((dLag - dErr) * (dLag - dErr) / (D - T), 1);
  r.robustError = test((dErr - T / D * dLag) * (dErr - T / D * dLag) / (T * (1 - T / D)), 1);
  r.sarma = test(r.robustLag.value + r.lmError.value, 2);
  (void)fit;
  return r;
}

ModelFit fitSpatialModel(const SpatialRegressionData& d, SpatialModel model) {
  checkData(d);
  // BandCholesky reads each link from one side only, so asymmetric lists would give the
  // determinant of a different matrix.
  if (!d.lists.symmetric()) {
    throw SpatialInputError("The neighbour lists are not symmetric: symmetrise them for this model.");
  }
  if (d.n() > MaxModelRegions) {
    throw SpatialInputError("More than " + std::to_string(MaxModelRegions) +
                            " regions: too many for the model's standard errors.");
  }
  const SymmetricForm f = symmetricForm(d);
  const double lnD = logDetD(f);
  const std::size_t n = static_cast<std::size_t>(d.n()), k = static_cast<std::size_t>(d.k());
  const double N = static_cast<double>(n);
  ModelFit fit;
  fit.model = model;
  fit.n = d.n();
  fit.k = d.k();
  fit.lowest = rangeEnd(f, -1);
  fit.highest = rangeEnd(f, 1);
  auto logDet = [&](double rho) {
    const BandCholesky c(f, rho);
    return c.positiveDefinite() ? c.logDet() - lnD : -INFINITY;
  };
  const ModelFit olsFit = fitOls(d);
  const std::vector<double> wy = f.times(d.y);
  Matrix wX(n, std::vector<double>(k));
  for (std::size_t j = 0; j < k; ++j) {
    const std::vector<double> c = f.times(column(d.X, j));
    for (std::size_t i = 0; i < n; ++i) wX[i][j] = c[i];
  }
  std::vector<double> e;
  Matrix information = zeros(k + 2, k + 2);
  if (model == SpatialModel::Lag) {
    // Regressing y and Wy on X once is enough: for each rho the residuals are e0 - rho eL and the
    // coefficients b0 - rho bL, so the search needs no further regressions.
    const Ols o0 = ols(d.X, d.y), oL = ols(d.X, wy);
    auto concentrated = [&](double rho) {
      double ss = 0;
      for (std::size_t i = 0; i < n; ++i) {
        const double r = o0.e[i] - rho * oL.e[i];
        ss += r * r;
      }
      return -N / 2 * std::log(ss / N) + logDet(rho);
    };
    fit.rho = maximise(concentrated, fit.lowest, fit.highest, fit.atEdge);
    // These traces stay in use for the information matrix after refine, which moves rho by no more
    // than 1e-4.
    const Traces t = traces(f, BandCholesky(f, fit.rho));
    if (!fit.atEdge) {
      fit.rho = refine(fit.rho, t, [&](double rho) {
        double q = 0, ss = 0;
        for (std::size_t i = 0; i < n; ++i) {
          const double r = o0.e[i] - rho * oL.e[i];
          q += r * oL.e[i];
          ss += r * r;
        }
        return N * q / ss;
      }, fit.lowest, fit.highest);
    }
    fit.b.resize(k);
    for (std::size_t j = 0; j < k; ++j) fit.b[j] = o0.b[j] - fit.rho * oL.b[j];
    e.resize(n);
    std::vector<double> xb(n, 0.0);
    for (std::size_t i = 0; i < n; ++i) {
      for (std::size_t j = 0; j < k; ++j) xb[i] += d.X[i][j] * fit.b[j];
      e[i] = d.y[i] - fit.rho * wy[i] - xb[i];
    }
    fit.sigma2 = dot(e, e) / N;
    // Factored anew, because refine may have changed rho since the traces were taken.
    const BandCholesky chol(f, fit.rho);
    // (I - rho W)^-1 X b = (D - rho C)^-1 D X b.
    std::vector<double> dxb(n);
    for (std::size_t i = 0; i < n; ++i) dxb[i] = f.d[i] * xb[i];
    const std::vector<double> trend = chol.solve(dxb);
    const std::vector<double> waxb = f.times(trend);
    const double s2 = fit.sigma2;
    for (std::size_t a = 0; a < k; ++a) {
      for (std::size_t c = 0; c < k; ++c) information[a][c] = dot(column(d.X, a), column(d.X, c)) / s2;
      information[a][k] = information[k][a] = dot(column(d.X, a), waxb) / s2;
    }
    information[k][k] = t.t2 + t.t3 + dot(waxb, waxb) / s2;
    information[k][k + 1] = information[k + 1][k] = t.t1 / s2;
    information[k + 1][k + 1] = N / (2 * s2 * s2);
    // The prediction is the trend (I - rho W)^-1 X b, which does not use the observed neighbours.
    // fit.residuals therefore differ from e, the errors on which sigma2 rests.
    fit.pseudoR2 = squaredCorrelation(d.y, trend);
    fit.predicted = trend;
  } else {
    // Unlike the lag model, the error model needs a full regression of y - lambda Wy on X - lambda
    // WX for each lambda tried. Wy and WX are prepared once, outside the search.
    auto filtered = [&](double lambda) {
      Matrix xs(n, std::vector<double>(k));
      std::vector<double> ys(n);
      for (std::size_t i = 0; i < n; ++i) {
        ys[i] = d.y[i] - lambda * wy[i];
        for (std::size_t j = 0; j < k; ++j) xs[i][j] = d.X[i][j] - lambda * wX[i][j];
      }
      return std::make_pair(xs, ols(xs, ys));
    };
    auto concentrated = [&](double lambda) {
      const Ols o = filtered(lambda).second;
      return -N / 2 * std::log(dot(o.e, o.e) / N) + logDet(lambda);
    };
    fit.rho = maximise(concentrated, fit.lowest, fit.highest, fit.atEdge);
    const Traces t = traces(f, BandCholesky(f, fit.rho));
    if (!fit.atEdge) {
      // At the best b for lambda the slope is that of SSE at fixed b:
      // -1/2 dSSE/dlambda = (W u)'(u - lambda W u), u = y - X b.
      fit.rho = refine(fit.rho, t, [&](double lambda) {
        const Ols o = filtered(lambda).second;
        std::vector<double> u(n);
        for (std::size_t i = 0; i < n; ++i) {
          u[i] = d.y[i];
          for (std::size_t j = 0; j < k; ++j) u[i] -= d.X[i][j] * o.b[j];
        }
        const std::vector<double> wu = f.times(u);
        double q = 0;
        for (std::size_t i = 0; i < n; ++i) q += wu[i] * (u[i] - lambda * wu[i]);
        return N * q / dot(o.e, o.e);
      }, fit.lowest, fit.highest);
    }
    // Repeated at the refined lambda, so that coefficients, residuals and filtered X all belong to
    // the value reported.
    const auto [xs, o] = filtered(fit.rho);
    fit.b = o.b;
    e = o.e;
    fit.sigma2 = dot(e, e) / N;
    const double s2 = fit.sigma2;
    for (std::size_t a = 0; a < k; ++a) {
      for (std::size_t c = 0; c < k; ++c) information[a][c] = dot(column(xs, a), column(xs, c)) / s2;
    }
    // The cells linking the coefficients with lambda keep the 0 from zeros(), as these estimates
    // are asymptotically independent in the error model.
    information[k][k] = t.t2 + t.t3;
    information[k][k + 1] = information[k + 1][k] = t.t1 / s2;
    information[k + 1][k + 1] = N / (2 * s2 * s2);
    std::vector<double> xb(n, 0.0);
    for (std::size_t i = 0; i < n; ++i) {
      for (std::size_t j = 0; j < k; ++j) xb[i] += d.X[i][j] * fit.b[j];
    }
    fit.pseudoR2 = squaredCorrelation(d.y, xb);
    fit.predicted = xb;
  }
  fit.residuals.resize(n);
  for (std::size_t i = 0; i < n; ++i) fit.residuals[i] = d.y[i] - fit.predicted[i];
  fillInference(fit, information);
  fit.logLik = logLikelihood(fit.n, fit.sigma2, logDet(fit.rho));
  // The spatial parameter counts as one more than in fitOls, and the error variance is counted in
  // neither, so the criteria of the models can be compared.
  fit.aic = -2 * fit.logLik + 2 * (fit.k + 1);
  fit.schwarz = -2 * fit.logLik + (fit.k + 1) * std::log(N);
  // Log-likelihoods of -120 here and -123 for least squares give 6 and a probability of about
  // 0.014. A difference that is not positive gives 1.
  const double lr = 2 * (fit.logLik - olsFit.logLik);
  fit.lr = {lr, 1, chiSquareP(lr, 1)};
  return fit;
}

}  // namespace kora
