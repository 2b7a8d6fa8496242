#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "regression/regression_records.h"
#include "variables/variable_table.h"

namespace kora {

// The most single values one exclusion rule lists.
inline constexpr int MaxExcludedValues = 10;

// Which regions a variable position of the regression leaves out: those
// whose value lies in low..high (both ends included, the real value compared
// with the whole-number bounds), or equals one of the listed whole numbers
// exactly.
struct ExclusionRule {
  enum class Kind { None, Range, SingleValues };
  Kind kind = Kind::None;
  // Whole numbers as typed, rounded; held as doubles so that any data
  // value can be a bound.
  double low = 0;
  double high = 0;
  std::vector<double> values;  // 1..MaxExcludedValues entries

  bool excludes(float value) const;
};

// One observation per region of the table that no rule excludes, in region
// order. `dependent` and `independents` are variable numbers (1..NV) of the
// table; rules[0] belongs to the dependent variable and rules[i] to
// independent variable i (missing rules exclude nothing). The names and
// numbers of the variables are filled in for the report.
RegressionInput assembleObservations(const VariableTable& table, int dependent,
                                     std::span<const int> independents,
                                     std::span<const ExclusionRule> rules);

// The gravity model's observations: one per pair of different regions
// (i, j), j < i, in the order of the interaction file. The gravity term is
// ln(Iij / (Vi * Vj)), the distance term ln(Dij). A region paired with
// itself is no observation: it has no distance from itself, and its entry
// in the interaction file (1 as the interaction dialogue stores it) is no
// flow between regions; taken with a distance term of 0 such pairs would
// pull the fitted slope towards them.
enum class GravityDependent { Gravity, Distance };

inline constexpr int GravityVariableNumber = 1;
inline constexpr int DistanceVariableNumber = 2;
inline constexpr const char* GravityLabel = "Log(n) Gravity";
inline constexpr const char* DistanceLabel = "Log(n) Distance";

struct GravityObservations {
  RegressionInput input;
  // The pairs (i, i) of the file, left out.
  int selfPairs = 0;
  // Pairs left out because one of their logarithms does not exist: an
  // interaction or a variable value that is zero or negative, or two
  // different regions at the same centroid.
  int skippedPairs = 0;
};

// `values`, `cx` and `cy` hold one entry per region (NR of them, the size
// of `values`; cx and cy hold at least as many); `interactions` holds the
// NR * (NR + 1) / 2 numbers of the interaction file in file order.
GravityObservations buildGravityObservations(std::span<const float> values,
                                             std::span<const float> cx,
                                             std::span<const float> cy,
                                             std::span<const float> interactions,
                                             GravityDependent dependent);

}  // namespace kora
