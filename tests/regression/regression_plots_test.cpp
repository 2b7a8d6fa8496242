/*
 * Checks the text pictures of a regression: the 41-character residual strip, the axis labels, and
 * the scatterplot of 25 rows by 80 columns with its optional fitted line. The tests compare whole
 * strings or single cells, so a shift by one column fails them. scatterplotRows() is called in two
 * ways: with plain columns and a line, or with an input, its fit and the number of an independent
 * variable. Row and column indices in the code count from 0, while the expected pictures number
 * their rows from 1.
 */
#include "regression/regression_plots.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "regression/regression_engine.h"

namespace kora {
namespace {

std::string trimmed(std::string s) {
  // For a string of blanks the search returns npos, and npos + 1 wraps to 0, so the whole string
  // is erased.
  s.erase(s.find_last_not_of(' ') + 1);
  return s;
}

std::string picture(const std::vector<std::string>& rows) {
  std::string out;
  for (std::size_t r = 0; r < rows.size(); ++r) {
    out += std::to_string(r + 1) + "|" + trimmed(rows[r]) + "\n";
  }
  return out;
}

// A fitted-line dot right of the y labels and above the x labels.
bool plotAreaHasDot(const std::vector<std::string>& rows) {
  // Stops before index 23, the row of x labels, and searches from index 9, because labels such as
  // "2.38" contain points of their own. A dot in the axis column, index 8, is not seen.
  for (std::size_t r = 0; r < 23; ++r) {
    if (rows[r].find('.', 9) != std::string::npos) {
      return true;
    }
  }
  return false;
}

// The strip has one cell for each whole z10 from -20 to 20, with 0 at column 58. Halves go to the
// even neighbour: 0.5 to 0, 1.5 to 2 and 20.5 to 20, which is still a star, while 20.6 becomes 21
// and is drawn as an X on the edge.
TEST(ResidualStrip, StarAtTheRoundedCellAndXBeyondTwoDeviations) {
  struct {
    float z10;
    int column;  // screen column of the mark, the strip starting at column 38
    char mark;
  } const cases[] = {
      {0.0f, 58, '*'},   {-21.0f, 38, 'X'},   {21.0f, 78, 'X'},       {-20.0f, 38, '*'},
      {20.0f, 78, '*'},  {5.4f, 63, '*'},     {-7.6f, 50, '*'},       {0.5f, 58, '*'},
      {1.5f, 60, '*'},   {-20.5f, 38, '*'},   {20.5f, 78, '*'},       {20.6f, 78, 'X'},
      {-1e30f, 38, 'X'}, {INFINITY, 78, 'X'}, {-19.999998f, 38, '*'},
  };
  for (const auto& c : cases) {
    const std::string strip = residualStrip(c.z10);
    ASSERT_EQ(strip.size(), 41u) << c.z10;
    std::string expected(41, ' ');
    expected[20] = '|';
    // Set after the centre bar, so a mark at column 58 replaces the bar.
    expected[static_cast<std::size_t>(c.column - 38)] = c.mark;
    EXPECT_EQ(strip, expected) << "z10 " << c.z10;
  }
}

TEST(ScatterplotLabels, NumberTextCutAfterItsDecimals) {
  // A y label is nine characters wide and reaches the axis column, where the tick covers its last
  // character. An x label is ten wide, the distance between two ticks, and ends under its own
  // tick.
  struct {
    float value;
    const char* y;
    const char* x;
  } const cases[] = {
      // Below 100: two decimals after the point.
      {2.3809524f, "     2.38", "      2.38"},
      {2.5f, "      2.5", "       2.5"},
      {-3.25f, "    -3.25", "     -3.25"},
      {0.5f, "       .5", "        .5"},
      // From 100: cut at the point (y) or before it (x).
      {150.75f, "     150.", "       150"},
      // Whole numbers and exponent forms keep their magnitude; on the y axis
      // they end at column 8, clear of the axis line.
      {20.0f, "      20 ", "        20"},
      {1234567.0f, " 1234567 ", "   1234567"},
      {12345678901.0f, "1.2E+010 ", " 1.23E+010"},
      {0.0625f, "6.2E-002 ", " 6.25E-002"},
      {0.0119f, "1.2E-002 ", " 1.19E-002"},
      {-0.0119f, " -1E-002 ", " -1.2E-002"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(scatterYLabel(c.value), c.y) << c.value;
    EXPECT_EQ(scatterXLabel(c.value), c.x) << c.value;
  }
}

TEST(Scatterplot, PointsLineAxesTicksAndLabels) {
  // y = 3x on x = 0..7: one column per tenth of x, one row per unit of y.
  const std::vector<float> x{0, 1, 2, 3, 4, 5, 6, 7};
  const std::vector<float> y{0, 3, 6, 9, 12, 15, 18, 21};
  const auto rows = scatterplotRows(y, x, FittedLine{0, 3});
  // A point lands at column 9 + 10x and row 23 - y, so (7, 21) is at column 79 of row 2. The line
  // puts a dot in every second column, and where a point shares the cell the star is the one that
  // shows.
  ASSERT_TRUE(rows);
  ASSERT_EQ(rows->size(), 25u);
  for (const auto& row : *rows) {
    EXPECT_EQ(row.size(), 80u);
  }
  EXPECT_EQ(
      picture(*rows),
      "1|\n"
      "2|                                                                              "
      "*\n"
      "3|      20+                                                                 . .\n"
      "4|        |                                                             . .\n"
      "5|Dependent                                                           *\n"
      "6|Variable|                                                       . .\n"
      "7|        |                                                   . .\n"
      "8|      15+                                                 *\n"
      "9|        |                                             . .\n"
      "10|        |                                         . .\n"
      "11|        |                                       *\n"
      "12|        |                                   . .\n"
      "13|      10+                               . .\n"
      "14|        |                             *\n"
      "15|        |                         . .\n"
      "16|        |                     . .\n"
      "17|        |                   *\n"
      "18|       5+               . .\n"
      "19|        |           . .\n"
      "20|        |         *\n"
      "21|        |     . .\n"
      "22|        | . .\n"
      "23|        "
      "*---------+---------+---------+---------+---------+---------+---------+\n"
      "24|                  1         2         3         4         5         6         "
      "7\n"
      "25|\n");
}

TEST(Scatterplot, LineBelowTheAxisAndFractionalLabels) {
  const std::vector<float> x{0, 1, 2, 3, 4, 5, 6, 7};
  const std::vector<float> y{0, 1, 2, 3, 4, 5, 6, 10};
  const auto rows = scatterplotRows(y, x, FittedLine{-0.5f, 1.2f});
  ASSERT_TRUE(rows);
  const auto& r = *rows;
  // Labels 5t / 2.1 cut to two decimals; the last is under the tick.
  EXPECT_EQ(r[17].substr(0, 9), "     2.3+");
  // The y values span 10 over 21 rows, so one unit takes 2.1 rows. The tick ten rows up stands for
  // 10 / 2.1 = 4.76, and the tick hides the 6.
  EXPECT_EQ(r[12].substr(0, 9), "     4.7+");
  EXPECT_EQ(r[7].substr(0, 9), "     7.1+");
  EXPECT_EQ(r[2].substr(0, 9), "     9.5+");
  // The line starts at height -1.05, one row below the axis.
  EXPECT_EQ(r[23][8], '.');
  // Dots of the line replace dashes of the axis. At x = 0.4 the height is (-0.5 + 0.48) * 2.1 =
  // -0.04, which rounds to the axis row.
  EXPECT_EQ(
      trimmed(r[22]),
      "        *---.-.---+---------+---------+---------+---------+---------+---------+");
  EXPECT_EQ(r[1][78], '*');  // y = 10 at x = 7, on row 2
}

TEST(Scatterplot, LineOffTheScreenIsSkipped) {
  const std::vector<float> x{1, 2, 3};
  const std::vector<float> y{1, 3, 2};
  for (const FittedLine line :
       {FittedLine{1000, 0}, FittedLine{-1000, 0}, FittedLine{0, 1e30f}}) {
    const auto rows = scatterplotRows(y, x, line);
    // The points are still drawn when the line is out of view. Its dots must be dropped rather
    // than held at the edge, where they would look like a flat line; at a slope of 1E30 the
    // heights also exceed the range of an int.
    ASSERT_TRUE(rows);
    EXPECT_FALSE(plotAreaHasDot(*rows)) << picture(*rows);
  }
}

TEST(Scatterplot, NothingToDrawWithoutARange) {
  const std::vector<float> same{2, 2, 2};
  const std::vector<float> varied{1, 2, 3};
  // Without a spread in y or in x there is no scale to divide by. Each axis is tested alone, then
  // empty input.
  EXPECT_FALSE(scatterplotRows(same, varied, FittedLine{2, 0}));
  EXPECT_FALSE(scatterplotRows(varied, same, std::nullopt));
  EXPECT_FALSE(scatterplotRows(std::vector<float>{}, std::vector<float>{}, std::nullopt));
}

TEST(Scatterplot, FittedLineOnlyWithOneIndependentVariable) {
  RegressionInput one;
  one.K = 2;
  one.Y = {5, 8, 12, 14};
  one.X = {{1, 1}, {1, 2}, {1, 3}, {1, 4}};
  // The last argument counts the independent variables from 1, matching their columns in X, where
  // column 0 is the constant.
  const auto withLine = scatterplotRows(one, computeRegression(one), 1);
  ASSERT_TRUE(withLine);
  EXPECT_TRUE(plotAreaHasDot(*withLine)) << picture(*withLine);

  RegressionInput two = one;
  two.K = 3;
  two.X = {{1, 1, 1}, {1, 2, 4}, {1, 3, 3}, {1, 4, 2}};
  const RegressionResult fit = computeRegression(two);
  ASSERT_EQ(fit.status, RegressionStatus::Fitted);
  for (int v = 1; v <= 2; ++v) {
    const auto rows = scatterplotRows(two, fit, v);
    ASSERT_TRUE(rows) << v;
    const std::string all = picture(*rows);
    // Four stars mean that the points fall in four separate cells and none is lost.
    EXPECT_EQ(std::count(all.begin(), all.end(), '*'), 4) << all;
    EXPECT_FALSE(plotAreaHasDot(*rows)) << all;
  }
  // K = 3 leaves variables 1 and 2, so asking for a third gives no picture.
  EXPECT_FALSE(scatterplotRows(two, fit, 3));
}

}  // namespace
}  // namespace kora
