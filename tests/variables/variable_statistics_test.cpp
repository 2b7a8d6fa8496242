// The descriptive statistics of one variable.
#include "variables/variable_statistics.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace kora::test {
namespace {

VariableStatistics statisticsOf(std::vector<float> values) {
  VariableTable t;
  t.regionCount = static_cast<std::int16_t>(values.size());
  t.addVariable("X", std::move(values));
  return variableStatistics(t, 1);
}

TEST(VariableStatistics, PopulationVarianceAndPlainCoefficient) {
  const struct {
    const char* what;
    std::vector<float> values;
    float max, min, mean, variance, sd, cv;
  } cases[] = {
      {"textbook set", {2, 4, 4, 4, 5, 5, 7, 9}, 9, 2, 5, 4, 2, 0.4f},
      {"order does not matter", {9, 7, 5, 5, 4, 4, 4, 2}, 9, 2, 5, 4, 2, 0.4f},
      {"constant", {6, 6, 6, 6, 6}, 6, 6, 6, 0, 0, 0},
      {"negative mean", {-2, -4, -4, -4, -5, -5, -7, -9}, -2, -9, -5, 4, 2, -0.4f},
      {"one region", {-3.5f}, -3.5f, -3.5f, -3.5f, 0, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const VariableStatistics st = statisticsOf(c.values);
    EXPECT_FLOAT_EQ(st.max, c.max);
    EXPECT_FLOAT_EQ(st.min, c.min);
    EXPECT_FLOAT_EQ(st.mean, c.mean);
    EXPECT_FLOAT_EQ(st.variance, c.variance);
    EXPECT_FLOAT_EQ(st.sd, c.sd);
    EXPECT_TRUE(st.cvDefined);
    EXPECT_FLOAT_EQ(st.cv, c.cv);
  }
}

TEST(VariableStatistics, AZeroMeanHasNoCoefficientOfVariation) {
  const VariableStatistics st = statisticsOf({-3, 3, -1, 1});
  EXPECT_EQ(st.mean, 0);
  EXPECT_FLOAT_EQ(st.variance, 5);
  EXPECT_FALSE(st.cvDefined);
}

TEST(VariableStatistics, RoundingNeverLeavesANegativeVariance) {
  // Single-precision sums of a repeated value with no exact binary form
  // leave sumSq - sum^2/n a little off zero, below it for some counts.
  bool sawNegative = false;
  for (float x : {0.1f, 1.1f, 3.3f, 7.7f, 123.456f}) {
    for (int n = 2; n <= 40; ++n) {
      float sum = 0;
      float sumSq = 0;
      for (int i = 0; i < n; ++i) {
        sum += x;
        sumSq += x * x;
      }
      const float nf = static_cast<float>(n);
      sawNegative = sawNegative || (sumSq - sum * sum / nf) / nf < 0;
      const VariableStatistics st =
          statisticsOf(std::vector<float>(static_cast<std::size_t>(n), x));
      EXPECT_GE(st.variance, 0) << x << " x " << n;
      EXPECT_FALSE(std::isnan(st.sd)) << x << " x " << n;
      EXPECT_LT(st.sd, 1e-2f * x) << x << " x " << n;
    }
  }
  EXPECT_TRUE(sawNegative) << "the cases no longer reach a negative variance";
}

}  // namespace
}  // namespace kora::test
