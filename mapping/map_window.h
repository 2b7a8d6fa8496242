#pragma once

#include "mapping/base_map.h"
#include "platform/graphics_screen.h"

namespace kora {

// The fixed map viewport on the 320 x 200 graphics screen: pixel columns
// 5 to 314 and rows 5 to 189. Its frame stands one pixel outside it.
inline constexpr int ViewportLeft = 5;
inline constexpr int ViewportTop = 5;
inline constexpr int ViewportWidth = 310;
inline constexpr int ViewportHeight = 185;
inline constexpr int ViewportRight = ViewportLeft + ViewportWidth - 1;   // 314
inline constexpr int ViewportBottom = ViewportTop + ViewportHeight - 1;  // 189

// The world rectangle that fills the viewport; larger y is higher on the
// screen.
struct MapWindow {
  float left = 0;
  float right = 1;
  float bottom = 0;
  float top = 1;
  bool operator==(const MapWindow&) const = default;
};

// The window with the point-symbol size that pans and zooms with it. The
// radius is in world units; `initialSymbolRadius` is its value when the
// window was last initialised, and restore brings it back exactly.
struct MapView {
  MapWindow window;
  float symbolRadius = 0;
  float initialSymbolRadius = 0;
};

// The window over the full extent in the proportion 310 : 190, and both
// radii at 1/300 of its width.
MapView initialiseWindow(const MapExtent& extent);
// The window over the full extent in the proportion 295 : 175, and the
// radius back at its initial value.
void restoreWindow(MapView& view, const MapExtent& extent);

// The step of a pan or zoom from its digit key: 1 to 9, and 0 for 10.
int digitStep(char digit);

enum class PanDirection { Left, Right, Up, Down };
// Moves the window by k / 20 of its width or height. Left moves the map
// left on the screen (the window right), Up moves it up (the window down).
void panWindow(MapView& view, PanDirection direction, int k);
// Widens (zoom out) or narrows (zoom in) each side of the window by k / 40
// of its width and height, and scales the symbol radius by 1 + k / 40 or
// 1 - k / 40.
void zoomOut(MapView& view, int k);
void zoomIn(MapView& view, int k);

// The viewport as the graphics screen takes it.
PixelRect mapViewport();
// The window as the graphics screen takes it.
WorldRect worldRect(const MapWindow& w);

}  // namespace kora
