#pragma once

#include <vector>

#include "variables/variable_table.h"

namespace kora {

// The descriptive statistics of one variable over all regions, in single
// precision as the program computes them.
struct VariableStatistics {
  float max = -9.999999E37f;
  float min = 9.999999E37f;
  float sum = 0;
  float sumSq = 0;
  float mean = 0;
  // The population variance (divided by NR, not NR - 1). Rounding can make
  // the computed value of a nearly constant variable slightly negative; it
  // is then 0, so that the standard deviation exists.
  float variance = 0;
  float sd = 0;
  // sd / mean, a plain ratio. Undefined for a mean of 0.
  float cv = 0;
  bool cvDefined = false;
};

// The statistics of variable v (1..NV) of a table with at least one region.
VariableStatistics variableStatistics(const VariableTable& t, int v);

}  // namespace kora
