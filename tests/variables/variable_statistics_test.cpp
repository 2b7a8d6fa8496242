// The descriptive statistics of one variable.
#include "variables/variable_statistics.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "variables/variable_file.h"

namespace kora::test {
namespace {

// Tests the statistics of a single variable, mostly on small sets wrapped in a table of their own
// with the variable as number 1. Results are compared with values worked out by hand, then pushed
// to the limits: a zero mean, rounding that could turn a variance negative, and values near the
// largest single. One test parses a data file from the source tree instead, to check precision on
// a larger variance.
VariableStatistics statisticsOf(std::vector<float> values) {
  VariableTable t;
  // The count has to be taken before the next line moves the values away.
  t.regionCount = static_cast<std::int16_t>(values.size());
  t.addVariable("X", std::move(values));
  return variableStatistics(t, 1);
}

TEST(VariableStatistics, PopulationVarianceAndPlainCoefficient) {
  const struct {
    const char* what;
    std::vector<float> values;
    // Expected values are floats on purpose: the results are doubles holding numbers rounded to
    // single, so 0.4f matches where the double 0.4 would not.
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
    EXPECT_DOUBLE_EQ(st.max, c.max);
    EXPECT_DOUBLE_EQ(st.min, c.min);
    EXPECT_DOUBLE_EQ(st.mean, c.mean);
    EXPECT_DOUBLE_EQ(st.variance, c.variance);
    EXPECT_DOUBLE_EQ(st.sd, c.sd);
    EXPECT_TRUE(st.cvDefined);
    EXPECT_DOUBLE_EQ(st.cv, c.cv);
  }
}

TEST(VariableStatistics, AZeroMeanHasNoCoefficientOfVariation) {
  const VariableStatistics st = statisticsOf({-3, 3, -1, 1});
  EXPECT_EQ(st.mean, 0);
  // The squares add up to 20 over 4 regions. Dividing by 3 would give 6.67.
  EXPECT_DOUBLE_EQ(st.variance, 5);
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
      // Repeats the plain single-precision formula only to prove that these inputs do push it
      // below zero; the final check fails if none does.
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

TEST(VariableStatistics, ComputedInDoubleAndRoundedToSinglePrecision) {
  // Binary mode keeps the CR separators and line ends as they are in the file.
  std::ifstream in(std::string(KORA_SOURCE_DIR) + "/data/DEMOSET.VAR", std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)),
                    std::istreambuf_iterator<char>());
  const VariableTable t = parseVariableFile(bytes, 0);
  int population = 0;
  for (int v = 1; v <= t.variableCount(); ++v) {
    if (t.names[static_cast<std::size_t>(v - 1)].starts_with("POPULATION")) {
      population = v;
    }
  }
  // Variables are numbered from 1, so 0 means that no name matched.
  ASSERT_GT(population, 0);
  // The exact variance is 4688055.56; single-precision sums gave 4688053.50.
  const VariableStatistics st = variableStatistics(t, population);
  // Singles of this size are 0.5 apart, so the expected value is 4688055.5 and an exact comparison
  // is possible.
  EXPECT_EQ(st.variance, static_cast<double>(4688055.56f));
  EXPECT_EQ(st.sd, static_cast<double>(std::sqrt(4688055.555555f)));
}

TEST(VariableStatistics, HugeValuesGiveFiniteStatistics) {
  const struct {
    const char* what;
    std::vector<float> values;
    // A double, because 1.875E39 and 6.75E76 do not fit a float.
    double variance;
  } cases[] = {
      {"1E20 and small values", {1e20f, 1, 2, 3}, 1.875e39},
      {"near the largest single", {3e38f, 3e38f, -3e38f, 3e38f}, 6.75e76},
      {"1E19 throughout", {1e19f, 1e19f, 1e19f}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const VariableStatistics st = statisticsOf(c.values);
    for (double v : {st.max, st.min, st.mean, st.variance, st.sd, st.cv}) {
      EXPECT_TRUE(std::isfinite(v)) << v;
    }
    // The tolerance is relative, so for the constant set it is 0 and the variance must be exactly
    // 0.
    EXPECT_NEAR(st.variance, c.variance, 1e-6 * c.variance);
  }
}

}  // namespace
}  // namespace kora::test
