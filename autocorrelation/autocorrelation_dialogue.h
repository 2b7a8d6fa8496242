#pragma once

#include <optional>
#include <string_view>

#include "autocorrelation/autocorrelation_report.h"
#include "shell/session.h"
#include "variables/variable_table.h"

namespace kora {

// Option 3 of the analysis menu: spatial autocorrelation of one variable,
// from its introduction to the end of the report.
void runAutocorrelationDialogue(Session& s);

// A variable number typed on row 23 under the list of variables; nullopt
// for RETURN (the dialogue ends). Numbers that pick no variable beep and
// are asked again.
std::optional<int> chooseOneVariable(Session& s, const VariableTable& table,
                                     std::string_view prompt);

// The number of permutations, RETURN for 999.
int askPermutations(Session& s);

// The report's screens, for their tests.
void showAutocorrelationReport(Session& s, const AutocorrelationAnalysis& a);
void showMoranScatterplot(Session& s, const AutocorrelationAnalysis& a, bool numbers);
void showLisaTable(Session& s, const AutocorrelationAnalysis& a);

// The LISA and CLUSTER variables of an analysis added to a table, or put
// in place of variables of those names. False when the table has no room
// (MaxVariables).
bool addLisaVariables(VariableTable& table, const AutocorrelationAnalysis& a);

}  // namespace kora
