/*
 * Measures whether linked regions hold similar values, over the whole map and region by region.
 * Neighbour lists first become compressed weight rows with their moment sums; the two statistics
 * functions then check sizes, centre the variable and work from both. Significance comes from
 * variance formulas (global only) and from shuffling values over the regions. Shuffles run in
 * blocks on the workers, but each result has its own slot and each shuffle a stream fixed by its
 * indices, so the number of threads does not change the outcome.
 */
#include "autocorrelation/spatial_statistics.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <functional>
#include <utility>

#include "autocorrelation/permutation_stream.h"

namespace kora {

namespace {

// Runs task(i) for i = 0..count-1 on the workers (or here), in blocks
// taken from a common counter; `task` gets the job's own scratch index.
void forEachIndex(Workers* workers, int count,
                  const std::function<void(int first, int last, int job)>& task) {
  constexpr int Block = 16;
  if (workers == nullptr || workers->count() < 2 || count <= Block) {
    task(0, count, 0);
    return;
  }
  // With count 40 the jobs take 0..15, 16..31 and 32..39; a later fetch gets 48 or more and ends
  // its job.
  std::atomic<int> next{0};
  workers->run(
      [&](int job) {
        for (;;) {
          const int first = next.fetch_add(Block);
          if (first >= count) return;
          task(first, std::min(count, first + Block), job);
        }
      },
      [] {});
}

// The deviations from the mean in region order. Both sums are left undivided; the formulas that
// use them bring in n themselves.
struct Centred {
  std::vector<double> z;
  double m2 = 0;  // sum of squares
  double m4 = 0;
};

Centred centre(std::span<const double> values) {
  const std::size_t n = values.size();
  if (n < 2) {
    throw SpatialInputError("Spatial autocorrelation needs two regions or more.");
  }
  double mean = 0;
  for (double v : values) mean += v;
  mean /= static_cast<double>(n);
  Centred c;
  c.z.resize(n);
  for (std::size_t i = 0; i < n; ++i) {
    c.z[i] = values[i] - mean;
    c.m2 += c.z[i] * c.z[i];
    c.m4 += c.z[i] * c.z[i] * c.z[i] * c.z[i];
  }
  // Written as a negation so that a NaN among the values is refused too. Later steps divide by m2.
  if (!(c.m2 > 0)) {
    throw SpatialInputError("The variable has the same value in every region.");
  }
  return c;
}

void checkShape(std::span<const double> values, const WeightMatrix& w) {
  if (static_cast<int>(values.size()) != w.n) {
    throw SpatialInputError("The weights are for " + std::to_string(w.n) +
                            " regions, the variable has " +
                            std::to_string(values.size()) + ".");
  }
  if (!(w.S0 > 0)) {
    throw SpatialInputError("Every region is an island: the weights link no regions.");
  }
}

NormalTest normalTest(double value, double expectation, double variance) {
  NormalTest t;
  // The untouched result has defined = false and zeros, which keeps the square root and the
  // division below away from a zero, negative or NaN variance.
  if (!std::isfinite(variance) || !(variance > 0)) return t;
  t.defined = true;
  t.variance = variance;
  t.z = (value - expectation) / std::sqrt(variance);
  t.p = twoSidedP(t.z);
  return t;
}

// The pseudo p on the observed side of the permuted values.
double pseudoP(const std::vector<double>& permuted, double observed) {
  // Values equal to the observed one count on both sides. With 999 permuted values, 20 of them at
  // least as large and 979 at most as large, the fewer is 20 and p is 21 / 1000 = 0.021. The added
  // 1 keeps p above 0: 99 permutations cannot give less than 0.01.
  const std::size_t larger = static_cast<std::size_t>(
      std::count_if(permuted.begin(), permuted.end(),
                    [&](double v) { return v >= observed; }));
  const std::size_t smaller = static_cast<std::size_t>(
      std::count_if(permuted.begin(), permuted.end(),
                    [&](double v) { return v <= observed; }));
  const std::size_t extreme = std::min(larger, smaller);
  return static_cast<double>(extreme + 1) / static_cast<double>(permuted.size() + 1);
}

}  // namespace

// Equals 2 * (1 - Phi(|z|)), but erfc keeps its digits for large z where that subtraction would
// cancel to 0. A z of 1.96 gives about 0.05.
double twoSidedP(double z) { return std::erfc(std::fabs(z) / std::sqrt(2.0)); }

double WeightMatrix::lag(std::span<const double> v, int i) const {
  double sum = 0;
  for (int k = start[static_cast<std::size_t>(i)]; k < start[static_cast<std::size_t>(i) + 1];
       ++k) {
    sum += weight[static_cast<std::size_t>(k)] * v[static_cast<std::size_t>(column[static_cast<std::size_t>(k)])];
  }
  return sum;
}

// Copies the lists row by row, then derives S0, S1 and S2 from the copy. The lists must be in
// ascending order, since the transpose is found by binary search.
WeightMatrix weightMatrix(const NeighbourLists& lists, Standardisation kind) {
  WeightMatrix w;
  w.n = lists.count();
  w.start.push_back(0);
  for (int r = 1; r <= w.n; ++r) {
    const auto& l = lists.of(r);
    // The test for an empty list keeps an island from dividing by zero.
    const double each =
        kind == Standardisation::Row && !l.empty() ? 1.0 / static_cast<double>(l.size()) : 1.0;
    for (int j : l) {
      w.column.push_back(j - 1);
      w.weight.push_back(each);
    }
    // An island repeats the previous offset, so start has n + 1 entries and every row can be read
    // up to start[i + 1].
    w.start.push_back(static_cast<int>(w.column.size()));
  }
  // The moments: S1 over both triangles through each (i, j) and its
  // transpose, found by binary search in the sorted rows.
  std::vector<double> colSum(static_cast<std::size_t>(w.n), 0.0);
  for (int i = 0; i < w.n; ++i) {
    for (int k = w.start[static_cast<std::size_t>(i)]; k < w.start[static_cast<std::size_t>(i) + 1]; ++k) {
      const int j = w.column[static_cast<std::size_t>(k)];
      const double wij = w.weight[static_cast<std::size_t>(k)];
      w.S0 += wij;
      colSum[static_cast<std::size_t>(j)] += wij;
      // w_ji
      const auto first = w.column.begin() + w.start[static_cast<std::size_t>(j)];
      const auto last = w.column.begin() + w.start[static_cast<std::size_t>(j) + 1];
      const auto at = std::lower_bound(first, last, i);
      const double wji =
          at != last && *at == i ? w.weight[static_cast<std::size_t>(at - w.column.begin())] : 0.0;
      // Both ordered pairs (i, j) and (j, i) add (w_ij + w_ji)^2. A link
      // present both ways is met here twice, one present one way once.
      w.S1 += (wij + wji) * (wij + wji) * (wji > 0 ? 1.0 : 2.0);
    }
  }
  // Two regions linked both ways with weight 1 have added 4 twice, which halves to 4; a link one
  // way has added 2, which halves to 1.
  w.S1 *= 0.5;
  for (int i = 0; i < w.n; ++i) {
    double rowSum = 0;
    for (int k = w.start[static_cast<std::size_t>(i)]; k < w.start[static_cast<std::size_t>(i) + 1]; ++k) {
      rowSum += w.weight[static_cast<std::size_t>(k)];
    }
    const double t = rowSum + colSum[static_cast<std::size_t>(i)];
    w.S2 += t * t;
  }
  return w;
}

GlobalAutocorrelation globalAutocorrelation(std::span<const double> values,
                                            const WeightMatrix& w,
                                            const PermutationPlan& plan) {
  checkShape(values, w);
  const Centred c = centre(values);
  const double n = static_cast<double>(w.n);
  GlobalAutocorrelation g;
  g.n = w.n;
  // Shuffling leaves the sum of squares as it is, so c.m2 serves the observed order and every
  // permuted one.
  auto moranOf = [&](std::span<const double> z) {
    double cross = 0;
    for (int i = 0; i < w.n; ++i) cross += z[static_cast<std::size_t>(i)] * w.lag(z, i);
    return n / w.S0 * cross / c.m2;
  };
  g.I = moranOf(c.z);
  g.EI = -1.0 / (n - 1);
  const double S0 = w.S0, S1 = w.S1, S2 = w.S2;
  const double n2 = n * n;
  g.normalI = normalTest(g.I, g.EI,
                         (n2 * S1 - n * S2 + 3 * S0 * S0) / ((n2 - 1) * S0 * S0) - g.EI * g.EI);
  // The kurtosis of the values, about 3 for normal ones. It corrects the variances that assume
  // random placing of the given values.
  const double b2 = n * c.m4 / (c.m2 * c.m2);
  // The divisor holds n - 3, so with three regions or fewer the test stays undefined.
  if (w.n > 3) {
    const double num = n * ((n2 - 3 * n + 3) * S1 - n * S2 + 3 * S0 * S0) -
                       b2 * ((n2 - n) * S1 - 2 * n * S2 + 6 * S0 * S0);
    g.randomI =
        normalTest(g.I, g.EI, num / ((n - 1) * (n - 2) * (n - 3) * S0 * S0) - g.EI * g.EI);
  }

  // Geary's C.
  double squares = 0;
  // C compares the two ends of each link directly, so the mean cancels out of d. Similar
  // neighbours push C below 1, unlike ones above it.
  for (int i = 0; i < w.n; ++i) {
    for (int k = w.start[static_cast<std::size_t>(i)]; k < w.start[static_cast<std::size_t>(i) + 1]; ++k) {
      const double d = c.z[static_cast<std::size_t>(i)] -
                       c.z[static_cast<std::size_t>(w.column[static_cast<std::size_t>(k)])];
      squares += w.weight[static_cast<std::size_t>(k)] * d * d;
    }
  }
  g.C = (n - 1) * squares / (2 * S0 * c.m2);
  g.normalC = normalTest(g.C, 1.0, ((2 * S1 + S2) * (n - 1) - 4 * S0 * S0) /
                                       (2 * (n + 1) * S0 * S0));
  if (w.n > 3) {
    const double num = (n - 1) * S1 * (n2 - 3 * n + 3 - (n - 1) * b2) -
                       0.25 * (n - 1) * S2 * (n2 + 3 * n - 6 - (n2 - n + 2) * b2) +
                       S0 * S0 * (n2 - 3 - (n - 1) * (n - 1) * b2);
    g.randomC = normalTest(g.C, 1.0, num / (n * (n - 2) * (n - 3) * S0 * S0));
  }

  // A negative number counts as none, which leaves the pseudo p and the permuted mean at 0.
  g.permutations = std::max(0, plan.permutations);
  if (g.permutations > 0) {
    std::vector<double> permuted(static_cast<std::size_t>(g.permutations));
    forEachIndex(plan.workers, g.permutations, [&](int first, int last, int) {
      std::vector<double> z(c.z.size());
      for (int p = first; p < last; ++p) {
        // Starting again from the observed order makes permutation p depend on its own stream
        // alone, not on what this thread shuffled before.
        z = c.z;
        PermutationStream stream(plan.start, 0, static_cast<std::uint64_t>(p));
        // A Fisher-Yates shuffle from the end. The bound i + 1 lets an element stay in place,
        // without which the orders would not be equally likely. centre() has refused n below 2, so
        // size() - 1 cannot wrap.
        for (std::size_t i = z.size() - 1; i > 0; --i) {
          std::swap(z[i], z[stream.below(i + 1)]);
        }
        permuted[static_cast<std::size_t>(p)] = moranOf(z);
      }
    });
    // Summed in index order after all jobs are done, so rounding does not vary with the threads.
    double sum = 0;
    for (double v : permuted) sum += v;
    g.permutedMean = sum / static_cast<double>(permuted.size());
    g.pseudoP = pseudoP(permuted, g.I);
  }
  return g;
}

const char* clusterName(int code) {
  switch (code) {
    case HighHigh:
      return "High-High";
    case LowLow:
      return "Low-Low";
    case HighLow:
      return "High-Low";
    case LowHigh:
      return "Low-High";
    default:
      return "not significant";
  }
}

// The local values add up to S0 times the global I, so with row-standardised weights and no
// islands their mean is the global I.
LocalAutocorrelation localAutocorrelation(std::span<const double> values,
                                          const WeightMatrix& w,
                                          const PermutationPlan& plan) {
  checkShape(values, w);
  const Centred c = centre(values);
  const std::size_t n = c.z.size();
  const double sd = std::sqrt(c.m2 / static_cast<double>(n));
  LocalAutocorrelation out;
  out.z.resize(n);
  for (std::size_t i = 0; i < n; ++i) out.z[i] = c.z[i] / sd;
  out.lag.resize(n);
  out.I.resize(n);
  // Islands, and every region when no permutations are asked for, keep these starting values.
  out.p.assign(n, 1.0);
  out.cluster.assign(n, NotSignificant);
  for (std::size_t i = 0; i < n; ++i) {
    out.lag[i] = w.lag(out.z, static_cast<int>(i));
    out.I[i] = out.z[i] * out.lag[i];
  }
  const int permutations = std::max(0, plan.permutations);
  const int jobs = plan.workers != nullptr ? std::max(1, plan.workers->count()) : 1;
  // Each job's pool of the other regions' indices and its permuted values.
  std::vector<std::vector<int>> pools(static_cast<std::size_t>(jobs));
  // One buffer per job number, so jobs never write to the same one and memory is reused from
  // region to region.
  std::vector<std::vector<double>> draws(static_cast<std::size_t>(jobs));
  forEachIndex(plan.workers, static_cast<int>(n), [&](int first, int last, int job) {
    std::vector<int>& pool = pools[static_cast<std::size_t>(job)];
    std::vector<double>& permuted = draws[static_cast<std::size_t>(job)];
    permuted.resize(static_cast<std::size_t>(permutations));
    for (int i = first; i < last; ++i) {
      const int from = w.start[static_cast<std::size_t>(i)];
      const int k = w.start[static_cast<std::size_t>(i) + 1] - from;
      if (k == 0 || permutations == 0) continue;
      // Every region but i, in the same order whichever job runs i.
      pool.resize(n);
      for (std::size_t j = 0; j < n; ++j) pool[j] = static_cast<int>(j);
      // Region i goes to the last place, and drawing among the first n - 1 places can then never
      // pick it.
      std::swap(pool[static_cast<std::size_t>(i)], pool[n - 1]);
      const std::uint64_t others = n - 1;
      std::vector<std::pair<std::size_t, std::size_t>> swaps(static_cast<std::size_t>(k));
      for (int p = 0; p < permutations; ++p) {
        // Regions count from 1 here because 0 is the global statistic's stream.
        PermutationStream stream(plan.start, static_cast<std::uint64_t>(i) + 1,
                                 static_cast<std::uint64_t>(p));
        double lag = 0;
        for (int m = 0; m < k; ++m) {
          const std::size_t a = static_cast<std::size_t>(m);
          // Just the first k steps of a shuffle: with 5 regions and k = 2 the first draw is from
          // places 0..3, the second from 1..3, so no region is drawn twice. k may be at most n -
          // 1, or the bound would reach 0.
          const std::size_t b = a + stream.below(others - a);
          std::swap(pool[a], pool[b]);
          swaps[a] = {a, b};
          lag += w.weight[static_cast<std::size_t>(from + m)] *
                 out.z[static_cast<std::size_t>(pool[a])];
        }
        // Undone last swap first, as swaps may share places. The pool is then back in its starting
        // order for k steps instead of a refill of n.
        for (int m = k - 1; m >= 0; --m) {
          std::swap(pool[swaps[static_cast<std::size_t>(m)].first],
                    pool[swaps[static_cast<std::size_t>(m)].second]);
        }
        permuted[static_cast<std::size_t>(p)] = out.z[static_cast<std::size_t>(i)] * lag;
      }
      out.p[static_cast<std::size_t>(i)] = pseudoP(permuted, out.I[static_cast<std::size_t>(i)]);
    }
  });
  for (std::size_t i = 0; i < n; ++i) {
    // A p of exactly 0.05 counts as significant. Fewer than 19 permutations can mark nothing, as 1
    // / 19 is already above 0.05.
    if (permutations == 0 || out.p[i] > ClusterLevel) continue;
    const double z = out.z[i], l = out.lag[i];
    // A z or lag of exactly 0 fits none of the four cases and stays not significant, however small
    // its p.
    if (z > 0 && l > 0) out.cluster[i] = HighHigh;
    else if (z < 0 && l < 0) out.cluster[i] = LowLow;
    else if (z > 0 && l < 0) out.cluster[i] = HighLow;
    else if (z < 0 && l > 0) out.cluster[i] = LowHigh;
  }
  return out;
}

}  // namespace kora
