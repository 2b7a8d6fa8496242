/*
 * Checks the regression engine against data small enough to work out by hand, from a fit with
 * known statistics to inputs that must be refused. Tests pass a RegressionInput, mostly built by
 * observations(), to computeRegression() and look at the status before they read statistics, since
 * a refused or singular input carries no fit. The matrix inversion underneath is also called
 * directly on small matrices. roundsTo() compares a result with a printed decimal, and
 * expectNoUndefinedNumbers() checks that statistics flagged as undefined hold 0. The tests share
 * no state, so they can run in any order.
 */
#include "regression/regression_engine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <initializer_list>
#include <string>
#include <vector>

namespace kora {
namespace {

// Observations from columns of values: y and one list per independent
// variable.
RegressionInput observations(std::vector<float> y,
                             std::initializer_list<std::vector<float>> xs) {
  RegressionInput in;
  // K counts the coefficients, the constant term included: one list of x values gives K = 2.
  in.K = static_cast<int>(xs.size()) + 1;
  in.Y = std::move(y);
  in.X.resize(in.Y.size());
  for (std::size_t i = 0; i < in.Y.size(); ++i) {
    // Column 0 is the constant term, so B[0] is the intercept and the first x list becomes column
    // 1. The engine takes the 1 from the data and refuses an input that lacks it, as the "no
    // constant column" case shows.
    in.X[i][0] = 1.0f;
    std::size_t c = 1;
    for (const auto& column : xs) {
      // at() throws when a column is shorter than Y, so a slip in a test's data fails the test
      // instead of reading past the end. Extra values in a longer column are ignored.
      in.X[i][c++] = column.at(i);
    }
  }
  return in;
}

// True when value, rounded to as many decimals as `given` shows, is `given`.
bool roundsTo(double value, const std::string& given) {
  // Trailing zeros count as decimals: "2.90" has two and is held to 0.005, while "2.9" would be
  // held to 0.05. The text must be a plain decimal, because an exponent's characters would be
  // counted as decimals too.
  const auto point = given.find('.');
  const int decimals =
      point == std::string::npos ? 0 : static_cast<int>(given.size() - point - 1);
  // Half a unit in the last given place, the limit itself included. For "11.717" that is 0.0005,
  // and 3.1 / 0.264575 = 11.71689 passes.
  return std::fabs(value - std::strtod(given.c_str(), nullptr)) <=
         0.5 * std::pow(10.0, -decimals);
}

// By hand: the x values spread by 30 - 10 * 10 / 4 = 5 and the products by 113 - 10 * 39 / 4 =
// 15.5, so the slope is 15.5 / 5 = 3.1 and the constant 9.75 - 3.1 * 2.5 = 2. The residuals -0.1,
// -0.2, 0.7 and -0.4 give SSE = 0.01 + 0.04 + 0.49 + 0.16 = 0.70.
TEST(RegressionEngine, WorkedExampleGivesTheListedValues) {
  const RegressionInput in = observations({5, 8, 12, 14}, {{1, 2, 3, 4}});
  const RegressionResult r = computeRegression(in);
  ASSERT_EQ(r.status, RegressionStatus::Fitted);
  EXPECT_FALSE(r.exactFit);
  EXPECT_FALSE(r.constantDependent);

  // The labels count from 1 and the arrays from 0. z10 holds ten times the standardized residual,
  // hence the division by 10. The divisor behind it is sqrt(SSE / (N - 1)) = 0.48305, not SEE:
  // -0.1 / 0.48305 = -0.2070.
  struct {
    const char* name;
    float actual;
    const char* given;
  } const cases[] = {
      {"B(1)", r.B[0], "2.0"},
      {"B(2)", r.B[1], "3.1"},
      {"res(1)", r.res[0], "-0.1"},
      {"res(2)", r.res[1], "-0.2"},
      {"res(3)", r.res[2], "0.7"},
      {"res(4)", r.res[3], "-0.4"},
      {"SSE", r.SSE, "0.70"},
      {"R2", r.R2, "0.98564"},
      {"AdjR2", r.AdjR2, "0.97846"},
      {"MSE", r.MSE, "0.35"},
      {"SEE", r.SEE, "0.59161"},
      {"SE(1)", r.SE[0], "0.72457"},
      {"SE(2)", r.SE[1], "0.26458"},
      {"T(1)", r.T[0], "2.7603"},
      {"T(2)", r.T[1], "11.717"},
      {"DW", r.DW, "2.90"},
      {"SSreg", r.SSreg, "48.05"},
      {"F", r.F, "137.29"},
      {"sd(1)", r.sd[0], "4.0311"},
      {"sd(2)", r.sd[1], "1.2910"},
      {"C(2,1)", r.C[1][0], "0.99279"},
      {"z(1)", r.z10[0] / 10, "-0.2070"},
      {"z(2)", r.z10[1] / 10, "-0.4140"},
      {"z(3)", r.z10[2] / 10, "1.4491"},
      {"z(4)", r.z10[3] / 10, "-0.8281"},
  };
  for (const auto& c : cases) {
    EXPECT_TRUE(roundsTo(c.actual, c.given))
        << c.name << " = " << c.actual << ", listed " << c.given;
  }

  // The values that are exact rationals come out as the nearest single
  // precision number, give or take a unit in the last place.
  EXPECT_FLOAT_EQ(r.B[0], 2.0f);
  EXPECT_FLOAT_EQ(r.B[1], 3.1f);
  EXPECT_FLOAT_EQ(r.SSE, 0.7f);
  // The residuals step by -0.1, 0.9 and -1.1, whose squares add up to 2.03, and 2.03 / 0.7 = 2.9.
  EXPECT_FLOAT_EQ(r.DW, 2.9f);
  EXPECT_FLOAT_EQ(r.SSreg, 48.05f);
  EXPECT_FLOAT_EQ(r.F, static_cast<float>(48.05 / 0.35));
  // In sum, sumSq, mean and sd, index 0 is Y and index 1 the first x, whereas index 0 of B, SE and
  // T is the constant term. sumSq is the raw sum, not taken about the mean: 25 + 64 + 144 + 196 =
  // 429.
  EXPECT_FLOAT_EQ(r.sum[0], 39.0f);
  EXPECT_FLOAT_EQ(r.sumSq[0], 429.0f);
  EXPECT_FLOAT_EQ(r.sumSq[1], 30.0f);
  EXPECT_FLOAT_EQ(r.mean[0], 9.75f);
  EXPECT_EQ(r.DFreg, 1);
  // N - K = 4 - 2.
  EXPECT_EQ(r.DFres, 2);
  EXPECT_FLOAT_EQ(r.MSres, 0.35f);
  EXPECT_FLOAT_EQ(r.MSreg, 48.05f);
  // With one independent variable AdjR2 = R2 - (1 - R2) / (N - 2).
  EXPECT_FLOAT_EQ(r.AdjR2, r.R2 - (1 - r.R2) / 2);

  // Q is the inverse of X'X = [[4, 10], [10, 30]].
  EXPECT_FLOAT_EQ(r.Q[0][0], 1.5f);
  // The determinant is 4 * 30 - 10 * 10 = 20, so the cells are 30 / 20, -10 / 20 and 4 / 20.
  EXPECT_FLOAT_EQ(r.Q[0][1], -0.5f);
  EXPECT_FLOAT_EQ(r.Q[1][0], -0.5f);
  EXPECT_FLOAT_EQ(r.Q[1][1], 0.2f);
  EXPECT_FLOAT_EQ(r.C[0][0], 1.0f);
  EXPECT_FLOAT_EQ(r.C[1][1], 1.0f);
  // Compared without tolerance: both halves of the matrix must hold the very same number.
  EXPECT_EQ(r.C[0][1], r.C[1][0]);
  EXPECT_FLOAT_EQ(r.Yhat[2], 11.3f);

  const RegressionDefined& d = r.defined;
  EXPECT_TRUE(d.R2 && d.F && d.DW && d.z10 && d.T[0] && d.T[1]);

  // A second run over the same data starts from nothing and agrees exactly.
  const RegressionResult again = computeRegression(in);
  EXPECT_EQ(again.B, r.B);
  EXPECT_EQ(again.z10, r.z10);
  EXPECT_EQ(again.F, r.F);
}

TEST(RegressionEngine, SeveralIndependentVariablesKeepTheirColumns) {
  // y = 1 + 2*x1 - 3*x2 + 0.5*x3 + e, e small and not collinear.
  const std::vector<float> x1{1, 2, 3, 4, 5, 6, 7, 8};
  const std::vector<float> x2{2, 1, 4, 3, 6, 5, 8, 9};
  const std::vector<float> x3{5, 3, 1, 2, 8, 7, 4, 6};
  const std::vector<float> e{0.1f, -0.2f, 0.05f, 0.15f, -0.1f, 0.0f, -0.05f, 0.1f};
  std::vector<float> y(8);
  for (std::size_t i = 0; i < y.size(); ++i) {
    y[i] = 1 + 2 * x1[i] - 3 * x2[i] + 0.5f * x3[i] + e[i];
  }
  const RegressionResult r = computeRegression(observations(y, {x1, x2, x3}));
  ASSERT_EQ(r.status, RegressionStatus::Fitted);
  // The noise e shifts the estimates, so they are compared within a margin. The true slopes lie at
  // least 1.5 apart, so a mix-up of columns cannot pass a margin of 0.1.
  EXPECT_NEAR(r.B[0], 1.0, 0.5);
  EXPECT_NEAR(r.B[1], 2.0, 0.1);
  EXPECT_NEAR(r.B[2], -3.0, 0.1);
  EXPECT_NEAR(r.B[3], 0.5, 0.1);
  EXPECT_EQ(r.DFreg, 3);
  EXPECT_EQ(r.DFres, 4);
  // Index 3 is x3, since Y takes index 0: 36 / 8 = 4.5.
  EXPECT_FLOAT_EQ(r.mean[3], 4.5f);
  // Residuals of a fit with a constant term sum to zero and are orthogonal
  // to every column.
  double sumRes = 0, sumResX2 = 0;
  for (std::size_t i = 0; i < y.size(); ++i) {
    sumRes += r.res[i];
    sumResX2 += r.res[i] * x2[i];
    EXPECT_FLOAT_EQ(r.res[i] + r.Yhat[i], y[i]);
  }
  EXPECT_NEAR(sumRes, 0.0, 1e-5);
  EXPECT_NEAR(sumResX2, 0.0, 1e-4);
  // The explained and residual parts add up to the total spread of Y about its mean, worked out
  // here as sumSq - sum * sum / N.
  EXPECT_NEAR(r.SSreg + r.SSE, r.sumSq[0] - r.sum[0] * r.sum[0] / 8, 1e-2);
  for (int a = 0; a < 4; ++a) {
    EXPECT_FLOAT_EQ(r.C[a][a], 1.0f);
    for (int b = 0; b < 4; ++b) {
      EXPECT_EQ(r.C[a][b], r.C[b][a]);
      // No tolerance here either: rounding must not carry a correlation past 1.
      EXPECT_LE(std::fabs(r.C[a][b]), 1.0f);
    }
  }
}

TEST(RegressionEngine, CollinearVariablesAreSingular) {
  const std::vector<float> a{0.1f, 0.37f, 1.9f, 2.2f, 5.3f, 4.4f};
  const std::vector<float> b{3.3f, 0.7f, 2.9f, 1.2f, 0.4f, 6.1f};
  const std::vector<float> d{1.0f, 2.0f, 0.5f, 0.25f, 3.0f, 1.5f};
  const std::vector<float> y{1.5f, 2.5f, 2.0f, 4.0f, 3.5f, 7.0f};
  // Seven times the constant column, so X'X has no inverse although the values look like an
  // ordinary variable.
  const std::vector<float> seven(6, 7.0f);
  const std::vector<float> tenth(100, 0.1f);
  std::vector<float> ramp(100), yy(100);
  for (std::size_t i = 0; i < 100; ++i) {
    ramp[i] = static_cast<float>(i) * 0.37f;
    yy[i] = static_cast<float>(i % 7);
  }
  struct {
    const char* name;
    RegressionInput in;
  } const cases[] = {
      {"two identical variables", observations(y, {a, a})},
      {"identical variables 1 and 4 of 4", observations(y, {a, b, d, a})},
      {"a whole-number constant", observations(y, {a, seven})},
      {"a constant alone", observations(y, {seven})},
      // Rounding leaves this pivot a little off zero; the constant is still
      // collinear with the constant column.
      {"a fractional constant, 100 observations", observations(yy, {tenth})},
      {"a fractional constant beside a variable", observations(yy, {ramp, tenth})},
  };
  for (const auto& c : cases) {
    const RegressionResult r = computeRegression(c.in);
    EXPECT_EQ(r.status, RegressionStatus::Singular) << c.name;
    // A singular input must not leave a partly filled result behind.
    EXPECT_TRUE(r.Yhat.empty()) << c.name;
  }
}

TEST(RegressionEngine, GaussJordanInvertsWithoutRowExchanges) {
  CoefficientMatrix p{};
  // The braces fill the first cells of a row and leave the rest 0; the order 2 passed below limits
  // the work to the top left corner. The determinant is 4 * 6 - 7 * 2 = 10, so the inverse is [[6,
  // -7], [-2, 4]] / 10.
  p[0] = {4, 7};
  p[1] = {2, 6};
  const auto q = invertGaussJordan(p, 2);
  ASSERT_TRUE(q);
  EXPECT_DOUBLE_EQ((*q)[0][0], 0.6);
  EXPECT_DOUBLE_EQ((*q)[0][1], -0.7);
  EXPECT_DOUBLE_EQ((*q)[1][0], -0.2);
  EXPECT_DOUBLE_EQ((*q)[1][1], 0.4);

  // Invertible, but its first pivot is zero and rows are never exchanged.
  CoefficientMatrix swap{};
  swap[0] = {0, 1};
  swap[1] = {1, 0};
  EXPECT_FALSE(invertGaussJordan(swap, 2));

  // A 5 x 5 matrix times its inverse is the identity.
  CoefficientMatrix h{};
  for (int i = 0; i < 5; ++i) {
    for (int j = 0; j < 5; ++j) {
      // Adding 1 on the diagonal to this positive definite matrix keeps every eigenvalue above 1.
      // No pivot then comes near zero, so the inversion works without row exchanges and the
      // product can be held to 1e-13.
      h[i][j] = 1.0 / (i + j + 1) + (i == j ? 1.0 : 0.0);
    }
  }
  const auto hi = invertGaussJordan(h, 5);
  ASSERT_TRUE(hi);
  for (int i = 0; i < 5; ++i) {
    for (int j = 0; j < 5; ++j) {
      double s = 0;
      for (int c = 0; c < 5; ++c) {
        s += h[i][c] * (*hi)[c][j];
      }
      EXPECT_NEAR(s, i == j ? 1.0 : 0.0, 1e-13) << i << "," << j;
    }
  }
}

// Every defined statistic of a fitted result is a finite number; an
// undefined one is 0.
void expectNoUndefinedNumbers(const RegressionResult& r) {
  const RegressionDefined& d = r.defined;
  // R2 and AdjR2 share one flag, whereas T has a flag for each coefficient and z10 one for the
  // whole list.
  if (!d.R2) {
    EXPECT_EQ(r.R2, 0.0f);
    EXPECT_EQ(r.AdjR2, 0.0f);
  }
  if (!d.F) {
    EXPECT_EQ(r.F, 0.0f);
  }
  if (!d.DW) {
    EXPECT_EQ(r.DW, 0.0f);
  }
  for (int a = 0; a < r.K; ++a) {
    if (!d.T[a]) {
      EXPECT_EQ(r.T[a], 0.0f);
    }
  }
  for (float z : r.z10) {
    EXPECT_TRUE(d.z10 || z == 0.0f);
  }
}

TEST(RegressionEngine, AsManyObservationsAsCoefficientsFitExactly) {
  struct {
    const char* name;
    RegressionInput in;
  } const cases[] = {
      {"two points", observations({3, 7}, {{1, 2}})},
      {"three points, fractional",
       observations({0.3f, 1.7f, -2.9f}, {{0.1f, 0.7f, 0.3f}, {5.5f, 1.25f, 2.2f}})},
      {"five points, four variables",
       observations(
           {1, 2, 4, 8, 16},
           {{1, 0, 0, 0, 1}, {0, 1, 0, 0, 1}, {0, 0, 1, 0, 2}, {0, 0, 0, 1, 3}})},
  };
  for (const auto& c : cases) {
    const RegressionResult r = computeRegression(c.in);
    ASSERT_EQ(r.status, RegressionStatus::Fitted) << c.name;
    EXPECT_TRUE(r.exactFit) << c.name;
    // N - K is 0 in these cases, yet 1 is expected, which keeps SSE / DFres at 0 / 1 instead of 0
    // / 0.
    EXPECT_EQ(r.DFres, 1) << c.name;
    // Exact comparisons from here on: an exact fit reports true zeros and the observed Y itself,
    // not the rounding noise that the fractional case would otherwise leave.
    EXPECT_EQ(r.SSE, 0.0f) << c.name;
    EXPECT_EQ(r.MSE, 0.0f) << c.name;
    EXPECT_EQ(r.MSres, 0.0f) << c.name;
    EXPECT_EQ(r.R2, 1.0f) << c.name;
    EXPECT_EQ(r.AdjR2, 1.0f) << c.name;
    EXPECT_TRUE(r.defined.R2) << c.name;
    // These statistics divide by the spread of the residuals, which is 0 here. R2 divides by the
    // spread of Y and stays defined.
    EXPECT_FALSE(r.defined.F || r.defined.DW || r.defined.z10 || r.defined.T[0])
        << c.name;
    for (int i = 0; i < r.N; ++i) {
      EXPECT_EQ(r.res[i], 0.0f) << c.name;
      EXPECT_EQ(r.Yhat[i], c.in.Y[i]) << c.name;
    }
    expectNoUndefinedNumbers(r);
  }
  // Uses the first case by its index, so "two points" must stay at the top of the table. The line
  // through (1, 3) and (2, 7) has slope 4 and constant -1, and SSreg is 2 * 2 + 2 * 2 = 8 about
  // the mean 5.
  const RegressionResult line = computeRegression(cases[0].in);
  EXPECT_FLOAT_EQ(line.B[0], -1.0f);
  EXPECT_FLOAT_EQ(line.B[1], 4.0f);
  EXPECT_FLOAT_EQ(line.SSreg, 8.0f);
  EXPECT_FLOAT_EQ(line.MSreg, 8.0f);
}

TEST(RegressionEngine, PerfectLineIsAnExactFit) {
  // y = 2.5 x - 4 on values that are exact in binary; the inverse of X'X is
  // not, so the computed residuals are rounding noise.
  const RegressionResult r =
      computeRegression(observations({-1.5f, 1, 6, 8.5f, 21}, {{1, 2, 4, 5, 10}}));
  ASSERT_EQ(r.status, RegressionStatus::Fitted);
  EXPECT_TRUE(r.exactFit);
  // Keeps this apart from a constant Y, which is an exact fit as well but has no R2.
  EXPECT_FALSE(r.constantDependent);
  EXPECT_FLOAT_EQ(r.B[0], -4.0f);
  EXPECT_FLOAT_EQ(r.B[1], 2.5f);
  EXPECT_EQ(r.R2, 1.0f);
  EXPECT_EQ(r.SEE, 0.0f);
  EXPECT_EQ(r.SE[1], 0.0f);
  // With no residual left, the regression explains the whole spread of Y.
  EXPECT_FLOAT_EQ(r.SSreg, r.sumSq[0] - r.sum[0] * r.sum[0] / 5);
  EXPECT_FALSE(r.defined.F || r.defined.DW || r.defined.z10 || r.defined.T[1]);
  expectNoUndefinedNumbers(r);
}

// The step between neighbouring single precision numbers is 1 near 16000000 and 0.0625 near 1E6,
// so Y moves by one step. In the first case SSreg = 1.5 * 1.5 / 17.5 = 0.1286 out of a total of
// 1.5, hence R2 = 0.0857. An exact-fit test scaled to the size of Y would wrongly take these
// residuals for noise.
TEST(RegressionEngine, ASmallSpreadOnALargeMeanIsNoExactFit) {
  // Values exact in single precision whose residuals are tiny beside the
  // terms of the fit but not beside the spread of Y about its mean.
  struct {
    const char* name;
    RegressionInput in;
    std::vector<std::pair<const char*, std::string>> shown;  // statistic, given
  } const cases[] = {
      {"16000000 and 16000001 alternating",
       observations({16000000, 16000001, 16000000, 16000001, 16000000, 16000001},
                    {{1, 2, 3, 4, 5, 6}}),
       {{"R2", "0.0857"},
        {"SSE", "1.3714"},
        {"SE(B)", "0.1400"},
        {"T", "0.612"},
        {"F", "0.375"},
        {"DW", "3.55"}}},
      {"1E6 and sixteenths",
       observations({1e6f, 1e6f + 0.0625f, 1e6f, 1e6f + 0.0625f}, {{1, 2, 3, 4}}),
       {{"R2", "0.2"}}},
  };
  for (const auto& c : cases) {
    const RegressionResult r = computeRegression(c.in);
    ASSERT_EQ(r.status, RegressionStatus::Fitted) << c.name;
    EXPECT_FALSE(r.exactFit) << c.name;
    EXPECT_TRUE(r.defined.R2 && r.defined.F && r.defined.DW && r.defined.T[1]) << c.name;
    for (const auto& [statistic, given] : c.shown) {
      // As a std::string, the name is compared by content and not by pointer. SE(B) and T mean the
      // slope at index 1. A name not listed falls through to DW, so a new statistic needs its own
      // branch.
      const std::string which = statistic;
      const float actual = which == "R2"      ? r.R2
                           : which == "SSE"   ? r.SSE
                           : which == "SE(B)" ? r.SE[1]
                           : which == "T"     ? r.T[1]
                           : which == "F"     ? r.F
                                              : r.DW;
      EXPECT_TRUE(roundsTo(actual, given))
          << c.name << ": " << statistic << " " << actual;
    }
    expectNoUndefinedNumbers(r);
  }
}

// 1E20 squared is 1E40, while single precision ends near 3.4E38.
TEST(RegressionEngine, SquaresBeyondSinglePrecisionRefuseNoFit) {
  // No statistic shown needs a sum of squares, so values whose squares
  // exceed single precision are still fitted.
  struct {
    const char* name;
    RegressionInput in;
  } const cases[] = {
      {"Y near 1E20",
       observations({1e20f, 1.01e20f, 1.021e20f, 1.03e20f}, {{1, 2, 3, 4}})},
      {"X near 1E30", observations({1, 2, 3}, {{1e30f, -2e30f, 3e30f}})},
  };
  for (const auto& c : cases) {
    const RegressionResult r = computeRegression(c.in);
    ASSERT_EQ(r.status, RegressionStatus::Fitted) << c.name;
    EXPECT_FALSE(r.exactFit) << c.name;
    EXPECT_GT(r.R2, 0.0f) << c.name;
    EXPECT_LT(r.R2, 1.0f) << c.name;
    expectNoUndefinedNumbers(r);
  }
  const RegressionResult y20 = computeRegression(cases[0].in);
  // The slope is 0.0505E20 / 5 = 1.01E18; the margin of 1E13 is about one part in 100000.
  EXPECT_NEAR(y20.B[1], 1.01e18, 1e13);
  EXPECT_TRUE(roundsTo(y20.R2, "0.999"));
}

TEST(RegressionEngine, ConstantDependentVariable) {
  const RegressionResult r = computeRegression(
      observations({4.2f, 4.2f, 4.2f, 4.2f}, {{1, 2, 3, 5}, {2, 1, 7, 3}}));
  ASSERT_EQ(r.status, RegressionStatus::Fitted);
  EXPECT_TRUE(r.constantDependent);
  EXPECT_TRUE(r.exactFit);
  EXPECT_EQ(r.B[0], 4.2f);
  EXPECT_EQ(r.B[1], 0.0f);
  EXPECT_EQ(r.B[2], 0.0f);
  EXPECT_EQ(r.sd[0], 0.0f);
  EXPECT_EQ(r.SSreg, 0.0f);
  EXPECT_EQ(r.MSreg, 0.0f);
  // Unlike the other exact fits, this one has no R2 either: the spread of Y is 0, so the ratio
  // would be 0 / 0.
  EXPECT_FALSE(r.defined.R2 || r.defined.F || r.defined.DW || r.defined.z10);
  // Row 0 and column 0 belong to Y. Each of their cells holds the marker, C[0][0] included, while
  // the correlations among the x variables are still worked out.
  for (int a = 0; a < 3; ++a) {
    EXPECT_EQ(r.C[a][0], UndefinedCorrelation) << a;
    EXPECT_EQ(r.C[0][a], UndefinedCorrelation) << a;
  }
  EXPECT_FLOAT_EQ(r.C[1][1], 1.0f);
  EXPECT_FLOAT_EQ(r.C[2][2], 1.0f);
  EXPECT_NE(r.C[2][1], UndefinedCorrelation);
  expectNoUndefinedNumbers(r);
}

TEST(RegressionEngine, InputsWithoutAFitAreRefused) {
  // Seven observations, so that K = 6 is refused for K itself and not for too few observations.
  // Five coefficients are still accepted, as the fit with four variables shows.
  RegressionInput kTooLarge =
      observations({1, 2, 3, 4, 5, 6, 7}, {{1, 2, 3, 4, 5, 6, 7}});
  kTooLarge.K = 6;
  RegressionInput kTooSmall = kTooLarge;
  kTooSmall.K = 1;
  RegressionInput shortX = observations({1, 2, 3}, {{1, 2, 3}});
  shortX.X.pop_back();
  RegressionInput noConstant = observations({1, 2, 3}, {{1, 2, 3}});
  noConstant.X[1][0] = 0.0f;
  // The last case below differs from this one: its values are finite, but 3E38 + 3E38 exceeds
  // single precision.
  const float inf = INFINITY;
  struct {
    const char* name;
    RegressionInput in;
    RegressionStatus status;
  } const cases[] = {
      {"no observations", observations({}, {{}}), RegressionStatus::TooFewObservations},
      {"one observation", observations({2}, {{1}}), RegressionStatus::TooFewObservations},
      {"two observations, three coefficients", observations({2, 3}, {{1, 2}, {4, 1}}),
       RegressionStatus::TooFewObservations},
      {"K of 6", kTooLarge, RegressionStatus::MalformedInput},
      {"K of 1", kTooSmall, RegressionStatus::MalformedInput},
      {"X shorter than Y", shortX, RegressionStatus::MalformedInput},
      {"no constant column", noConstant, RegressionStatus::MalformedInput},
      {"not a number", observations({1, NAN, 3}, {{1, 2, 3}}),
       RegressionStatus::OutOfRange},
      {"infinite", observations({1, 2, 3}, {{1, inf, 3}}), RegressionStatus::OutOfRange},
      {"a sum beyond single precision",
       observations({1, 2, 3e38f, 3e38f}, {{1, 2, 3, 4}}), RegressionStatus::OutOfRange},
  };
  for (const auto& c : cases) {
    const RegressionResult r = computeRegression(c.in);
    EXPECT_EQ(r.status, c.status) << c.name;
    EXPECT_TRUE(r.res.empty()) << c.name;
    // A refused input leaves the coefficients at 0, so nothing that resembles a fit can be read
    // from the result.
    EXPECT_EQ(r.B[0], 0.0f) << c.name;
  }
}

}  // namespace
}  // namespace kora
