// The results report: the results screen at its columns, the residual table
// with its plot and its pages, the scatterplots and their questions.
#include "regression/results_report.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "regression/regression_engine.h"
#include "shell/screen_ops.h"
#include "tests/regression/regression_fixtures.h"

namespace kora::test {
namespace {

// The row as it stands on the screen, with `text` placed at `column`.
struct Placed {
  // Counted from 1, as on the screen.
  int column;
  std::string text;
};
std::string rowOf(std::initializer_list<Placed> parts) {
  std::string row;
  for (const auto& p : parts) {
    const auto at = static_cast<std::size_t>(p.column - 1);
    if (row.size() < at) {
      // Pads with blanks up to the start of the part. replace() throws when its position lies past
      // the end, so this has to come first.
      row.resize(at, ' ');
    }
    // Overwrites what is already there and lengthens the row as needed, so a later part wins where
    // two overlap.
    row.replace(at, p.text.size(), p.text);
  }
  return row;
}

// X is variable 1 and Y variable 2, which is why the tests choose 2 as the dependent variable and
// 1 as the independent one.
const std::string WorkedExample =
    variableFile({"X", "Y"}, {numbers({1, 2, 3, 4}), numbers({5, 8, 12, 14})});

TEST(ResultsScreen, WorkedExampleAtItsColumns) {
  RegressionRun run(WorkedExample);
  Harness& h = run.h;
  run.enterRegression();
  run.chooseVariables(2, {1});
  h.keys("Y");  // the variables are correct
  h.keys("N");  // no exclusions
  // Stops here if the dialogue did not reach the results, since the row checks below would then
  // only repeat the same failure. The screen text shows where it got to.
  ASSERT_EQ(h.row(1).substr(0, 25), "3.1       REGRESSION OF Y") << h.screenText();
  EXPECT_EQ(h.row(4),
            rowOf({{1, "  Variable           Mean        Std Devn    Slope (B)"},
                   {58, "StdErr(B)   T-Test"}}));
  // Numbers fill ten characters, with three digits before the point when positive: 9.75 is
  // 975.00E-02. The row of Y ends after the deviation, because slope, error and T belong to the
  // independent variables.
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

// Rows 8 to 23 of a residual page: the observation numbers shown.
std::vector<int> observationsOnPage(const Harness& h) {
  std::vector<int> shown;
  // Row 24 is read as well, so a line too many on a page would appear in the list.
  for (int r = 8; r <= 24; ++r) {
    const std::string row = h.row(r);
    if (!row.empty()) {
      // stoi() skips leading blanks and stops at the first character that is no digit. It throws
      // on a row that does not begin with a number, so stray text in the table fails the test.
      shown.push_back(std::stoi(row.substr(0, 4)));
    }
  }
  return shown;
}

std::vector<int> range(int first, int last) {
  std::vector<int> v;
  // Both ends are included, and the list is empty when last is below first.
  for (int i = first; i <= last; ++i) {
    v.push_back(i);
  }
  return v;
}

// Regions 1..n with X = i and Y = 3 i plus an alternating wobble.
std::string lineWithNoise(int n) {
  std::vector<std::string> x, y;
  for (int i = 1; i <= n; ++i) {
    x.push_back(std::to_string(i));
    // The wobble runs -1, 0, 2 in a cycle of three: Y starts 2, 6, 11, 11. It keeps the points off
    // a straight line, so the residuals have a spread and can be standardized.
    y.push_back(std::to_string(3 * i + (i % 3 == 0 ? 2 : i % 3 == 1 ? -1 : 0)));
  }
  return variableFile({"X", "Y"}, {x, y});
}

TEST(ResultsScreen, CorrelationTableForThreeIndependentVariables) {
  RegressionRun run(
      variableFile({"POPULATION 1991", "INCOME PER HEAD", "SCHOOLS", "AREA OF HOUSING"},
                   {numbers({10, 12, 15, 11, 20, 18, 25}), numbers({1, 3, 2, 5, 4, 7, 6}),
                    numbers({4, 1, 3, 2, 2, 6, 5}), numbers({9, 7, 8, 3, 5, 1, 2})}));
  Harness& h = run.h;
  run.enterRegression();
  // The numbers follow the order in the variable file, so the correlation rows come out as INCOME
  // PER HEAD, SCHOOLS and AREA OF HOUSING.
  run.chooseVariables(1, {2, 3, 4});
  h.keys("Y");
  h.keys("N");
  ASSERT_EQ(h.row(1).substr(0, 39), "3.1       REGRESSION OF POPULATION 1991")
      << h.screenText();
  EXPECT_EQ(h.row(5).substr(0, 20), "POPULATION 1991     ");
  EXPECT_EQ(h.row(8).substr(0, 20), "AREA OF HOUSING     ");
  EXPECT_EQ(h.row(9), "");
  EXPECT_EQ(h.row(10).substr(0, 27), "  Regression Constant (A) =");
  // Heads cut to 10 characters at 21, 33, 45 and 57.
  EXPECT_EQ(h.row(12), rowOf({{1, "  Correlations"},
                              {21, "POPULATION"},
                              {33, "INCOME PER"},
                              {45, "SCHOOLS"},
                              {57, "AREA OF HO"}}));
  // The lower triangle with the diagonal: row a has a + 1 cells, at
  // 12 b + 9, the last one 1.
  const char* names[] = {"INCOME PER HEAD", "SCHOOLS", "AREA OF HOUSING"};
  for (int a = 1; a <= 3; ++a) {
    const std::string row = h.row(12 + a);
    // The last cell starts at column 12 * (a + 1) + 9 and is ten wide. For a = 1 it covers columns
    // 33 to 42, so the row is 42 characters long.
    ASSERT_EQ(row.size(), static_cast<std::size_t>(12 * (a + 1) + 9 + 9)) << row;
    EXPECT_EQ(row.substr(0, 20),
              std::string(names[a - 1]) +
                  std::string(20 - std::string(names[a - 1]).size(), ' '));
    // Cell 1 is the correlation with the dependent variable, and cell a + 1 that of the variable
    // with itself.
    for (int b = 1; b <= a + 1; ++b) {
      const std::string cell = row.substr(static_cast<std::size_t>(12 * b + 8), 12);
      // No correlation exceeds 1, and even 1 prints as 100.00E-02, so the exponent is negative in
      // every cell.
      EXPECT_EQ(cell.substr(6, 2), "E-") << "row " << a << " cell " << b << ": " << row;
      // Twelve characters are taken: ten of number and two of gap. The last cell ends the row, so
      // nothing follows it.
      EXPECT_EQ(cell.substr(10), b <= a ? "  " : "") << row;
    }
    EXPECT_EQ(row.substr(static_cast<std::size_t>(12 * (a + 1) + 8)), "100.00E-02");
  }
  // Three independent variables: one blank line before the fit.
  EXPECT_EQ(h.row(16), "");
  EXPECT_EQ(h.row(17).substr(0, 10), "  R-Square");
  EXPECT_EQ(h.row(21).substr(0, 21), "  Number of Cases = 7");
}

TEST(ResultsScreen, UndefinedStatisticsAreNeverNumbers) {
  // A constant dependent variable: its correlations do not exist and print
  // "sing."; R2, F and DW do not exist either. (The dialogue shows its own
  // screen for such data; the results screen still never divides by zero.)
  Harness::Config bare;
  // Leaves the subsystems unwired; the test puts its own entry on the menu instead.
  bare.wire = false;
  Harness h(bare);
  RegressionInput in;
  in.K = 2;
  in.Y = {4, 4, 4, 4};
  in.X = {{1, 1}, {1, 2}, {1, 3}, {1, 5}};
  in.dependentName = "FLAT";
  in.independentNames[0] = "X";
  const RegressionResult r = computeRegression(in);
  ASSERT_EQ(r.status, RegressionStatus::Fitted);
  // The entry holds in and r by reference, so both must live until the key below has run it. It
  // has to be in place before that key is pressed.
  h.session().mainMenuEntries[3] = [&](Session& s) {
    showResultsScreen(s, in, r);
    // Keeps the results on the screen while the rows are read; without the wait the entry would
    // return at once.
    waitForAnyKey(s);
  };
  h.startAtMainMenu();
  h.keys("3");
  EXPECT_EQ(h.row(11), rowOf({{1, "X"}, {21, "sing."}, {33, "100.00E-02"}}))
      << h.screenText();
  // Index 68 is column 69, where the T-Test column starts.
  EXPECT_EQ(h.row(6).substr(68), "undef.");
  EXPECT_EQ(h.row(14).substr(0, 17), "  R-Square undef.");
  EXPECT_EQ(h.row(15).substr(0, 17), "  Adj R Sq undef.");
  EXPECT_EQ(h.row(15).substr(68), "undef.");
  EXPECT_EQ(h.row(18).substr(27), "Durbin-Watson Statistic = undef.");
}

TEST(ResultsScreen, AnExactFitShowsWhatExists) {
  RegressionRun run(
      variableFile({"X", "Y"}, {numbers({1, 2, 3, 4, 5}), numbers({3, 5, 7, 9, 11})}));
  Harness& h = run.h;
  run.enterRegression();
  run.chooseVariables(2, {1});
  h.keys("Y");
  h.keys("N");
  // The standard error is a true 0 and prints as a number. T would be 2 / 0, so it prints as text.
  EXPECT_EQ(h.row(6), rowOf({{1, "X"},
                             {21, "300.00E-02"},
                             {33, "158.11E-02"},
                             {45, "200.00E-02"},
                             {57, "  0.00E+00"},
                             {69, "undef."}}))
      << h.screenText();
  EXPECT_EQ(h.row(14).substr(11, 10), "100.00E-02");
  EXPECT_EQ(h.row(15).substr(68), "undef.");
  EXPECT_EQ(h.row(16).substr(44), "  0.00E+00    0.00E+00");
  EXPECT_EQ(h.row(18).substr(27), "Durbin-Watson Statistic = undef.");
  // N declines the printout and Y asks for the residual table.
  h.keys("N");
  h.keys("Y");
  // No spread of the residuals: no standardized residual and no mark.
  EXPECT_EQ(h.row(8), rowOf({{1, " 1  300.00E-02 300.00E-02 undef."}, {58, "|"}}));
}

// The worked example with the sign of Y turned: the slope, constant and correlation change sign,
// while deviations and standard errors do not.
TEST(ResultsScreen, NegativeValuesStayInTheirColumns) {
  RegressionRun run(
      variableFile({"X", "Y"}, {numbers({1, 2, 3, 4}), numbers({-5, -8, -12, -14})}));
  Harness& h = run.h;
  run.enterRegression();
  run.chooseVariables(2, {1});
  h.keys("Y");
  h.keys("N");
  // The sign takes one of the ten characters, so a negative number has two digits before the
  // point: -97.50E-01 where the positive value shows 975.00E-02. The columns to the right
  // therefore do not move.
  EXPECT_EQ(h.row(5), rowOf({{1, "Y"}, {21, "-97.50E-01"}, {33, "403.11E-02"}}))
      << h.screenText();
  EXPECT_EQ(h.row(6), rowOf({{1, "X"},
                             {21, "250.00E-02"},
                             {33, "129.10E-02"},
                             {45, "-31.00E-01"},
                             {57, "264.58E-03"},
                             {69, "-11.72E+00"}}));
  EXPECT_EQ(h.row(8), "  Regression Constant (A) =-20.00E-01");
  EXPECT_EQ(h.row(11), rowOf({{1, "X"}, {21, "-99.28E-02"}, {33, "100.00E-02"}}));
}

TEST(ResidualTable, StripMarksAtTheirColumns) {
  RegressionInput in;
  in.K = 2;
  in.Y = {1, 2, 3, 4};
  in.X = {{1, 1}, {1, 2}, {1, 3}, {1, 4}};
  // Filled in by hand instead of fitted, so that the marks fall on chosen cells, the two edges
  // included.
  RegressionResult r;
  r.status = RegressionStatus::Fitted;
  r.N = 4;
  r.K = 2;
  r.Yhat = {1, 2, 3, 4};
  // Ten times the value shown: -21 prints as -2.10E+00.
  r.z10 = {-21, 21, -20, 0};
  // Without this flag the line would show "undef." and no mark.
  r.defined.z10 = true;
  struct {
    int column;
    char mark;
    const char* z;
  } const cases[] = {{38, 'X', "-2.10E+00"},
                     {78, 'X', "21.00E-01"},
                     {38, '*', "-2.00E+00"},
                     {58, '*', " 0.00E+00"}};
  for (int i = 1; i <= 4; ++i) {
    const auto& c = cases[i - 1];
    // Observations count from 1 here, the arrays from 0.
    const std::string line = residualLine(in, r, i);
    ASSERT_EQ(line.size(), 78u) << line;
    EXPECT_EQ(line.substr(26, 9), c.z) << line;
    EXPECT_EQ(line[static_cast<std::size_t>(c.column - 1)], c.mark) << line;
    // Index 57 is column 58, the centre of the strip. A star there replaces the bar, which is why
    // the count below is 1 for that line and 2 for the others.
    EXPECT_EQ(line[57], c.column == 58 ? '*' : '|') << line;
    EXPECT_EQ(
        std::count_if(line.begin() + 37, line.end(), [](char ch) { return ch != ' '; }),
        c.column == 58 ? 1 : 2)
        << line;
  }
}

TEST(ResidualTable, FortyObservationsPageAsSixteenSixteenAndEight) {
  RegressionRun run(lineWithNoise(40));
  Harness& h = run.h;
  run.enterRegression();
  run.chooseVariables(2, {1});
  h.keys("Y");
  h.keys("N");
  h.keys("N");  // print
  EXPECT_EQ(h.row(25), "Do you want a plot of the (standardized) residuals -- Y/N?");
  h.keys("Y");
  ASSERT_EQ(h.row(4), "          Plot of Standardized Residuals") << h.screenText();
  EXPECT_EQ(h.row(6), "Pt#  Observed  Predicted  Stnd'ized");
  EXPECT_EQ(h.row(7),
            rowOf({{36, "-2.0"}, {46, "-1.0"}, {57, "0.0"}, {67, "1.0"}, {77, "2.0"}}));
  EXPECT_EQ(observationsOnPage(h), range(1, 16));
  EXPECT_EQ(h.row(25), "Do you want to print the screen -- Y/N?");
  // Declining the printout also turns the page. Y further down prints the page first and then
  // turns it.
  h.keys("N");
  EXPECT_EQ(observationsOnPage(h), range(17, 32));
  EXPECT_EQ(h.row(7).substr(35, 4), "-2.0");
  h.keys("Y");  // printed: the page goes to the printer
  // Looks for the line of observation 32, the last on the printed page.
  EXPECT_NE(h.printer().output.find("32  "), std::string::npos);
  EXPECT_EQ(observationsOnPage(h), range(33, 40));
  EXPECT_EQ(h.row(25), "Do you want to print the screen -- Y/N?");
  h.keys("N");
  EXPECT_EQ(h.row(25), "Do you want a scatterplot of the results -- Y/N?");
  // Declining the scatterplot ends the report without asking to see it
  // again.
  h.keys("N");
  EXPECT_EQ(h.row(1).substr(0, 3), "3.0") << h.screenText();
}

TEST(ResidualTable, ThreeDigitCountsKeepTheColumns) {
  RegressionRun run(lineWithNoise(120));
  Harness& h = run.h;
  run.enterRegression();
  run.chooseVariables(2, {1});
  h.keys("Y");
  h.keys("N");
  EXPECT_EQ(h.row(15).substr(40, 4), " 1  ") << h.screenText();
  // 120 - 2 = 118 fills three of the four characters; a wider field would push the sum of squares
  // out of its column.
  EXPECT_EQ(h.row(16).substr(40, 4), "118 ");
  EXPECT_EQ(h.row(16).substr(50, 2), "E+");  // the sum of squares in its place
  EXPECT_EQ(h.row(18).substr(0, 24), "  Number of Cases = 120 ");
  h.keys("N");
  h.keys("Y");
  // Six pages of 16 hold observations 1 to 96, so the seventh begins at 97.
  for (int page = 1; page <= 6; ++page) {
    h.keys("N");
  }
  EXPECT_EQ(observationsOnPage(h), range(97, 112));
  // Observation 100 is the fourth line of a page that starts on row 8.
  const std::string row = h.row(11);
  EXPECT_EQ(row.substr(0, 4), "100 ") << h.screenText();
  // The observed value: 3 * 100 - 1, since 100 % 3 is 1.
  EXPECT_EQ(row.substr(4, 10), "299.00E+00");
  // The bar stands at column 58 unless a residual near 0 puts its star there.
  EXPECT_TRUE(row[57] == '|' || row[57] == '*') << row;
}

TEST(Scatterplots, OnePerIndependentVariableWithItsTitle) {
  RegressionRun run(variableFile(
      {"A", "B", "C"},
      {numbers({3, 5, 4, 8, 9}), numbers({1, 2, 3, 4, 5}), numbers({2, 1, 4, 3, 5})}));
  Harness& h = run.h;
  run.enterRegression();
  run.chooseVariables(1, {2, 3});
  h.keys("Y");
  h.keys("N");
  h.keys("N");  // print
  h.keys("N");  // residuals
  EXPECT_EQ(h.row(25), "Do you want a scatterplot of the results -- Y/N?");
  h.keys("Y");
  ASSERT_EQ(h.row(1).substr(0, 30), "3.1       REGRESSION OF A ON B") << h.screenText();
  EXPECT_EQ(h.row(5).substr(0, 9), "Dependent");
  EXPECT_EQ(h.row(6).substr(0, 9), "Variable|");
  // The row begins with a star because the first observation has both the smallest A, 3, and the
  // smallest B, 1, so its point sits on the corner of the axes.
  EXPECT_EQ(h.row(23).substr(8),
            "*---------+---------+---------+---------+---------+---------+---------+");
  EXPECT_EQ(h.row(25), "Do you want to print the screen -- Y/N?");
  // Two independent variables: no fitted line.
  for (int r = 3; r <= 22; ++r) {
    // The search starts at column 10, past the y labels, which may contain points of their own.
    EXPECT_EQ(h.row(r).find('.', 9), std::string::npos) << h.screenText();
  }
  h.keys("N");
  ASSERT_EQ(h.row(1).substr(0, 30), "3.1       REGRESSION OF A ON C") << h.screenText();
  h.keys("N");
  EXPECT_EQ(h.row(25), "Do you want to see the statistical data again -- Y/N?");
  // A small letter is accepted as well.
  h.keys("y");
  // The results screen again, under the report title.
  ASSERT_EQ(h.row(1).substr(0, 26), "3.1       REGRESSION OF A ") << h.screenText();
  // The " ON C" of the last plot must be gone from the title.
  EXPECT_EQ(h.row(1).substr(26, 2), "  ");
  EXPECT_EQ(h.row(4).substr(0, 10), "  Variable");
  EXPECT_EQ(h.row(25), "Do you want to print the screen -- Y/N?");
  // Declines the printout, the residuals and the scatterplots in turn. Since no scatterplot is
  // drawn this time, the report ends without offering the data again.
  h.keys("NNN");
  EXPECT_EQ(h.row(1).substr(0, 3), "3.0") << h.screenText();
}

TEST(Scatterplots, OneIndependentVariableGetsTheDottedLine) {
  RegressionRun run(WorkedExample);
  Harness& h = run.h;
  run.enterRegression();
  run.chooseVariables(2, {1});
  h.keys("Y");
  h.keys("N");
  // N to the printout, N to the residuals and Y to the scatterplots.
  h.keys("NNY");
  ASSERT_EQ(h.row(1).substr(0, 30), "3.1       REGRESSION OF Y ON X") << h.screenText();
  // Every second column from 9 to 77 holds a dot of the line or a point.
  int dots = 0;
  for (int c = 9; c <= 77; c += 2) {
    bool found = false;
    for (int r = 1; r <= 24; ++r) {
      const char ch = h.cellChar(r, c);
      found = found || ch == '.' || ch == '*';
    }
    dots += found ? 1 : 0;
  }
  // (77 - 9) / 2 + 1 = 35 columns.
  EXPECT_EQ(dots, 35) << h.screenText();
  // The four points: x = 1 at column 9 (on the axis), x = 4 at column 79.
  EXPECT_EQ(h.cellChar(23, 9), '*');
  // Y = 14 is the largest value and lands on row 2, the top of the plot.
  EXPECT_EQ(h.cellChar(2, 79), '*');
}

}  // namespace
}  // namespace kora::test
