#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "geobase/region_rings.h"
#include "mapping/graphic_labels.h"
#include "mapping/map_display.h"
#include "mapping/overlay_drawing.h"
#include "shell/number_form.h"
#include "shell/screen_ops.h"

namespace kora {

namespace {

inline constexpr int OutlineColour = 1;
inline constexpr int FrameColour = 3;
inline constexpr std::uint16_t GridStyle = 0xA0A0;
inline constexpr int GridSpacing = 20;

// Point a joined to point b, and, with coordinate labels, a's number at a.
// A point number the map does not have joins nothing; nor does a cut, which
// is no boundary (its points keep their labels).
void drawEdge(GraphicsScreen& g, const MapSession& m, int a, int b, bool cut = false) {
  const BaseMap& base = m.base;
  if (!base.hasPoint(a)) {
    return;
  }
  if (base.hasPoint(b) && !cut) {
    g.line(base.X(a), base.Y(a), base.X(b), base.Y(b), OutlineColour);
  }
  if (m.labelCoordinates) {
    drawGraphicLabel(g, numberText(a), base.X(a), base.Y(a));
  }
}

void drawRegionBoundaries(GraphicsScreen& g, const MapSession& m) {
  const BaseMap& base = m.base;
  for (int r = 1; r <= base.regionCount(); ++r) {
    if (!base.drawsRegion(r)) {
      continue;
    }
    const auto& v = base.region(r);
    const std::vector<bool> cut = cutEdges(v);
    for (std::size_t j = 0; j < v.size(); ++j) {
      drawEdge(g, m, v[j], v[(j + 1) % v.size()], cut[j]);
    }
  }
}

void drawPerimeter(GraphicsScreen& g, const MapSession& m) {
  const int p = m.base.perimeterCount;
  for (int i = 1; i <= p; ++i) {
    drawEdge(g, m, i, i < p ? i + 1 : 1);
  }
}

// The grid values g = round(from), round(from) + 20, ... up to round(to)
// that lie within [lo, hi]: only these can show in the viewport. When
// there are far more of them than the viewport has pixels (a map of large
// coordinates zoomed out), the step grows to the most whole spacings that
// still fit in one pixel: every pixel column (or row) still gets a line,
// all of them start on the same dot of the style, and so the pixels are
// those of drawing every line.
//
// A window too wide for its width to be a finite number (a map whose
// coordinates reach the limits of the 32-bit reals) gets no grid; the
// lines are counted, not stepped, so values too large for a step of 20 to
// change them still end the loop.
template <typename Draw>
void forGridValues(double from, double to, double lo, double hi, double pixelsPerUnit,
                   Draw draw) {
  const double first = std::nearbyint(from);
  const double last = std::nearbyint(to);
  if (!(first <= last) || !(lo <= hi) || !std::isfinite(hi - lo) ||
      !std::isfinite(last - first)) {
    return;
  }
  double start =
      std::max(first, first + std::ceil((lo - first) / GridSpacing) * GridSpacing);
  const double end = std::min(last, hi);
  const double count = (end - start) / GridSpacing;
  if (!(count >= 0)) {
    return;
  }
  const double unitsPerPixel = 1.0 / pixelsPerUnit;
  double step = GridSpacing;
  if (count > 4 * ViewportWidth) {
    if (!std::isfinite(unitsPerPixel)) {
      return;
    }
    step = std::max<double>(GridSpacing, std::floor(unitsPerPixel / GridSpacing) * GridSpacing);
  }
  // At most a few lines per pixel remain; more means the window's scale
  // is not a usable number.
  const double lines = std::floor((end - start) / step);
  if (!std::isfinite(lines) || lines > 8 * ViewportWidth) {
    return;
  }
  for (double i = 0; i <= lines; ++i) {
    draw(start + i * step);
  }
}

// Grid lines every 20 world units from -xMax to 2 xMax and from -yMax to
// 2 yMax, fixed in world units through pan and zoom.
void drawGrid(GraphicsScreen& g, const MapSession& m) {
  const MapExtent& e = m.base.extent;
  const MapWindow& w = m.view.window;
  const double xMax = e.xMax;
  const double yMax = e.yMax;
  const double across = std::abs(g.pixelsAcross(1.0));
  const double down = 185.0 / std::abs(static_cast<double>(w.top) - w.bottom);
  forGridValues(
      -xMax, 2 * xMax, std::min(w.left, w.right), std::max(w.left, w.right), across,
      [&](double v) { g.line(v, -yMax, v, 2 * yMax, OutlineColour, GridStyle); });
  forGridValues(
      -yMax, 2 * yMax, std::min(w.bottom, w.top), std::max(w.bottom, w.top), down,
      [&](double v) { g.line(-xMax, v, 2 * xMax, v, OutlineColour, GridStyle); });
}

}  // namespace

void drawMap(Session& s, const MapSession& m) {
  GraphicsScreen& g = s.machine.graphics;
  g.releaseWindow();
  g.clear();
  g.show();
  g.setViewport(mapViewport(), FrameColour);
  g.setWindow(worldRect(m.view.window));
  if (m.showRegions) {
    drawRegionBoundaries(g, m);
    printAt(s, BottomRow, 1, std::string(39, ' '));
  }
  // With some regions chosen, they stand inside the map's outline.
  if (!m.showRegions || m.base.partialSelection) {
    drawPerimeter(g, m);
  }
  if (m.variableOverlay) {
    drawThematicFills(g, m);
  }
  if (m.labelRegions) {
    for (int r = 1; r <= m.base.regionCount(); ++r) {
      if (m.base.drawsRegion(r)) {
        drawRegionNumber(g, m.base, r);
      }
    }
  }
  if (m.pointsOverlay != 0) {
    drawPointsOverlay(g, m);
  }
  if (m.networkOverlay != 0) {
    drawNetworkOverlay(g, m);
  }
  if (m.gridLines) {
    drawGrid(g, m);
  }
  printAt(s, 1, 2, m.title);
  printAt(s, 24, 33, " kora ");
}

void drawLegends(Session& s, const MapSession& m) {
  if (m.variableOverlay) {
    drawVariableLegend(s, m);
  }
  if (m.pointsOverlay != 0) {
    drawPointsLegend(s, m);
  }
  if (m.networkOverlay != 0) {
    drawNetworkLegend(s, m);
  }
}

void showTextScreen(Session& s) {
  s.machine.graphics.releaseWindow();
  s.machine.graphics.hide();
  setAreaColours(s, Area::Mapping);
}

}  // namespace kora
