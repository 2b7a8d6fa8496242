#pragma once

#include <vector>

namespace kora {

// The polygon of one region: its vertices in the region's order (vertex j
// of the region is element j - 1) and the box round them. The last vertex
// joins the first.
struct RegionPolygon {
  std::vector<float> x;
  std::vector<float> y;
  float xmin = 0;
  float xmax = 0;
  float ymin = 0;
  float ymax = 0;

  int size() const { return static_cast<int>(x.size()); }
};

// The polygon of the vertices (x[i], y[i]) with its box.
RegionPolygon makeRegionPolygon(std::vector<float> x, std::vector<float> y);

// Whether the point (px, py) lies in the region. Every comparison is exact.
//  - A point on a vertex, on a horizontal edge or inside a vertical edge is
//    inside; a point outside the box is outside.
//  - Otherwise a ray goes from the point straight up and the edges it
//    crosses are counted, an odd count meaning inside. An edge counts when
//    its ends lie on either side of the ray's line in the half-open sense
//    (one end at X <= px, the other at X > px), so a vertex the ray passes
//    through is counted once or not at all as the shape demands, and a
//    vertical edge on the ray is never counted; and when it passes above
//    the point.
//  - A point on a slanted edge leaves that edge uncounted: the other edges
//    decide.
// A region of no vertices holds no point.
bool pointInRegion(float px, float py, const RegionPolygon& region);

}  // namespace kora
