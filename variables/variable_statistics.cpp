/*
 * Computes one variable's statistics in two passes, the first for the extremes and the mean, the
 * second for the deviations about that mean.
 */
#include "variables/variable_statistics.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace kora {

namespace {

// A double result as the program shows it: rounded to single precision
// where single precision can hold it.
double roundedToSingle(double v) {
  // Converting a double beyond the float range is undefined in C++, so such a value skips the
  // cast.
  if (std::fabs(v) > static_cast<double>(std::numeric_limits<float>::max())) {
    return v;
  }
  return static_cast<double>(static_cast<float>(v));
}

}  // namespace

VariableStatistics variableStatistics(const VariableTable& t, int v) {
  const std::vector<float>& values = t.values[static_cast<std::size_t>(v - 1)];
  const double n = static_cast<double>(t.regionCount);
  // Starting from the first value keeps the maximum right when all values are negative.
  double max = values.empty() ? 0.0 : values.front();
  double min = max;
  double sum = 0;
  for (float x : values) {
    max = std::max(max, static_cast<double>(x));
    min = std::min(min, static_cast<double>(x));
    sum += x;
  }
  const double mean = sum / n;
  double dev2 = 0;
  for (float x : values) {
    const double d = x - mean;
    dev2 += d * d;
  }
  const double variance = dev2 / n;
  const double sd = std::sqrt(variance);

  VariableStatistics st;
  st.max = max;
  st.min = min;
  st.sum = roundedToSingle(sum);
  st.mean = roundedToSingle(mean);
  st.variance = roundedToSingle(variance);
  st.sd = roundedToSingle(sd);
  // Tests the rounded mean, so a mean too small for single precision also counts as 0.
  st.cvDefined = st.mean != 0;
  if (st.cvDefined) {
    st.cv = roundedToSingle(sd / mean);
  }
  return st;
}

}  // namespace kora
