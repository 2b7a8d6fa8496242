/*
 * Works out which world rectangle the map viewport shows and how panning and zooming change it. A
 * view starts in initialiseWindow, is altered in place by the pan and zoom functions, and goes
 * back to the full extent through restoreWindow. Steps are fractions of the current window, so the
 * same key moves less once zoomed in.
 */
#include "mapping/map_window.h"

namespace kora {

// Every quantity here is a 32-bit real, computed and stored as such.

namespace {

// The window over the extent in the proportion across : down. Data wider
// than that proportion fill the width; others fill the height.
MapWindow windowOverExtent(const MapExtent& e, float across, float down) {
  const float w = e.width();
  const float h = e.height();
  MapWindow win;
  win.left = e.xMin;
  win.bottom = e.yMin;
  // A square extent of 100 by 100 at 310 : 190 compares 1.63 with 1, so the height is filled and
  // the width becomes about 163. The spare room falls on the right or at the top, as the extent is
  // not centred.
  if (across / down < w / h) {
    win.right = e.xMin + w;
    win.top = e.yMin + w * down / across;
  } else {
    win.top = e.yMin + h;
    win.right = e.xMin + h * across / down;
  }
  return win;
}

}  // namespace

MapView initialiseWindow(const MapExtent& extent) {
  MapView view;
  view.window = windowOverExtent(extent, 310.0f, 190.0f);
  view.symbolRadius = (view.window.right - view.window.left) / 300.0f;
  view.initialSymbolRadius = view.symbolRadius;
  return view;
}

void restoreWindow(MapView& view, const MapExtent& extent) {
  view.window = windowOverExtent(extent, 295.0f, 175.0f);
  // Copied, not derived from the window, whose width can differ under this proportion.
  view.symbolRadius = view.initialSymbolRadius;
}

int digitStep(char digit) { return digit == '0' ? 10 : digit - '0'; }

void panWindow(MapView& view, PanDirection direction, int k) {
  MapWindow& w = view.window;
  const float f = static_cast<float>(k) / 20.0f;
  const float dx = (w.right - w.left) * f;
  const float dy = (w.top - w.bottom) * f;
  switch (direction) {
    case PanDirection::Left:
      w.left += dx;
      w.right += dx;
      break;
    case PanDirection::Right:
      w.left -= dx;
      w.right -= dx;
      break;
    case PanDirection::Up:
      w.bottom -= dy;
      w.top -= dy;
      break;
    case PanDirection::Down:
      w.bottom += dy;
      w.top += dy;
      break;
  }
}

void zoomOut(MapView& view, int k) {
  MapWindow& w = view.window;
  // Each side moves by f: k = 10 makes the window 1.5 times as wide but the radius only 1.25 times
  // as large.
  const float f = static_cast<float>(k) / 40.0f;
  const float dx = (w.right - w.left) * f;
  const float dy = (w.top - w.bottom) * f;
  view.symbolRadius = view.symbolRadius * f + view.symbolRadius;
  w.left -= dx;
  w.right += dx;
  w.bottom -= dy;
  w.top += dy;
}

void zoomIn(MapView& view, int k) {
  MapWindow& w = view.window;
  // With k at most 10, f is at most 0.25 and half the window remains, so its edges cannot cross.
  const float f = static_cast<float>(k) / 40.0f;
  const float dx = (w.right - w.left) * f;
  const float dy = (w.top - w.bottom) * f;
  view.symbolRadius = view.symbolRadius - view.symbolRadius * f;
  w.left += dx;
  w.bottom += dy;
  w.right -= dx;
  w.top -= dy;
}

PixelRect mapViewport() {
  return PixelRect{ViewportLeft, ViewportTop, ViewportRight, ViewportBottom};
}

WorldRect worldRect(const MapWindow& w) {
  return WorldRect{w.left, w.right, w.bottom, w.top};
}

}  // namespace kora
