#pragma once

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "regression/regression_records.h"

namespace kora {

// The residual plot: one strip of 41 cells per observation, printed from
// column 38 (cell 0) to column 78 (cell 40), with "|" in cell 20 (column 58)
// at the zero line. One cell is a tenth of a standard deviation of the
// residuals, so z10 (see RegressionResult) gives the cell of the "*"
// directly; beyond two standard deviations an "X" stands at the end of the
// strip.
inline constexpr int ResidualStripCells = 41;
std::string residualStrip(float z10);

// The character scatterplot of the dependent variable against one
// independent variable, on the 80 x 25 text screen: plot area 70 columns by
// 21 rows with its axis corner at row 23, column 9, axis labels left of the
// y axis and on row 24.
inline constexpr int ScatterWidth = 70;
inline constexpr int ScatterHeight = 21;
inline constexpr int ScatterAxisRow = 23;
inline constexpr int ScatterAxisColumn = 9;

struct FittedLine {
  float A = 0;      // the constant
  float slope = 0;  // of the one independent variable
};

// What a plot other than the regression's adds: the two words left of the
// y axis (rows 5 and 6), dotted lines through x = 0 and y = 0 with the
// names of the four quadrants in the corners of the plot area, and a label
// per point written in its place instead of "*".
struct ScatterMarks {
  std::string yCaption1 = "Dependent";
  std::string yCaption2 = "Variable";
  bool quadrants = false;
  std::vector<std::string> pointLabels;  // empty, or one per point
};

// The 25 text rows of the plot, row r at index r - 1, each 80 characters.
// Rows 1 and 2 belong to the screen frame and are blank except where a
// point or the fitted line reaches them, so the caller draws the frame and
// then writes every cell of these rows that is not a space.
//
// The scales are computed in single precision as the program holds reals.
// Nothing is drawn (nullopt) when there are no observations or when y or x
// has one value throughout: the scale would divide by zero. Positions of the
// fitted line outside the screen are skipped.
std::optional<std::vector<std::string>> scatterplotRows(
    std::span<const float> y, std::span<const float> x,
    const std::optional<FittedLine>& line, const ScatterMarks& marks = {});

// The scatterplot of a fitted regression against independent variable
// `independent` (1..K-1); the fitted line is drawn when there is only one
// independent variable, unless `fittedLine` is false (a fit whose
// predicted values do not lie on a line of that variable).
std::optional<std::vector<std::string>> scatterplotRows(const RegressionInput& input,
                                                        const RegressionResult& result,
                                                        int independent, bool fittedLine = true);

// The axis label texts, exposed for their tests: the number text of the
// value cut after its decimals, right-aligned (9 characters on the y axis,
// 10 on the x axis).
std::string scatterYLabel(float value);
std::string scatterXLabel(float value);

}  // namespace kora
