/*
 * Draws a fixed map in layers whose order matters: the outlines bound the fills, the grid and
 * symbols go over the filled regions, and the labels are OR-ed in after them. World coordinates go
 * through the viewport and window set at the start, while the titles are placed by text row and
 * column.
 */
#include "frontends/demo/demo_picture.h"

#include <cmath>
#include <string>

namespace kora {

namespace {

struct WorldPoint {
  double x, y;
};

// The video-memory label: each character's 8 dots folded into 4 pixels,
// OR-ed with what is there.
void orLabel(GraphicsScreen& g, const std::string& text, double x, double y) {
  // Moves to the next 4-pixel column, so that a character starts on a video byte: a screen x of
  // 37.5 gives 4 * (9 + 1) = 40.
  int px = 4 * (static_cast<int>(std::floor(g.screenX(x) / 4)) + 1);
  const int py = 8 * (static_cast<int>(std::floor(g.screenY(y) / 8)) + 1);
  for (char c : text) {
    // py is a multiple of 8, so 8 to 184 pass, and the shape's eight rows end at py.
    if (px > 314 || py < 5 || py > 189) {
      return;
    }
    const auto& shape = characterShape(static_cast<std::uint8_t>(c));
    for (int k = 0; k < 8; ++k) {
      g.orVideoByte(GraphicsScreen::byteOffset(px, py - 7 + k),
                    shape[static_cast<std::size_t>(k)]);
    }
    px += 4;
  }
}

}  // namespace

void drawDemoPicture(GraphicsScreen& g) {
  g.clear();
  g.setViewport({5, 5, 314, 189}, 3);
  // 310 x 185 pixels show 155 x 92.5 units, about 2 pixels per unit in both directions.
  g.setWindow({0, 155, 0, 92.5f});
  // Three regions sharing edges, outlined in colour 1.
  const WorldPoint pts[] = {{10, 10}, {70, 8},   {75, 50},  {40, 80},
                            {8, 60},  {120, 15}, {140, 70}, {100, 85}};
  auto edge = [&](int a, int b) { g.line(pts[a].x, pts[a].y, pts[b].x, pts[b].y, 1); };
  const int outline[][2] = {{0, 1}, {1, 2}, {2, 3}, {3, 4}, {4, 0},
                            {1, 5}, {5, 6}, {6, 2}, {6, 7}, {7, 3}};
  for (const auto& e : outline) {
    edge(e[0], e[1]);
  }
  g.fillTile(35, 40, FillTile{0x5A, 0x5A, 0x5A, 0x5A, 0x5A, 0x5A, 0x5A, 0x5A}, 1);
  g.fillTile(100, 40, FillTile{0x55, 0x55, 0x55, 0x55, 0xAA, 0xAA, 0xAA, 0xAA}, 1);
  g.fill(80, 70, 2, 1);
  // The grid every 20 world units in style A0A0.
  for (int gx = -160; gx <= 320; gx += 20) {
    g.line(gx, -100, gx, 200, 1, 0xA0A0);
  }
  for (int gy = -100; gy <= 200; gy += 20) {
    g.line(-160, gy, 320, gy, 1, 0xA0A0);
  }
  // Point symbols: filled discs and boxes.
  for (int i = 0; i < 6; ++i) {
    const double x = 20 + 22 * i, y = 88;
    if (i % 2 == 0) {
      g.circle(x, y, 1.5, 3);
      g.fill(x, y, 3, 3);
    } else {
      g.filledBox(x - 1.5, y - 1.5, x + 1.5, y + 1.5, 3);
    }
  }
  g.circle(130, 40, 12, 3);
  for (std::size_t i = 0; i < std::size(pts); ++i) {
    // The leading blank moves the number one 4-pixel cell away from its point.
    orLabel(g, " " + std::to_string(i + 1), pts[i].x, pts[i].y);
  }
  g.locate(1, 2);
  g.print("Demo town of Veld");
  g.locate(24, 33);
  g.print(" kora ");
  g.locate(25, 1);
  g.print(" P/pan  +-/zoom  R/restore  CR/proceed ");
}

}  // namespace kora
