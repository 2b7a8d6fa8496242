#pragma once

#include <string>
#include <vector>

#include "interchange/map_topology.h"

namespace kora {

// Whether the polygon of `parts` (one part: a polygon with its holes;
// several: a multipolygon) is valid as the boundary formats require:
// rings closed and simple, holes inside their part and apart from each
// other, parts apart. When it is not and `reason` is given, it says where.
bool polygonIsValid(const std::vector<SourcePart>& parts, std::string* reason = nullptr);

// The area of the union of the polygons (each as for polygonIsValid), for
// the question whether regions overlap or leave gaps; -1 when they cannot
// be united.
double unionArea(const std::vector<std::vector<SourcePart>>& polygons);

}  // namespace kora
