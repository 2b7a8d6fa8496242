#pragma once

#include <vector>

#include "regression/observations.h"
#include "shell/session.h"
#include "spatial_regression/spatial_regression_report.h"
#include "variables/variable_table.h"

namespace kora {

// Option 4 of the analysis menu: OLS with spatial diagnostics, or the
// spatial lag or error model, from its introduction to the end of the
// report.
void runSpatialRegressionDialogue(Session& s);

// The observations of the regions that no rule excludes, with the weights
// among them: a region left out takes its links with it, so its
// neighbours' rows are standardised over the neighbours that remain.
// `regions` gets the region numbers of the observations.
SpatialRegressionData spatialRegressionData(const VariableTable& table, int dependent,
                                            const std::vector<int>& independents,
                                            const std::vector<ExclusionRule>& rules,
                                            const NeighbourLists& lists, Standardisation kind,
                                            std::vector<int>& regions);

}  // namespace kora
