#pragma once

#include <string>

#include "geobase/map_coordinates.h"
#include "shell/session.h"

namespace kora {

// What the geobase keeps between its menus for one run: the coordinate set
// of the coordinates and regions menu, held across its options.
struct GeobaseState {
  MapCoordinates coordinates;
  // The data-file prefix the held set was read under: a set held for one
  // map is never shown or used under another map's name.
  std::string prefix;
};

// The geobase menu (section "1.0"): its keys run s.geobaseMenuEntries[1..5];
// an empty entry is refused like an invalid key. Returns when the user
// presses RETURN (to the main menu).
void runGeobaseMenu(Session& s, GeobaseState& state);

// The coordinates and regions menu (section "1.2"). Returns when the user
// presses RETURN (to the geobase menu), and also when the coordinate file
// cannot be read under the geobase file-error handler: see the menu's
// loading step.
void runCoordinatesMenu(Session& s, GeobaseState& state);

}  // namespace kora
