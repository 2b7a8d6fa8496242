#include "platform/graphics_screen.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "platform/cp437.h"

namespace kora {

namespace {

// Screen positions are held to this many pixels either side, so pixel
// arithmetic stays within 64-bit integers; lines are cut to it first so
// they keep their slope.
constexpr double FarOff = 536870912.0;  // 2^29

std::int64_t roundPixel(double offset) {
  if (std::isnan(offset)) {
    return static_cast<std::int64_t>(-FarOff);
  }
  return static_cast<std::int64_t>(std::nearbyint(std::clamp(offset, -FarOff, FarOff)));
}

// Each of the four dots of a nibble, most significant first, as the 2-bit
// colour 3 or 0.
std::uint8_t widenNibble(unsigned nibble) {
  std::uint8_t out = 0;
  for (int bit = 3; bit >= 0; --bit) {
    out = static_cast<std::uint8_t>((out << 2) | (((nibble >> bit) & 1U) != 0 ? 3U : 0U));
  }
  return out;
}

FillTile solidTile(int colour) {
  FillTile tile;
  tile.fill(static_cast<std::uint8_t>((colour & 3) * 0x55));
  return tile;
}

bool inside(const PixelRect& r, std::int64_t x, std::int64_t y) {
  return x >= r.left && x <= r.right && y >= r.top && y <= r.bottom;
}

}  // namespace

GraphicsScreen::GraphicsScreen() { chars_.fill(' '); }

void GraphicsScreen::show() {
  shown_ = true;
  touch();
}

void GraphicsScreen::hide() {
  shown_ = false;
  touch();
}

void GraphicsScreen::clear() {
  memory_.fill(0);
  chars_.fill(' ');
  row_ = 1;
  col_ = 1;
  touch();
}

// --- Video memory and pixels ---------------------------------------------

std::uint8_t GraphicsScreen::videoByte(int offset) const {
  return memory_[static_cast<std::size_t>(offset & (MemoryBytes - 1))];
}

void GraphicsScreen::setVideoByte(int offset, std::uint8_t value) {
  memory_[static_cast<std::size_t>(offset & (MemoryBytes - 1))] = value;
  touch();
}

void GraphicsScreen::orVideoByte(int offset, std::uint8_t bits) {
  memory_[static_cast<std::size_t>(offset & (MemoryBytes - 1))] |= bits;
  touch();
}

int GraphicsScreen::pixel(int x, int y) const {
  if (x < 0 || x >= Width || y < 0 || y >= Height) {
    return 0;
  }
  const int shift = 6 - 2 * (x % 4);
  return (memory_[static_cast<std::size_t>(byteOffset(x, y))] >> shift) & 3;
}

void GraphicsScreen::setPixel(int x, int y, int colour) {
  if (x < 0 || x >= Width || y < 0 || y >= Height) {
    return;
  }
  const int shift = 6 - 2 * (x % 4);
  std::uint8_t& b = memory_[static_cast<std::size_t>(byteOffset(x, y))];
  b = static_cast<std::uint8_t>((b & ~(3U << shift)) | (static_cast<unsigned>(colour & 3) << shift));
  touch();
}

void GraphicsScreen::plot(int x, int y, int colour, const PixelRect& clip) {
  if (inside(clip, x, y)) {
    setPixel(x, y, colour);
  }
}

// --- Window and viewport ---------------------------------------------------

void GraphicsScreen::setViewport(const PixelRect& viewport, int frameColour) {
  PixelRect v = viewport;
  if (v.left > v.right) {
    std::swap(v.left, v.right);
  }
  if (v.top > v.bottom) {
    std::swap(v.top, v.bottom);
  }
  v.left = std::clamp(v.left, 0, Width - 1);
  v.right = std::clamp(v.right, 0, Width - 1);
  v.top = std::clamp(v.top, 0, Height - 1);
  v.bottom = std::clamp(v.bottom, 0, Height - 1);
  if (frameColour >= 0 && frameColour <= 3) {
    const PixelRect screen{0, 0, Width - 1, Height - 1};
    for (int x = v.left - 1; x <= v.right + 1; ++x) {
      plot(x, v.top - 1, frameColour, screen);
      plot(x, v.bottom + 1, frameColour, screen);
    }
    for (int y = v.top; y <= v.bottom; ++y) {
      plot(v.left - 1, y, frameColour, screen);
      plot(v.right + 1, y, frameColour, screen);
    }
  }
  viewport_ = v;
  viewportSet_ = true;
  touch();
}

void GraphicsScreen::setWindow(const WorldRect& window) {
  window_ = window;
  windowSet_ = true;
}

void GraphicsScreen::releaseWindow() {
  windowSet_ = false;
  viewportSet_ = false;
  viewport_ = PixelRect{0, 0, Width - 1, Height - 1};
}

PixelRect GraphicsScreen::clipRect() const { return viewport_; }

double GraphicsScreen::screenX(double x) const {
  if (!windowSet_) {
    return x;
  }
  const double w = viewport_.right - viewport_.left + 1;
  return viewport_.left + (x - window_.left) * w / (static_cast<double>(window_.right) - window_.left);
}

double GraphicsScreen::screenY(double y) const {
  if (!windowSet_) {
    return y;
  }
  const double h = viewport_.bottom - viewport_.top + 1;
  return viewport_.top + h -
         (y - window_.bottom) * h / (static_cast<double>(window_.top) - window_.bottom);
}

ScreenPoint GraphicsScreen::toPixel(double x, double y) const {
  // The viewport corner plus the rounded offset from it.
  const double ox = screenX(x) - (windowSet_ ? viewport_.left : 0);
  const double oy = screenY(y) - (windowSet_ ? viewport_.top : 0);
  return ScreenPoint{static_cast<int>(roundPixel(ox) + (windowSet_ ? viewport_.left : 0)),
                     static_cast<int>(roundPixel(oy) + (windowSet_ ? viewport_.top : 0))};
}

double GraphicsScreen::pixelsAcross(double d) const {
  if (!windowSet_) {
    return d;
  }
  const double w = viewport_.right - viewport_.left + 1;
  return d * w / (static_cast<double>(window_.right) - window_.left);
}

// --- Primitives --------------------------------------------------------------

void GraphicsScreen::pset(double x, double y, int colour) {
  if (!std::isfinite(screenX(x)) || !std::isfinite(screenY(y))) {
    return;
  }
  const ScreenPoint p = toPixel(x, y);
  plot(p.x, p.y, colour, viewport_);
}

void GraphicsScreen::line(double x1, double y1, double x2, double y2, int colour,
                          std::uint16_t style) {
  (void)x1;
  (void)y1;
  (void)x2;
  (void)y2;
  (void)colour;
  (void)style;
}

void GraphicsScreen::box(double x1, double y1, double x2, double y2, int colour) {
  const ScreenPoint a = toPixel(x1, y1);
  const ScreenPoint b = toPixel(x2, y2);
  const int l = std::min(a.x, b.x), r = std::max(a.x, b.x);
  const int t = std::min(a.y, b.y), btm = std::max(a.y, b.y);
  const PixelRect& c = viewport_;
  for (int x = std::max(l, c.left); x <= std::min(r, c.right); ++x) {
    plot(x, t, colour, c);
    plot(x, btm, colour, c);
  }
  for (int y = std::max(t, c.top); y <= std::min(btm, c.bottom); ++y) {
    plot(l, y, colour, c);
    plot(r, y, colour, c);
  }
}

void GraphicsScreen::filledBox(double x1, double y1, double x2, double y2, int colour) {
  const ScreenPoint a = toPixel(x1, y1);
  const ScreenPoint b = toPixel(x2, y2);
  const PixelRect& c = viewport_;
  for (int y = std::max(std::min(a.y, b.y), c.top); y <= std::min(std::max(a.y, b.y), c.bottom);
       ++y) {
    for (int x = std::max(std::min(a.x, b.x), c.left);
         x <= std::min(std::max(a.x, b.x), c.right); ++x) {
      setPixel(x, y, colour);
    }
  }
}

void GraphicsScreen::circle(double x, double y, double radius, int colour) {
  (void)x;
  (void)y;
  (void)radius;
  (void)colour;
}

void GraphicsScreen::ellipsePixels(ScreenPoint centre, int rx, int ry, int colour) {
  (void)centre;
  (void)rx;
  (void)ry;
  (void)colour;
}

void GraphicsScreen::fill(double x, double y, int colour, int border) {
  floodFill(x, y, border, solidTile(colour));
}

void GraphicsScreen::fillTile(double x, double y, const FillTile& tile, int border) {
  floodFill(x, y, border, tile);
}

void GraphicsScreen::floodFill(double x, double y, int border, const FillTile& tile) {
  (void)x;
  (void)y;
  (void)border;
  (void)tile;
}

// --- Text cells ----------------------------------------------------------------

void GraphicsScreen::drawCell(int row, int col, std::uint8_t ch) {
  chars_[static_cast<std::size_t>((row - 1) * TextCols + (col - 1))] = ch;
  const auto& shape = characterShape(ch);
  for (int k = 0; k < 8; ++k) {
    const int offset = byteOffset(8 * (col - 1), 8 * (row - 1) + k);
    memory_[static_cast<std::size_t>(offset)] = widenNibble(shape[static_cast<std::size_t>(k)] >> 4U);
    memory_[static_cast<std::size_t>(offset + 1)] = widenNibble(shape[static_cast<std::size_t>(k)] & 15U);
  }
}

void GraphicsScreen::scrollBody() {
  for (int y = 0; y < 184; ++y) {
    std::copy_n(memory_.begin() + rowOffset(y + 8), BytesPerRow, memory_.begin() + rowOffset(y));
  }
  for (int y = 184; y < 192; ++y) {
    std::fill_n(memory_.begin() + rowOffset(y), BytesPerRow, std::uint8_t{0});
  }
  std::copy(chars_.begin() + TextCols, chars_.begin() + 24 * TextCols, chars_.begin());
  std::fill(chars_.begin() + 23 * TextCols, chars_.begin() + 24 * TextCols, std::uint8_t{' '});
}

void GraphicsScreen::newLine() {
  col_ = 1;
  if (row_ == 24) {
    scrollBody();
  } else if (row_ < 24) {
    ++row_;
  }
  touch();
}

void GraphicsScreen::putChar(std::uint8_t ch) {
  if (col_ > TextCols) {
    if (row_ == TextRows) {
      return;  // the bottom line does not wrap: text past column 40 is lost
    }
    newLine();
  }
  drawCell(row_, col_, ch);
  ++col_;
}

void GraphicsScreen::print(std::string_view cp437) {
  for (char c : cp437) {
    if (c == '\r') {
      newLine();
    } else {
      putChar(static_cast<std::uint8_t>(c));
    }
  }
  touch();
}

void GraphicsScreen::locate(int row, int col) {
  row_ = std::clamp(row, 1, TextRows);
  col_ = std::clamp(col, 1, TextCols);
  touch();
}

std::uint8_t GraphicsScreen::cellChar(int row, int col) const {
  return chars_[static_cast<std::size_t>((row - 1) * TextCols + (col - 1))];
}

std::string GraphicsScreen::rowText(int row) const {
  std::string text(TextCols, ' ');
  for (int col = 1; col <= TextCols; ++col) {
    text[static_cast<std::size_t>(col - 1)] = static_cast<char>(cellChar(row, col));
  }
  return text;
}

std::string GraphicsScreen::rowUtf8(int row) const {
  std::string text = rowText(row);
  auto end = text.find_last_not_of(' ');
  text.resize(end == std::string::npos ? 0 : end + 1);
  return cp437ToUtf8(text);
}

}  // namespace kora
