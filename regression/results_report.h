#pragma once

#include <string>
#include <vector>

#include "regression/regression_records.h"
#include "shell/session.h"

namespace kora {

// Every real of the results screen and the observed and predicted values of
// the residual table.
inline constexpr const char* NumberPicture = "###.##^^^^";

// What the results screen shows in the place of a statistic that does not
// exist for the data (a division by zero), and "sing." for the correlation
// of a variable without spread.
inline constexpr const char* UndefinedText = "undef.";
inline constexpr const char* SingularCorrelationText = "sing.";

// The report of a fitted regression (status Fitted): the results screen,
// then on request the residual table with its plot and the scatterplots,
// and again from the results screen while the user asks for it. The
// section label and the report title in the section title are the
// caller's.
void showResults(Session& s, const RegressionInput& input,
                 const RegressionResult& result);

// The steps of the report, for their tests.
void showResultsScreen(Session& s, const RegressionInput& input,
                       const RegressionResult& result);
void showResidualPlot(Session& s, const RegressionInput& input,
                      const RegressionResult& result);
// How the scatterplots are shown: titled with the report title, " ON "
// and the name of the plotted variable (the regressions) or with the
// report title alone (the gravity model); with the fitted line when there
// is one independent variable, or without it for a fit whose predicted
// values do not lie on a line of that variable.
struct ScatterplotChoices {
  bool titleNamesVariable = true;
  bool fittedLine = true;
};
void showScatterplots(Session& s, const RegressionInput& input,
                      const RegressionResult& result, const ScatterplotChoices& choices);

// Writes every cell of a plot's 25 rows (scatterplotRows) that is not a
// space over the frame drawn.
void printPlotRows(Session& s, const std::vector<std::string>& rows);

// One line of the residual table without its line end: the observation
// number (1..N), the observed and predicted values, the standardized
// residual and, from column 38, the 41 cells of the plot.
std::string residualLine(const RegressionInput& input, const RegressionResult& result,
                         int observation);

}  // namespace kora
