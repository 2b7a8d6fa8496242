/*
 * Enters the analysis menu's function in the session's main-menu table.
 */
#include "regression/wiring.h"

#include "regression/analysis_menu.h"

namespace kora {

void wireRegression(Session& s) { s.mainMenuEntries[3] = runAnalysisMenu; }

}  // namespace kora
