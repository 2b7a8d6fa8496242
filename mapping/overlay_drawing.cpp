#include "mapping/overlay_drawing.h"

#include <array>
#include <cmath>
#include <optional>
#include <vector>

#include "geobase/region_rings.h"
#include "mapping/graphic_labels.h"
#include "shell/number_form.h"

namespace kora {

namespace {

inline constexpr int RegionBorderColour = 1;

// A fill started this many pixels or more from every drawn edge starts
// inside the ring as drawn, whatever the rounding of the lines; a part
// too small for that on the screen stays in outline.
inline constexpr double FillClearance = 2.5;

double enclosedArea(const PlaneRing& ring) {
  double twice = 0;
  for (std::size_t k = 0, j = ring.x.size() - 1; k < ring.x.size(); j = k++) {
    twice += ring.x[j] * ring.y[k] - ring.x[k] * ring.y[j];
  }
  return std::abs(twice) / 2;
}

// The parts of region r (a ring with cuts) that a fill from its centre
// point does not reach, each filled from a point of its own. The part
// the centre point lies in (the smallest round it, when the centre is in
// the region) is the one the centre fill covers.
void fillOtherParts(GraphicsScreen& g, const BaseMap& base, int r, const FillTile& tile) {
  const auto& v = base.region(r);
  const std::vector<std::vector<std::int16_t>> pieces = ringPieces(v);
  if (pieces.size() < 2) {
    return;
  }
  std::vector<PlaneRing> rings;
  for (const auto& piece : pieces) {
    PlaneRing ring;
    for (std::int16_t p : piece) {
      // A point the map does not have leaves a gap in the drawn ring.
      if (!base.hasPoint(p)) {
        return;
      }
      ring.x.push_back(base.X(p));
      ring.y.push_back(base.Y(p));
    }
    rings.push_back(std::move(ring));
  }
  const std::vector<bool> outer = outerPieces(rings);
  const double cx = base.centreXOf(r);
  const double cy = base.centreYOf(r);
  bool centreInRegion = false;
  for (const PlaneRing& ring : rings) {
    centreInRegion = centreInRegion != insideRing(ring, cx, cy);
  }
  std::size_t centrePart = rings.size();
  double centrePartSize = HUGE_VAL;
  if (centreInRegion) {
    for (std::size_t i = 0; i < rings.size(); ++i) {
      if (!outer[i] || !insideRing(rings[i], cx, cy)) continue;
      const double size = enclosedArea(rings[i]);
      if (size < centrePartSize) {
        centrePartSize = size;
        centrePart = i;
      }
    }
  }
  const double scaleX = std::abs(g.pixelsAcross(1.0));
  const double scaleY = std::abs(g.screenY(1.0) - g.screenY(0.0));
  for (std::size_t i = 0; i < rings.size(); ++i) {
    if (!outer[i] || i == centrePart) continue;
    const std::optional<InsidePoint> p = pointInsidePart(rings, i, scaleX, scaleY);
    if (p && p->clearance >= FillClearance) {
      g.fillTile(p->x, p->y, tile, RegionBorderColour);
    }
  }
}

void drawSymbol(GraphicsScreen& g, int i, float x, float y, float radius, int colour) {
  if (i % 2 == 1) {
    g.circle(x, y, radius, colour);
    g.fill(x, y, colour, colour);
  } else {
    g.filledBox(x - radius, y - radius, x + radius, y + radius, colour);
  }
}

}  // namespace

const FillTile& classTile(int k) {
  static constexpr std::array<FillTile, 9> tiles = {{
      {0x55, 0x55, 0x55, 0x55, 0x55, 0x55, 0x55, 0x55},  // solid cyan
      {0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA},  // solid magenta
      {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF},  // solid white
      {0x5A, 0x5A, 0x5A, 0x5A, 0x5A, 0x5A, 0x5A, 0x5A},  // cyan and magenta stripes
      {0x50, 0x50, 0x50, 0x50, 0x50, 0x50, 0x50, 0x50},  // cyan and black stripes
      {0xAF, 0xAF, 0xAF, 0xAF, 0xAF, 0xAF, 0xAF, 0xAF},  // magenta and white stripes
      {0x55, 0x55, 0x55, 0x55, 0x00, 0x55, 0x00, 0x55},  // cyan rows, black between
      {0x55, 0x55, 0x55, 0x55, 0xAA, 0xAA, 0xAA, 0xAA},  // cyan over magenta
      {0xAA, 0xAA, 0xAA, 0xAA, 0xFF, 0xFF, 0xFF, 0xFF},  // magenta over white
  }};
  return tiles[static_cast<std::size_t>(k - 1)];
}

int overlayMapColour(const MapSession& m, int i) {
  return m.variableOverlay ? 0 : i % 3 + 1;
}

int overlayLegendColour(const MapSession& m, int i) {
  return m.variableOverlay ? 3 : overlayMapColour(m, i);
}

void drawThematicFills(GraphicsScreen& g, const MapSession& m) {
  const BaseMap& base = m.base;
  const ThematicOverlay& t = m.thematic;
  for (int r = 1; r <= base.regionCount(); ++r) {
    if (!base.drawsRegion(r)) {
      continue;
    }
    const int k = classOf(t.classes, t.values[static_cast<std::size_t>(r - 1)]);
    if (k != 0) {
      g.fillTile(base.centreXOf(r), base.centreYOf(r), classTile(k), RegionBorderColour);
      if (m.showRegions) {
        fillOtherParts(g, base, r, classTile(k));
      }
    }
  }
}

void drawPointsOverlay(GraphicsScreen& g, const MapSession& m) {
  int i = 0;
  for (const auto& set : m.points.sets) {
    ++i;
    const int colour = overlayMapColour(m, i);
    for (int j = 1; j <= set.points.count(); ++j) {
      const float x = set.points.X(j);
      const float y = set.points.Y(j);
      drawSymbol(g, i, x, y, m.view.symbolRadius, colour);
      if (i == 1 && m.pointsOverlay == 2) {
        drawGraphicLabel(g, numberText(j), x, y);
      }
    }
  }
}

void drawNetworkOverlay(GraphicsScreen& g, const MapSession& m) {
  int i = 0;
  for (const auto& net : m.networks.networks) {
    ++i;
    const int colour = overlayMapColour(m, i);
    const int nodes = static_cast<int>(net.x.size());
    for (const auto& link : net.links) {
      // A link naming a node the network does not have is skipped.
      if (link.from < 1 || link.from > nodes || link.to < 1 || link.to > nodes) {
        continue;
      }
      const auto a = static_cast<std::size_t>(link.from - 1);
      const auto b = static_cast<std::size_t>(link.to - 1);
      g.line(net.x[a], net.y[a], net.x[b], net.y[b], colour);
    }
    if (i == 1 && m.networkOverlay == 2) {
      for (std::size_t j = 0; j < net.x.size(); ++j) {
        drawGraphicLabel(g, numberText(net.nodeNumbers[j]), net.x[j], net.y[j]);
      }
    }
  }
}

}  // namespace kora
