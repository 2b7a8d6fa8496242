#pragma once

#include <string>
#include <vector>

#include "geobase/map_coordinates.h"
#include "geobase/polygon_measures.h"
#include "geobase/region_file.h"
#include "shell/session.h"

namespace kora {

// Measures of the whole map and of every region, in grid and scale units.
struct SpatialCharacteristics {
  // Index 0 is the whole map (the outline through points 1..P), index r
  // region r.
  std::vector<PolygonMeasures> grid;
  std::vector<float> perimeterScale;
  std::vector<float> areaScale;
};

// The measures of the map outline and of the regions of `regions`, whose
// point numbers must all be points of `map` (readRegionFile checks this).
SpatialCharacteristics measureRegions(const MapCoordinates& map,
                                      const RegionTable& regions);

// The table row of one polygon from column 10: perimeter, area (grid and
// scale) and the centroid, which reads "none" for a polygon without area.
std::string characteristicsRow(const PolygonMeasures& grid, float perimeterScale,
                               float areaScale);

// Option 1.25, "Calculate Centroids and Other Spatial Characteristics":
// the table and, on request, the centroids file prefix + ".PTC". Ends at
// the coordinates and regions menu.
void computeSpatialCharacteristics(Session& s, const MapCoordinates& map);

}  // namespace kora
