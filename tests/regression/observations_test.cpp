// The observations handed to the engine: regions left out by the exclusion
// rules, and the region pairs of the gravity model.
#include "regression/observations.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace kora {
namespace {

VariableTable table(std::vector<std::vector<float>> columns) {
  VariableTable t;
  t.regionCount = static_cast<std::int16_t>(columns[0].size());
  for (std::size_t v = 0; v < columns.size(); ++v) {
    t.addVariable(std::string("V").append(std::to_string(v + 1)), columns[v]);
  }
  return t;
}

ExclusionRule range(double low, double high) {
  ExclusionRule r;
  r.kind = ExclusionRule::Kind::Range;
  r.low = low;
  r.high = high;
  return r;
}

ExclusionRule single(std::vector<double> values) {
  ExclusionRule r;
  r.kind = ExclusionRule::Kind::SingleValues;
  r.values = std::move(values);
  return r;
}

TEST(AssembleObservations, RulesLeaveOutWholeRegions) {
  // V1 is the dependent; V2, V3, V4 the independents in the order 3, 2, 4.
  const VariableTable t = table({
      {24.9f, 25, 30, 40, 40.1f, 50},
      {1, 2, 3, 4, 5, 6},
      {7, 3, 2.6f, 3.0f, 9, 8},
      {0, 1, 0, 1, 99, 1},
  });
  const std::vector<int> xs{3, 2, 4};
  struct {
    const char* what;
    std::vector<ExclusionRule> rules;
    std::vector<float> kept;  // dependent values of the observations
  } const cases[] = {
      {"no rules", {}, {24.9f, 25, 30, 40, 40.1f, 50}},
      // Both ends of a range are left out; values just outside stay in.
      {"range on the dependent", {range(25, 40)}, {24.9f, 40.1f, 50}},
      // The listed whole number is compared exactly: 2.6 stays, 3 goes.
      {"single value on X1", {{}, single({3})}, {24.9f, 30, 40.1f, 50}},
      // The third independent variable removes its regions like the
      // dependent does.
      {"single values on X3", {{}, {}, {}, single({99, 0})}, {25, 40, 50}},
      {"rules on two positions", {range(50, 60), {}, range(-5, 2)}, {30, 40, 40.1f}},
      {"empty range", {range(41, 39)}, {24.9f, 25, 30, 40, 40.1f, 50}},
  };
  for (const auto& c : cases) {
    const RegressionInput in = assembleObservations(t, 1, xs, c.rules);
    EXPECT_EQ(in.Y, c.kept) << c.what;
    ASSERT_EQ(in.X.size(), in.Y.size()) << c.what;
    EXPECT_EQ(in.K, 4);
  }

  // The columns follow the order in which the variables were chosen.
  const RegressionInput in = assembleObservations(t, 1, xs, {});
  EXPECT_EQ(in.X[0], (std::array<float, MaxCoefficients>{1, 7, 1, 0, 0}));
  EXPECT_EQ(in.dependentName, "V1");
  EXPECT_EQ(in.independentNames[0], "V3");
  EXPECT_EQ(in.independentNames[2], "V4");
  EXPECT_EQ(in.independentNumbers[0], 3);
  EXPECT_EQ(in.independentNumbers[1], 2);
}

TEST(GravityObservations, PairsOfTwoRegionsInFileOrderWithBothDependentChoices) {
  // Four regions on a line at x = 0, 1, 3, 6; the interaction of (i, j) is
  // 10 i + j, the diagonal 1 as the interaction dialogue stores it. The
  // pairs of a region with itself are counted and left out.
  const std::vector<float> v{2, 3, 5, 7};
  const std::vector<float> cx{0, 1, 3, 6};
  const std::vector<float> cy{4, 4, 4, 4};
  const std::vector<float> interactions{1, 21, 1, 31, 32, 1, 41, 42, 43, 1};
  const struct {
    int i, j;
    std::size_t at;  // its place in the file
  } order[] = {{2, 1, 1}, {3, 1, 3}, {3, 2, 4}, {4, 1, 6}, {4, 2, 7}, {4, 3, 8}};

  const GravityObservations g =
      buildGravityObservations(v, cx, cy, interactions, GravityDependent::Gravity);
  const GravityObservations d =
      buildGravityObservations(v, cx, cy, interactions, GravityDependent::Distance);
  ASSERT_EQ(g.input.N(), 6);
  ASSERT_EQ(d.input.N(), 6);
  EXPECT_EQ(g.selfPairs, 4);
  EXPECT_EQ(g.skippedPairs, 0);
  for (std::size_t m = 0; m < 6; ++m) {
    const auto i = static_cast<std::size_t>(order[m].i - 1);
    const auto j = static_cast<std::size_t>(order[m].j - 1);
    const double ld = std::log(std::fabs(cx[i] - cx[j]));
    const double lg = std::log(interactions[order[m].at] / (v[i] * v[j]));
    EXPECT_NEAR(g.input.Y[m], lg, 1e-5) << m;
    EXPECT_NEAR(g.input.X[m][1], ld, 1e-5) << m;
    EXPECT_NEAR(d.input.Y[m], ld, 1e-5) << m;
    EXPECT_NEAR(d.input.X[m][1], lg, 1e-5) << m;
    EXPECT_EQ(g.input.X[m][0], 1.0f);
  }

  EXPECT_EQ(g.input.K, 2);
  EXPECT_EQ(g.input.dependentName, "Log(n) Gravity");
  EXPECT_EQ(g.input.independentNames[0], "Log(n) Distance");
  EXPECT_EQ(g.input.independentNumbers[0], 2);
  EXPECT_EQ(d.input.dependentName, "Log(n) Distance");
  EXPECT_EQ(d.input.independentNames[0], "Log(n) Gravity");
  EXPECT_EQ(d.input.independentNumbers[0], 1);
}

TEST(GravityObservations, PairsWithoutALogarithmAreSkippedAndCounted) {
  const std::vector<float> cx{0, 1, 1, 5};
  const std::vector<float> cy{0, 0, 0, 5};
  const std::vector<float> ones(10, 1.0f);
  struct {
    const char* what;
    std::vector<float> v;
    std::vector<float> interactions;
    int skipped;
  } const cases[] = {
      // Regions 2 and 3 share a centroid: only the pair (3,2).
      {"same centroid", {1, 1, 1, 1}, ones, 1},
      // A zero and a negative interaction.
      {"interactions", {1, 1, 1, 1}, {1, 0, 1, 1, 1, 1, -4, 1, 1, 1}, 3},
      // Region 4 with the value 0: its three pairs with the others.
      {"zero value", {1, 1, 1, 0}, ones, 4},
      // Negative values: every pair of regions 1 and 2 with another, (2,1)
      // too, where the product of the two values is positive.
      {"negative values", {-2, -3, 1, 1}, ones, 5},
  };
  for (const auto& c : cases) {
    const GravityObservations g =
        buildGravityObservations(c.v, cx, cy, c.interactions, GravityDependent::Gravity);
    EXPECT_EQ(g.skippedPairs, c.skipped) << c.what;
    EXPECT_EQ(g.selfPairs, 4) << c.what;
    EXPECT_EQ(g.input.N() + g.skippedPairs, 6) << c.what;
    for (float y : g.input.Y) {
      EXPECT_TRUE(std::isfinite(y)) << c.what;
    }
    for (const auto& x : g.input.X) {
      EXPECT_TRUE(std::isfinite(x[1])) << c.what;
    }
  }
}

}  // namespace
}  // namespace kora
