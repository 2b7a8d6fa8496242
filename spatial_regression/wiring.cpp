/*
 * Puts the dialogue in analysis-menu slot 4, replacing any entry already there.
 */
#include "spatial_regression/wiring.h"

#include "spatial_regression/spatial_regression_dialogue.h"

namespace kora {

void wireSpatialRegression(Session& s) {
  s.analysisMenuEntries[4] = runSpatialRegressionDialogue;
}

}  // namespace kora
