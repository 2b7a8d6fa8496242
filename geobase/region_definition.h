#pragma once

#include "geobase/map_coordinates.h"
#include "geobase/region_file.h"
#include "shell/session.h"

namespace kora {

// Option 1.22, "Define Regions": the introduction, the check of an
// existing region file, the replace dialogue and the definition of every
// region, writing prefix + ".REG" and prefix + ".PNT". Ends at the
// coordinates and regions menu. Point numbers and counts are checked
// against `map` as they are typed.
void defineRegionsOption(Session& s, const MapCoordinates& map);

}  // namespace kora
