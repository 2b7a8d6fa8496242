#include "variables/variable_statistics.h"

#include <cmath>

namespace kora {

VariableStatistics variableStatistics(const VariableTable& t, int v) {
  VariableStatistics st;
  const float n = static_cast<float>(t.regionCount);
  for (float x : t.values[static_cast<std::size_t>(v - 1)]) {
    if (st.max < x) {
      st.max = x;
    }
    if (st.min > x) {
      st.min = x;
    }
    st.sum += x;
    st.sumSq += x * x;
  }
  st.mean = st.sum / n;
  st.variance = (st.sumSq - st.sum * st.sum / n) / n;
  if (st.variance < 0) {
    st.variance = 0;
  }
  st.sd = std::sqrt(st.variance);
  st.cvDefined = st.mean != 0;
  if (st.cvDefined) {
    st.cv = st.sd / st.mean;
  }
  return st;
}

}  // namespace kora
