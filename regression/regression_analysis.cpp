/*
 * Runs the engine on observations that are already assembled and turns its status into one screen:
 * the report, or the reason why there is none. The engine does all its work in a single call; only
 * then are the progress marks printed and the screen picked. The screens without a report share
 * one opening, which draws the frame and sets the cursor, and end by waiting for a key.
 */
#include "regression/regression_analysis.h"

#include <cstddef>
#include <string>

#include "regression/regression_engine.h"
#include "regression/results_report.h"
#include "shell/number_form.h"
#include "shell/screen_ops.h"

namespace kora {

namespace {

// The engine marks each of its nine stages on the bottom line; an
// inversion that fails ends after the third (the sums and X'X).
constexpr int StageMarks = 9;
constexpr int MarksBeforeInversion = 3;

std::string variableLine(int number, const std::string& name) {
  return std::string(20, ' ') + "Var #" + numberForm(number) + ":  " + name;
}

// Leaves the cursor on row 5, where the callers' printLine calls go on, so it has to run before
// their first line.
void startScreen(Session& s) {
  beepAndClearBottomLine(s);
  drawScreenFrame(s);
  locate(s, 5, 1);
}

}  // namespace

void showSingularMatrixScreen(Session& s, const RegressionInput& in) {
  startScreen(s);
  printLine(s, "The computer is unable to calculate the inverse matrix of the");
  printLine(s, "variables you have selected.");
  printLine(s);
  printLine(s, "The most likely cause of this problem is the existence of a");
  printLine(s, "high correlation between two (or more) of the selected");
  printLine(s, "independent variables:  ");
  printLine(s);
  // K counts the constant term too, so K = 3 lists two variables. An independent variable with one
  // value throughout also leads here, because the engine reports it as Singular before it tries
  // the inversion.
  for (int j = 0; j < in.K - 1 && j < MaxIndependent; ++j) {
    const auto i = static_cast<std::size_t>(j);
    printLine(s, variableLine(in.independentNumbers[i], in.independentNames[i]));
  }
  printLine(s);
  printLine(s, "Examine your selection and delete or replace any variable(s)");
  printLine(s, "that may be redundant.");
  waitForAnyKey(s);
}

// Reached when N < K: four independent variables make K = 5, so four observations are refused,
// while five are enough for the engine to go on.
void showTooFewObservationsScreen(Session& s, const RegressionInput& in) {
  startScreen(s);
  printLine(s, "The computer is unable to calculate the regression: there are");
  printLine(s, "fewer observations than coefficients to estimate.");
  printLine(s);
  printLine(s, std::string(20, ' ') + "Observations:" + numberForm(in.N()));
  printLine(s, std::string(20, ' ') + "Coefficients:" + numberForm(in.K));
  printLine(s);
  printLine(s, "Exclude fewer values, or select fewer independent variables.");
  waitForAnyKey(s);
}

void showConstantDependentScreen(Session& s, const RegressionInput& in) {
  startScreen(s);
  printLine(s, "The dependent variable has the same value in every observation:");
  printLine(s);
  printLine(s, std::string(20, ' ') + in.dependentName);
  printLine(s);
  printLine(s, "There is no variation for the regression to explain, so its");
  printLine(s, "statistics cannot be calculated.");
  waitForAnyKey(s);
}

void showOutOfRangeScreen(Session& s) {
  startScreen(s);
  printLine(s, "The computer is unable to calculate the regression: a value of");
  printLine(s, "the selected variables, or a result, lies beyond the range of");
  printLine(s, "numbers KORA can hold.");
  waitForAnyKey(s);
}

void runRegressionAnalysis(Session& s, const RegressionInput& in) {
  beepAndClearBottomLine(s);
  print(s, "Calculating regression parameters");
  const RegressionResult result = computeRegression(in);
  // The number of marks depends on the status, so they can only follow the finished calculation.
  const int marks = result.status == RegressionStatus::Fitted     ? StageMarks
                    : result.status == RegressionStatus::Singular ? MarksBeforeInversion
                                                                  : 0;
  for (int m = 0; m < marks; ++m) {
    print(s, " .");
  }
  switch (result.status) {
    case RegressionStatus::Fitted:
      // A constant dependent variable comes back as Fitted, so this flag must be tested before the
      // report is shown: R2, T, F and DW do not exist for such data.
      if (result.constantDependent) {
        showConstantDependentScreen(s, in);
      } else {
        showResults(s, in, result);
      }
      return;
    case RegressionStatus::Singular:
      showSingularMatrixScreen(s, in);
      return;
    case RegressionStatus::TooFewObservations:
      showTooFewObservationsScreen(s, in);
      return;
    case RegressionStatus::OutOfRange:
    case RegressionStatus::MalformedInput:
      showOutOfRangeScreen(s);
      return;
  }
}

}  // namespace kora
