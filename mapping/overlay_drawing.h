#pragma once

#include "mapping/map_session.h"
#include "platform/graphics_screen.h"

namespace kora {

// The tile of each class of a thematic map, class k at index k - 1.
const FillTile& classTile(int k);

// The colour of overlay set or network i (1-based) on the map: black over
// a thematic map, otherwise magenta, white, cyan in turn.
int overlayMapColour(const MapSession& m, int i);
// Its colour in the legend: white for a thematic map, else the map colour.
int overlayLegendColour(const MapSession& m, int i);

// The overlay layers of the map, in the current window.
void drawThematicFills(GraphicsScreen& g, const MapSession& m);
void drawPointsOverlay(GraphicsScreen& g, const MapSession& m);
void drawNetworkOverlay(GraphicsScreen& g, const MapSession& m);

// The legends, each on the cleared graphics screen in screen pixels and
// text cells, each followed by the print-screen offer.
void drawVariableLegend(Session& s, const MapSession& m);
void drawPointsLegend(Session& s, const MapSession& m);
void drawNetworkLegend(Session& s, const MapSession& m);

}  // namespace kora
