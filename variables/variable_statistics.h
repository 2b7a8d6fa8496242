#pragma once

#include <vector>

#include "variables/variable_table.h"

namespace kora {

// The descriptive statistics of one variable over all regions. They are
// computed in double precision (the squared deviations summed about the
// mean) and each is then rounded to single precision, the precision of the
// values themselves; one beyond the single-precision range (a variance of
// values near 1E20) keeps its double value. So every statistic is a finite
// number.
struct VariableStatistics {
  double max = 0;
  double min = 0;
  double sum = 0;
  double mean = 0;
  // The population variance (divided by NR, not NR - 1); never negative.
  double variance = 0;
  double sd = 0;
  // sd / mean, a plain ratio. Undefined for a mean of 0.
  double cv = 0;
  bool cvDefined = false;
};

// The statistics of variable v (1..NV) of a table with at least one region.
VariableStatistics variableStatistics(const VariableTable& t, int v);

}  // namespace kora
