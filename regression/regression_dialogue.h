#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "regression/observations.h"
#include "shell/session.h"
#include "variables/variable_table.h"

namespace kora {

// Option 1 of the analysis menu: the multiple linear regression on the
// variable file, from its introduction to the end of the report.
void runRegressionDialogue(Session& s);

// The variables of a table in three columns of 16 from row 6 (column 5, 30
// and 55), under "Here is a list of variables in data file:" written at the
// cursor. Used by the regression and the gravity model.
void chooseVariable(Session& s, const VariableTable& table);

// One number typed on row 23, which is cleared first.
double readNumberOnRow23(Session& s, std::string_view prompt);

// The variables chosen for one regression: DV and XV(1..NX).
struct RegressionSelection {
  int dependent = 0;
  std::vector<int> independents;
};

// Steps 3 to 8 of the regression dialogue: the list of variables, the
// dependent and independent variables and the confirmation, until the
// user confirms them (nullopt when RETURN gives up).
std::optional<RegressionSelection> chooseRegressionVariables(Session& s,
                                                             const VariableTable& table);

// The confirmation screen of the chosen variables.
void showSelection(Session& s, const VariableTable& table,
                   const RegressionSelection& sel);

// One exclusion pass: D (the dependent variable) or I (each independent
// variable in turn), and for each a range, single values or nothing.
// rules[0] belongs to the dependent variable, rules[i] to independent i.
void runExclusionPass(Session& s, const VariableTable& table,
                      const RegressionSelection& sel, std::vector<ExclusionRule>& rules);

}  // namespace kora
