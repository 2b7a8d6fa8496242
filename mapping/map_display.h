#pragma once

#include "mapping/map_session.h"

namespace kora {

// Draws the whole map on the graphics screen, every layer in its order.
void drawMap(Session& s, const MapSession& m);
// The pan, zoom and restore keys, each followed by a full redraw, until
// RETURN; then the print-screen offer with the map on the screen.
void panZoomLoop(Session& s, MapSession& m);
// The legend of each overlay shown, each on a cleared graphics screen and
// followed by the print-screen offer.
void drawLegends(Session& s, const MapSession& m);
// Back to the 80-column text screen in the mapping colours.
void showTextScreen(Session& s);

}  // namespace kora
