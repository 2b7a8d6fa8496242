#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace kora {

// A region is one ring of point numbers. A region with a hole, or of
// several parts, keeps them in that one ring by zero-width cuts: the ring
// runs from one boundary to the other along an edge (a, b) and later comes
// back along the same edge the other way, (b, a). A cut is no boundary: it
// has no length and is not drawn.

// Edge k of a ring runs from ring[k] to ring[(k + 1) % n]. Element k is
// true when that edge is a cut: its two points are different and the ring
// also runs from the second to the first.
std::vector<bool> cutEdges(std::span<const std::int16_t> ring);

// The closed pieces of a ring split at its cuts (outer rings and holes),
// each the points that start its edges, in ring order. A ring without
// cuts is one piece, itself. Pieces of fewer than three points (a spike
// out and back) are left out.
std::vector<std::vector<std::int16_t>> ringPieces(std::span<const std::int16_t> ring);

// A closed ring of coordinates, the first vertex not repeated.
struct PlaneRing {
  std::vector<double> x;
  std::vector<double> y;
};

// Whether (px, py) lies inside the ring (the even-odd rule).
bool insideRing(const PlaneRing& ring, double px, double py);

// Which pieces are outer rings: those that run the way the largest does
// (a hole runs the other way).
std::vector<bool> outerPieces(std::span<const PlaneRing> pieces);

// A point inside pieces[part] and inside the region the pieces bound
// together (the even-odd rule over all of them, so outside the part's
// holes), as far from every edge as the candidates allow. The candidates
// are the middles of the inside stretches along horizontal lines halfway
// between the part's vertex heights. `clearance` is the distance to the
// nearest edge with x measured in units of 1 / scaleX and y of 1 / scaleY
// (pixels, given the screen's scales). None when the part encloses no
// area.
struct InsidePoint {
  double x = 0;
  double y = 0;
  double clearance = 0;
};
std::optional<InsidePoint> pointInsidePart(std::span<const PlaneRing> pieces,
                                           std::size_t part, double scaleX = 1,
                                           double scaleY = 1);

}  // namespace kora
