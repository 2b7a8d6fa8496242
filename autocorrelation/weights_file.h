#pragma once

#include <string>
#include <string_view>

#include "autocorrelation/spatial_weights.h"

namespace kora {

// The weights file, prefix + ".WT" + one character, in the layout of the
// region file (number form, 14-column print zones, CR LF):
//   R, M                  (M: the most neighbours of any region)
//   then for r = 1..R:  r;  n(r);  n(r) neighbour region numbers, one a line
// It holds who neighbours whom; binary or row-standardised weights are
// chosen where the file is used.
std::string weightsFileBytes(const NeighbourLists& lists);

// Reads the bytes of a weights file named `name` (for the messages). A
// file that ends early, a region number out of sequence, a neighbour
// outside 1..R, a region listed as its own neighbour or twice, or more
// neighbours than the header's M are refused with SpatialInputError, the
// message naming the region. The lists need not be symmetric.
NeighbourLists parseWeightsFile(std::string bytes, const std::string& name);

// The same weights in the GAL text format: a line "0 R", then for every
// region a line "r n" and a line with its n neighbours separated by
// spaces; lines end LF.
std::string galText(const NeighbourLists& lists);

}  // namespace kora
