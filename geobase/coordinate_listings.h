#pragma once

#include "geobase/map_coordinates.h"
#include "shell/session.h"

namespace kora {

// Option 1.21: every point of the map, two columns of 17 a page.
void listMapCoordinates(Session& s, const MapCoordinates& map);
// Option 1.23: the points of one region at a time, in the region's order,
// two columns of 16 a page.
void listRegionCoordinates(Session& s, const MapCoordinates& map);

}  // namespace kora
