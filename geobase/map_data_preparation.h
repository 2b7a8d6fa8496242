#pragma once

#include "geobase/geobase_menus.h"

namespace kora {

// Option 1.1, "DATAFILE PREPARATION": reads prefix + ".DAT", asks for the
// perimeter count and the scale, writes prefix + ".COO" and discards the
// coordinate set held by the coordinates and regions menu. Ends at the
// geobase menu.
void prepareMapData(Session& s, GeobaseState& state);

}  // namespace kora
