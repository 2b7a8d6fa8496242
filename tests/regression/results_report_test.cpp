// The results report: the results screen at its columns, the residual table
// with its plot and its pages, the scatterplots and their questions.
#include "regression/results_report.h"

#include <gtest/gtest.h>

#include "regression/regression_engine.h"
#include "tests/regression/regression_fixtures.h"

namespace kora::test {
namespace {

// The row as it stands on the screen, with `text` placed at `column`.
struct Placed {
  int column;
  std::string text;
};
std::string rowOf(std::initializer_list<Placed> parts) {
  std::string row;
  for (const auto& p : parts) {
    const auto at = static_cast<std::size_t>(p.column - 1);
    if (row.size() < at) {
      row.resize(at, ' ');
    }
    row.replace(at, p.text.size(), p.text);
  }
  return row;
}

const std::string WorkedExample =
    variableFile({"X", "Y"}, {numbers({1, 2, 3, 4}), numbers({5, 8, 12, 14})});

TEST(ResultsScreen, WorkedExampleAtItsColumns) {
  RegressionRun run(WorkedExample);
  Harness& h = run.h;
  run.enterRegression();
  run.chooseVariables(2, {1});
  h.keys("Y");  // the variables are correct
  h.keys("N");  // no exclusions
  ASSERT_EQ(h.row(1).substr(0, 25), "3.1       REGRESSION OF Y") << h.screenText();
  EXPECT_EQ(h.row(4), rowOf({{1, "  Variable           Mean        Std Devn    Slope (B)"},
                             {58, "StdErr(B)   T-Test"}}));
  EXPECT_EQ(h.row(5), rowOf({{1, "Y"}, {21, "975.00E-02"}, {33, "403.11E-02"}}));
  EXPECT_EQ(h.row(6), rowOf({{1, "X"},
                             {21, "250.00E-02"},
                             {33, "129.10E-02"},
                             {45, "310.00E-02"},
                             {57, "264.58E-03"},
                             {69, "117.17E-01"}}));
  EXPECT_EQ(h.row(7), "");
  EXPECT_EQ(h.row(8), "  Regression Constant (A) =200.00E-02");
  EXPECT_EQ(h.row(9), "");
  EXPECT_EQ(h.row(10), rowOf({{1, "  Correlations"}, {21, "Y"}, {33, "X"}}));
  EXPECT_EQ(h.row(11), rowOf({{1, "X"}, {21, "992.79E-03"}, {33, "100.00E-02"}}));
  // One independent variable: two blank lines after the correlations.
  EXPECT_EQ(h.row(12), "");
  EXPECT_EQ(h.row(13), "");
  EXPECT_EQ(h.row(14), rowOf({{1, "  R-Square"},
                              {12, "985.64E-03"},
                              {24, "|   ANOVA of"},
                              {41, "DF   Sum of Sq   Mean Sq     F-Test"}}));
  EXPECT_EQ(h.row(15), rowOf({{1, "  Adj R Sq"},
                              {12, "978.46E-03"},
                              {24, "|   Regression"},
                              {41, " 1"},
                              {45, "480.50E-01"},
                              {57, "480.50E-01"},
                              {69, "137.29E+00"}}));
  EXPECT_EQ(h.row(16), rowOf({{1, "  Std Err"},
                              {12, "591.61E-03"},
                              {24, "|   Residuals:"},
                              {41, " 2"},
                              {45, "700.00E-03"},
                              {57, "350.00E-03"}}));
  EXPECT_EQ(h.row(17), "");
  EXPECT_EQ(h.row(18), rowOf({{1, "  Number of Cases = 4"},
                              {28, "Durbin-Watson Statistic =  2.90"}}));
  EXPECT_EQ(h.row(19), "");
  EXPECT_EQ(h.row(25), "Do you want to print the screen -- Y/N?");
}

}  // namespace
}  // namespace kora::test
