// The Moran scatterplot on the regression's plot: the dotted lines through
// zero, the quadrants' names and the region numbers in the points' places.
#include <gtest/gtest.h>

#include "regression/regression_plots.h"

namespace kora::test {
namespace {

TEST(MoranScatterplot, ZeroLinesQuadrantsAndRegionNumbers) {
  ScatterMarks marks;
  marks.yCaption1 = "Spatial";
  marks.yCaption2 = "Lag";
  marks.quadrants = true;
  marks.pointLabels = {"1", "2", "3"};
  // x from -1 to 1 over 70 columns: zero at column 9 + 35; y from -1 to 1
  // over 21 rows: zero at row 23 - 10.5, which rounds to the even 12.
  const std::vector<float> x{-1, 1, 0.5f}, y{-1, 1, -0.5f};
  const auto rows = scatterplotRows(y, x, FittedLine{0, 0.5f}, marks);
  ASSERT_TRUE(rows);
  auto at = [&](int row, int col) { return (*rows)[static_cast<std::size_t>(row - 1)][static_cast<std::size_t>(col - 1)]; };
  EXPECT_EQ(at(4, 44), ':');
  EXPECT_EQ(at(20, 44), ':');
  EXPECT_EQ(at(12, 10), ':');
  EXPECT_EQ(at(12, 60), ':');
  EXPECT_EQ((*rows)[2].substr(69, 9), "High-High");  // ends in column 78
  EXPECT_EQ((*rows)[21].substr(10, 7), "Low-Low");
  EXPECT_EQ((*rows)[4].substr(0, 7), "Spatial");
  EXPECT_EQ((*rows)[5].substr(0, 3), "Lag");
  EXPECT_EQ(at(23, 9), '1');  // (-1, -1) at the axis corner
  EXPECT_EQ(at(2, 79), '2');  // (1, 1) on the frame's row, as in the regression plot
  // (0.5, -0.5): column 9 + 52.5 (even: 62), row 23 - 5.25 (18).
  EXPECT_EQ(at(18, 62), '3');
  EXPECT_EQ(rows->size(), 25u);
}

}  // namespace
}  // namespace kora::test
