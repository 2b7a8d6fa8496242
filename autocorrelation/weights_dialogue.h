#pragma once

#include <optional>
#include <string>

#include "autocorrelation/spatial_statistics.h"
#include "shell/session.h"

namespace kora {

// Spatial weights as chosen for an analysis: the neighbour lists, how they
// were made and how they are standardised.
struct ChosenWeights {
  NeighbourLists lists;
  WeightsKind kind = WeightsKind::Queen;
  double parameter = 0;  // k, or the band in grid units
  std::string file;      // the weights file read, for WeightsKind::File
  Standardisation standardisation = Standardisation::Row;

  std::string describe() const;  // "queen contiguity, row-standardised"
};

// Builds the weights that `named` gives for the map of `prefix` ("queen",
// "rook", "knn:K", "band:D", "file:C"), reading the region, centroids or
// weights file; refuses with SpatialInputError what cannot be used (a
// count that differs from `regions`, unless that is 0; a file with
// faults). File errors
// raise their numbered error.
ChosenWeights weightsNamed(Session& s, const std::string& named, int regions);

// The weights screen of the spatial analyses: a weights file, or queen,
// rook, k nearest or a distance band made on the spot (and offered for
// saving), then binary or row-standardised. A weights file whose lists are
// not symmetric is said and symmetrised on request. What cannot be used
// is said on the bottom line; then nothing (the caller returns to its
// menu).
std::optional<ChosenWeights> chooseWeights(Session& s, int regions, const std::string& name);

// The summary lines of the weights: links, the most neighbours and the
// islands, in at most 66 columns.
std::string weightsSummaryText(const NeighbourLists& lists);

// A message on the bottom line with "  Press any key.", and the key.
void sayAndWait(Session& s, const std::string& message);

}  // namespace kora
