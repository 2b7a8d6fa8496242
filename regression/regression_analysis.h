#pragma once

#include "regression/regression_records.h"
#include "shell/session.h"

namespace kora {

// Runs the engine under "Calculating regression parameters" and its marks,
// then shows the report, or the screen that says why there is none: the
// singular-matrix screen, too few observations, a dependent variable that
// does not vary, or values beyond the range of the program's numbers. Each
// of those screens waits for a key. The section label and the report title
// in the section title are the caller's.
void runRegressionAnalysis(Session& s, const RegressionInput& input);

// The screens without a report, for their tests.
void showSingularMatrixScreen(Session& s, const RegressionInput& input);
void showTooFewObservationsScreen(Session& s, const RegressionInput& input);
void showConstantDependentScreen(Session& s, const RegressionInput& input);
void showOutOfRangeScreen(Session& s);

}  // namespace kora
