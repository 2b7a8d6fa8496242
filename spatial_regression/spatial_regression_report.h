#pragma once

#include <string>
#include <vector>

#include "autocorrelation/weights_dialogue.h"
#include "spatial_regression/spatial_models.h"

namespace kora {

// One analysis of option 4: the names, the weights, the fit and, for OLS
// with weights, the residual diagnostics.
struct SpatialRegressionAnalysis {
  std::string dependent;
  std::vector<std::string> independents;
  bool withWeights = true;
  ChosenWeights weights;
  std::vector<int> regions;  // the region numbers of the observations
  std::vector<int> islands;  // regions without a neighbour among them
  ModelFit fit;
  ResidualDiagnostics diagnostics;  // for OLS with weights
};

// Fits the model: OLS (with the diagnostics when there are weights), or
// the lag or error model. SpatialInputError for what has no fit.
SpatialRegressionAnalysis analyseSpatialRegression(SpatialRegressionAnalysis a,
                                                   const SpatialRegressionData& data);

// The upper-tail probability of Student's t with `df` degrees of
// freedom, two-sided.
double studentP(double t, int df);

// The coefficients page and, for OLS with weights, the diagnostics page,
// each a list of lines from row 4 of the screen.
std::vector<std::string> modelReportLines(const SpatialRegressionAnalysis& a);
std::vector<std::string> diagnosticsReportLines(const SpatialRegressionAnalysis& a);

std::string spatialRegressionJson(const SpatialRegressionAnalysis& a);

}  // namespace kora
