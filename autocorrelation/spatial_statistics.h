#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "autocorrelation/spatial_weights.h"
#include "platform/workers.h"

namespace kora {

// Row-standardised weights (each region's weights sum to 1) or binary (1
// for every neighbour). An island's row is empty either way: it takes no
// part in the spatial lag.
enum class Standardisation { Row, Binary };

// W as compressed rows, regions counted from 0: the weights of row i are
// weight[start[i] .. start[i + 1]), in the columns column[...]. S0, S1 and
// S2 are the sums of the moments of Moran's I and Geary's C.
struct WeightMatrix {
  int n = 0;
  std::vector<int> start;
  std::vector<int> column;
  std::vector<double> weight;
  double S0 = 0;  // sum of all weights
  double S1 = 0;  // 1/2 sum (w_ij + w_ji)^2
  double S2 = 0;  // sum over i of (row sum + column sum)^2

  // (W v)_i.
  double lag(std::span<const double> v, int i) const;
};

WeightMatrix weightMatrix(const NeighbourLists& lists, Standardisation kind);

// How many permutations, under which number the streams start, and the
// threads they run on (none: the calling thread).
struct PermutationPlan {
  int permutations = 999;
  std::uint64_t start = 1;
  Workers* workers = nullptr;
};

// A statistic's standard normal test: its variance, z and two-sided p.
struct NormalTest {
  bool defined = false;  // false where the variance does not exist (N below 4)
  double variance = 0;
  double z = 0;
  double p = 0;
};

struct GlobalAutocorrelation {
  int n = 0;
  double I = 0;
  double EI = 0;  // -1 / (N - 1)
  NormalTest normalI;
  NormalTest randomI;
  int permutations = 0;
  // (count of permuted I at least as extreme + 1) / (permutations + 1),
  // where "as extreme" counts on the observed value's side of the
  // permuted ones (the fewer of those at least as large and at least as
  // small).
  double pseudoP = 0;
  double permutedMean = 0;
  double C = 0;
  double EC = 1;
  NormalTest normalC;
  NormalTest randomC;
};

// Global Moran's I and Geary's C of `values` (one per region). A single
// region, a variable without spread and weights with no link at all are
// refused with SpatialInputError.
GlobalAutocorrelation globalAutocorrelation(std::span<const double> values,
                                            const WeightMatrix& w,
                                            const PermutationPlan& plan);

// Cluster codes of local Moran at the 0.05 level.
enum ClusterCode : int {
  NotSignificant = 0,
  HighHigh = 1,
  LowLow = 2,
  HighLow = 3,
  LowHigh = 4,
};
inline constexpr double ClusterLevel = 0.05;
const char* clusterName(int code);

struct LocalAutocorrelation {
  std::vector<double> z;    // the standardised variable (population spread)
  std::vector<double> lag;  // its spatial lag W z
  std::vector<double> I;    // I(i) = z_i * (W z)_i
  // Pseudo p from conditional permutations (region i's value held, its
  // neighbours drawn from the other N - 1), on the observed side as for
  // the global pseudo p; 1 for an island.
  std::vector<double> p;
  std::vector<int> cluster;
};

LocalAutocorrelation localAutocorrelation(std::span<const double> values,
                                          const WeightMatrix& w,
                                          const PermutationPlan& plan);

// The two-sided p of a standard normal z.
double twoSidedP(double z);

}  // namespace kora
