/*
 * Prints a fitted regression on the text screen: a page of statistics, a paged residual table with
 * its strip plot, and one scatterplot per independent variable. showResults drives the loop,
 * asking before each further step. The drawing functions only read the input and result records;
 * what they share is the session, whose cursor decides where the next text lands, so the order of
 * the print calls is part of the layout.
 */
#include "regression/results_report.h"

#include <cstddef>
#include <string_view>

#include "regression/regression_plots.h"
#include "shell/number_form.h"
#include "shell/picture.h"
#include "shell/print_screen.h"
#include "shell/screen_ops.h"

namespace kora {

namespace {

// The columns where the residual table's plot starts, and where the report
// would need a second line for a name: names are cut to the 20 columns
// before the first number column.
constexpr int StripColumn = 38;
constexpr std::size_t NameColumns = 20;

// Moves to `column` of the current line by writing spaces; a cursor already
// past it goes to that column of the next line first.
void tab(Session& s, int column) {
  Screen& screen = s.screen();
  // Strictly greater: a name of 20 characters leaves the cursor in column 21, and the number due
  // there must stay on the same line.
  if (screen.cursorCol() > column) {
    screen.newLine();
  }
  const int gap = column - screen.cursorCol();
  if (gap > 0) {
    print(s, std::string(static_cast<std::size_t>(gap), ' '));
  }
}

void printAtTab(Session& s, int column, std::string_view text) {
  tab(s, column);
  print(s, text);
}

std::string real(float v) { return formatPicture(NumberPicture, {v}); }

std::string realIf(bool defined, float v) { return defined ? real(v) : UndefinedText; }

std::string shownName(const std::string& name) { return name.substr(0, NameColumns); }

// A degrees-of-freedom count in "##" from column 41; a count of three or
// more digits ends at column 44 instead, so that the sums of squares keep
// their column.
void printDegreesOfFreedom(Session& s, int df) {
  if (df >= 0 && df < 100) {
    printAtTab(s, 41, formatPicture("##", {df}));
    return;
  }
  const std::string text = std::to_string(df);
  // The sum of squares starts in column 45, so a long count is placed to end in 44: 12345 starts
  // in column 40.
  const int start = 45 - static_cast<int>(text.size());
  printAtTab(s, start < 41 ? start : 41, text);
}

}  // namespace

void printPlotRows(Session& s, const std::vector<std::string>& rows) {
  for (std::size_t r = 0; r < rows.size(); ++r) {
    for (std::size_t c = 0; c < rows[r].size(); ++c) {
      if (rows[r][c] != ' ') {
        printAt(s, static_cast<int>(r) + 1, static_cast<int>(c) + 1,
                std::string_view(&rows[r][c], 1));
      }
    }
  }
}

void showResultsScreen(Session& s, const RegressionInput& in, const RegressionResult& r) {
  const int k = r.K;
  const int nx = k - 1;
  const auto at = [](int index) { return static_cast<std::size_t>(index); };
  drawScreenFrame(s);
  locate(s, 4, 1);
  print(s, "  Variable           Mean        Std Devn    Slope (B)");
  printAtTab(s, 58, "StdErr(B)   T-Test");
  printLine(s);

  print(s, shownName(in.dependentName));
  printAtTab(s, 21, real(r.mean[0]));
  printAtTab(s, 33, real(r.sd[0]));
  printLine(s);
  for (int j = 1; j <= nx; ++j) {
    print(s, shownName(in.independentNames[at(j - 1)]));
    printAtTab(s, 21, real(r.mean[at(j)]));
    printAtTab(s, 33, real(r.sd[at(j)]));
    printAtTab(s, 45, real(r.B[at(j)]));
    printAtTab(s, 57, real(r.SE[at(j)]));
    printAtTab(s, 69, realIf(r.defined.T[at(j)], r.T[at(j)]));
    printLine(s);
  }

  printLine(s);
  printLine(s, "  Regression Constant (A) =" + real(r.B[0]));

  printLine(s);
  print(s, "  Correlations");
  printAtTab(s, 21, in.dependentName.substr(0, 10));
  for (int j = 1; j <= nx; ++j) {
    // Columns are 12 apart with the dependent variable at 21, so variable 1 stands at 33 and
    // variable 4 at 69. The correlations below use the same columns, with b = 0 for the dependent
    // variable.
    printAtTab(s, 12 * j + 21, in.independentNames[at(j - 1)].substr(0, 10));
  }
  printLine(s);
  for (int a = 1; a <= nx; ++a) {
    print(s, shownName(in.independentNames[at(a - 1)]));
    for (int b = 0; b <= a; ++b) {
      // The marker 9.0 lies outside the range -1 to 1 of a correlation and is exact in a float, so
      // testing for equality is enough.
      const float c = r.C[at(a)][at(b)];
      printAtTab(s, 12 * (b + 1) + 9,
                 c == UndefinedCorrelation ? SingularCorrelationText : real(c));
    }
    printLine(s);
  }

  printLine(s);
  // Each independent variable adds two rows, one in the statistics and one in the correlations.
  // With four, the last text line already falls on row 23, so only the shorter screens for one or
  // two get this extra blank line.
  if (nx <= 2) {
    printLine(s);
  }
  print(s, "  R-Square");
  printAtTab(s, 12, realIf(r.defined.R2, r.R2));
  printAtTab(s, 24, "|   ANOVA of");
  printAtTab(s, 41, "DF   Sum of Sq   Mean Sq     F-Test");
  printLine(s);

  print(s, "  Adj R Sq");
  printAtTab(s, 12, realIf(r.defined.R2, r.AdjR2));
  printAtTab(s, 24, "|   Regression");
  printDegreesOfFreedom(s, r.DFreg);
  printAtTab(s, 45, real(r.SSreg));
  printAtTab(s, 57, real(r.MSreg));
  printAtTab(s, 69, realIf(r.defined.F, r.F));
  printLine(s);

  print(s, "  Std Err");
  printAtTab(s, 12, real(r.SEE));
  printAtTab(s, 24, "|   Residuals:");
  printDegreesOfFreedom(s, r.DFres);
  printAtTab(s, 45, real(r.SSE));
  printAtTab(s, 57, real(r.MSres));
  printLine(s);

  printLine(s);
  print(s, "  Number of Cases =" + numberForm(r.N));
  printAtTab(s, 28, "Durbin-Watson Statistic = ");
  print(s, r.defined.DW ? formatPicture("##.##", {r.DW}) : std::string(UndefinedText));
  printLine(s);
}

std::string residualLine(const RegressionInput& in, const RegressionResult& r,
                         int observation) {
  const auto i = static_cast<std::size_t>(observation - 1);
  // Three or more digits take the two spaces' place, keeping the columns.
  std::string line = observation < 100 ? formatPicture("##", {observation}) + "  "
                                       : std::to_string(observation) + " ";
  line += real(in.Y[i]) + " " + real(r.Yhat[i]) + " ";
  std::string strip(ResidualStripCells, ' ');
  strip[20] = '|';
  if (r.defined.z10) {
    // z10 counts tenths of a standard deviation: 15 is shown as 1.5 here, while the strip takes it
    // undivided.
    line += formatPicture("##.##^^^^", {r.z10[i] / 10.0f});
    strip = residualStrip(r.z10[i]);
  } else {
    // All residuals zero: there is no spread to standardize by.
    line += std::string(UndefinedText) + "   ";
  }
  // Up to observation 999 the text is 35 characters, filled to 37 so that the strip begins in
  // column 38. A longer text is not cut.
  if (line.size() < StripColumn - 1) {
    line.resize(StripColumn - 1, ' ');
  }
  return line + strip;
}

void showResidualPlot(Session& s, const RegressionInput& in, const RegressionResult& r) {
  drawScreenFrame(s);
  printAt(s, 4, 11, "Plot of Standardized Residuals");
  printAt(s, 6, 1, "Pt#  Observed  Predicted  Stnd'ized");
  s.screen().newLine();
  // The decimal point of each heading marks its cell: -2.0 has its point in column 38 (cell 0),
  // 0.0 in 58 and 2.0 in 78 (cell 40).
  printAtTab(s, 36, "-2.0");
  printAtTab(s, 46, "-1.0");
  printAtTab(s, 57, "0.0");
  printAtTab(s, 67, "1.0");
  printAtTab(s, 77, "2.0");
  printLine(s);
  for (int i = 1; i <= r.N; ++i) {
    // Observations fill rows 8 to 23, 16 to a page. Testing before printing means that exactly 16
    // observations bring up no empty second page, only the final prompt after the loop.
    if (s.screen().cursorRow() == 24) {
      askPrintScreen(s);
      clearRows(s, 8, 24);
    }
    printLine(s, residualLine(in, r, i));
  }
  askPrintScreen(s);
}

void showScatterplots(Session& s, const RegressionInput& in, const RegressionResult& r,
                      const ScatterplotChoices& choices) {
  // Each plot's title is built from this copy, so the variable names do not pile up from one plot
  // to the next.
  const std::string reportTitle = s.state.sectionTitle;
  for (int v = 1; v < r.K; ++v) {
    if (choices.titleNamesVariable) {
      s.state.sectionTitle =
          reportTitle + " ON " + in.independentNames[static_cast<std::size_t>(v - 1)];
    }
    drawScreenFrame(s);
    const auto rows = scatterplotRows(in, r, v, choices.fittedLine);
    if (rows) {
      printPlotRows(s, *rows);
    } else {
      // Only data without a range get here: the scale would divide by zero.
      printAt(s, 5, 1, "Every observation has the same value of the dependent or of the");
      printAt(s, 6, 1, "independent variable, so there is no range to plot.");
    }
    // The frame is already drawn, so the title can go back before the prompt. showResults relies
    // on this when it shows the statistics again.
    s.state.sectionTitle = reportTitle;
    askPrintScreen(s);
  }
}

void showResults(Session& s, const RegressionInput& in, const RegressionResult& r) {
  for (;;) {
    showResultsScreen(s, in, r);
    askPrintScreen(s);
    if (askYesOnly(s, "Do you want a plot of the (standardized) residuals -- Y/N?")) {
      showResidualPlot(s, in, r);
    }
    // A no here ends the whole report, while a no to the residual plot skips only that plot.
    if (!askYesOnly(s, "Do you want a scatterplot of the results -- Y/N? ")) {
      return;
    }
    // The regression's plots name their variable; the gravity model's keep
    // its title.
    showScatterplots(s, in, r, ScatterplotChoices{s.state.sectionLabel == "3.1", true});
    if (!askYesOnly(s, "Do you want to see the statistical data again -- Y/N? ")) {
      return;
    }
  }
}

}  // namespace kora
