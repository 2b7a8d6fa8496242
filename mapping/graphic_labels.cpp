#include "mapping/graphic_labels.h"

#include <cmath>
#include <string>

namespace kora {

void drawGraphicLabel(GraphicsScreen& g, std::string_view text, float x, float y) {
  const WorldRect& w = g.window();
  // Written so that a position that is not a number is outside too.
  if (!(x >= w.left && x <= w.right && y >= w.bottom && y <= w.top)) {
    return;
  }
  const double sx = g.screenX(x);
  const double sy = g.screenY(y);
  // Inside the window the position lies on the viewport; a window zoomed
  // until its width or height is no longer a number gives none.
  if (!(sx >= 0 && sx <= GraphicsScreen::Width && sy >= 0 &&
        sy <= GraphicsScreen::Height)) {
    return;
  }
  int px = 4 * (static_cast<int>(std::floor(sx / 4)) + 1);
  const int py = 8 * (static_cast<int>(std::floor(sy / 8)) + 1);
  for (char c : text) {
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

void drawRegionNumber(GraphicsScreen& g, const BaseMap& base, int r) {
  const float x = base.centreXOf(r);
  const float y = base.centreYOf(r);
  g.pset(x, y, 0);
  const ScreenPoint p = g.toPixel(x, y);
  const int column = 1 + static_cast<int>(std::floor((p.x + 5) / 8.0));
  const int row = 1 + static_cast<int>(std::floor((p.y + 5) / 8.0));
  if (column > 1 && column < 40 && row > 1 && row < 24) {
    g.locate(row, column);
    g.print(std::to_string(r));
  }
}

}  // namespace kora
