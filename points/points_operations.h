#pragma once

#include <vector>

#include "points/points_file.h"

namespace kora {

namespace loc {
inline constexpr int CombinePointSets = 4301;
}  // namespace loc

// The points of `first` in their order as 1..Na, then those of `second` as
// Na + 1..Na + Nb. No limit of MaxPoints applies; a total beyond what a
// 16-bit count can number raises error 6 at `location`.
PointSet combinePointSets(const PointSet& first, const PointSet& second,
                          int location = loc::CombinePointSets);

// Removes the points whose mark is set (marked[i - 1] for point i); the
// others keep their order and are numbered 1, 2, ... again.
PointSet removeMarkedPoints(const PointSet& set, const std::vector<bool>& marked);

// The straight-line distance between points p and q in grid units,
// computed in single precision.
float gridDistance(const PointSet& set, int p, int q);

}  // namespace kora
