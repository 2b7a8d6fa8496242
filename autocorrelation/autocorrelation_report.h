#pragma once

#include <string>
#include <vector>

#include "autocorrelation/spatial_statistics.h"
#include "autocorrelation/weights_dialogue.h"

namespace kora {

// One analysis of option 3: what was asked and what came out.
struct AutocorrelationAnalysis {
  std::string variable;
  ChosenWeights weights;
  PermutationPlan plan;
  std::vector<double> values;
  GlobalAutocorrelation global;
  LocalAutocorrelation local;
};

// Computes the global and local statistics (SpatialInputError for what
// has none).
AutocorrelationAnalysis analyseAutocorrelation(std::string variable, std::vector<double> values,
                                               ChosenWeights weights, const PermutationPlan& plan);

// The lines of the report screen from row 4, as the command line prints
// them too.
std::vector<std::string> autocorrelationReportLines(const AutocorrelationAnalysis& a);

// The heading and one line per region of the local Moran table.
std::string lisaHeading();
std::string lisaLine(const AutocorrelationAnalysis& a, int region);

// The analysis as one JSON object; with `lisa` a list per region.
std::string autocorrelationJson(const AutocorrelationAnalysis& a, bool lisa);

// A JSON number: the shortest text that reads back to the same double;
// null for values that are not finite.
std::string jsonNumber(double v);
std::string jsonString(const std::string& text);

}  // namespace kora
