#pragma once

#include <span>
#include <vector>

namespace kora {

// Perimeter, area and area centroid of a closed polygon, in grid units.
struct PolygonMeasures {
  float perimeter = 0;
  float area = 0;  // never negative
  float centroidX = 0;
  float centroidY = 0;
  // False when the polygon encloses no area (fewer than three distinct
  // vertices, or all on one line): it has no centroid, and centroidX and
  // centroidY mean nothing.
  bool hasCentroid = false;
};

// The polygon through vx[k], vy[k] in order, closed from the last vertex
// back to the first (the first is not repeated). Computed in 32-bit reals,
// each step rounded to 32 bits before the next, with the coordinates taken
// relative to the first vertex; the result does not depend on the
// direction in which the vertices run. No vertices give all zeros.
//
// Edge k runs from vertex k to the next; where cut[k] is true it is a
// zero-width cut (see region_rings.h) and the perimeter leaves it out. A
// cut is run once each way, so its two terms of the area and centroid sums
// cancel and these need no such care.
PolygonMeasures polygonMeasures(std::span<const float> vx, std::span<const float> vy,
                                const std::vector<bool>& cut = {});

}  // namespace kora
