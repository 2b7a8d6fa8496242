#pragma once

#include <optional>
#include <vector>

#include "geobase/region_file.h"
#include "search/point_in_region.h"
#include "shell/session.h"

namespace kora {

// The map a region search reads: each coordinate point stored under the
// label on its line, and the regions as lists of those labels.
struct SearchMap {
  std::vector<float> x;  // by label, 0..N
  std::vector<float> y;
  std::vector<bool> stored;  // whether a line of the file gave the label
  RegionTable regions;
};

// Reads the coordinate file and the region file, with no message on the
// screen. A region that names a point the coordinate file does not hold is
// said on the bottom line ("  Press any key.") and gives no map; read
// failures raise their error.
std::optional<SearchMap> loadSearchMap(Session& s);

// The polygon of region r (1..R) of the map.
RegionPolygon searchRegionPolygon(const SearchMap& map, int r);

// Spatial search option 2: the points of a points file within one region
// of the map, listed and offered for saving, one region after another.
void searchPointsInRegion(Session& s, const SearchMap& map);

}  // namespace kora
