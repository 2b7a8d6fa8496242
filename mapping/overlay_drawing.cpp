#include "mapping/overlay_drawing.h"

#include <array>

#include "mapping/graphic_labels.h"
#include "shell/number_form.h"

namespace kora {

namespace {

inline constexpr int RegionBorderColour = 1;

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
