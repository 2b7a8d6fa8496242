/*
 * Draws a 320 x 200 four-colour screen into a byte array laid out in an even and an odd half of
 * video memory. The drawing calls turn world positions into pixels through screenX, screenY and
 * toPixel, cut them to the viewport and end in setPixel. Text takes its own path: print feeds
 * putChar, and drawCell writes whole bytes of dots and keeps the character codes beside them. Both
 * paths share the memory array, and changes to it raise a version number that a front end can
 * compare. Window and viewport are read afresh at each call, so they must be set before the
 * drawing they should affect.
 */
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

// Clamping comes before the cast because converting a double that does not fit the integer is
// undefined. NaN passes through a clamp unchanged, so it is sent to the far left or top first.
// With the default rounding mode halves go to the even number: 2.5 gives 2, 3.5 gives 4.
std::int64_t roundPixel(double offset) {
  if (std::isnan(offset)) {
    return static_cast<std::int64_t>(-FarOff);
  }
  return static_cast<std::int64_t>(std::nearbyint(std::clamp(offset, -FarOff, FarOff)));
}

// Each of the four dots of a nibble, most significant first, as the 2-bit
// colour 3 or 0.
std::uint8_t widenNibble(unsigned nibble) {
  // Nibble 1010 becomes 11 00 11 00, that is 0xCC: one character dot turns into one two-bit pixel,
  // and four of them fill a video byte.
  unsigned out = 0;
  for (unsigned bit = 4; bit-- > 0;) {
    out = (out << 2U) | (((nibble >> bit) & 1U) != 0 ? 3U : 0U);
  }
  return static_cast<std::uint8_t>(out);
}

FillTile solidTile(int colour) {
  FillTile tile;
  // 0x55 is 01 01 01 01, so multiplying copies the colour into all four pixels of the byte: colour
  // 2 gives 0xAA. Only the low two bits of the colour count.
  tile.fill(static_cast<std::uint8_t>((colour & 3) * 0x55));
  return tile;
}

// Takes 64-bit positions so that ellipsePixels can test a centre plus an offset before narrowing
// it to int.
bool inside(const PixelRect& r, std::int64_t x, std::int64_t y) {
  return x >= r.left && x <= r.right && y >= r.top && y <= r.bottom;
}

}  // namespace

GraphicsScreen::GraphicsScreen() { chars_.fill(' '); }

void GraphicsScreen::restore(const GraphicsScreen& saved) {
  // Read before the assignment below overwrites version_. The result is above both numbers, for
  // example 10 now and 4 saved give 11, so a front end that last saw either one notices the
  // change.
  const std::uint64_t version = std::max(version_, saved.version_);
  *this = saved;
  version_ = version + 1;
}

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
  // The size is a power of two, so the mask wraps an offset round the memory: 16384 reads byte 0
  // and -1 reads byte 16383.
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
  // The leftmost pixel of a byte sits in the top two bits: x mod 4 of 0, 1, 2, 3 gives a shift of
  // 6, 4, 2, 0.
  const int shift = 6 - 2 * (x % 4);
  return (memory_[static_cast<std::size_t>(byteOffset(x, y))] >> shift) & 3;
}

void GraphicsScreen::setPixel(int x, int y, int colour) {
  if (x < 0 || x >= Width || y < 0 || y >= Height) {
    return;
  }
  const int shift = 6 - 2 * (x % 4);
  std::uint8_t& b = memory_[static_cast<std::size_t>(byteOffset(x, y))];
  // Clears the pixel's two bits before setting them, so its three neighbours in the byte keep
  // their colours. For x = 5 the shift is 4 and the bits cleared are 0x30.
  b = static_cast<std::uint8_t>((b & ~(3U << shift)) |
                                (static_cast<unsigned>(colour & 3) << shift));
  touch();
}

void GraphicsScreen::plot(int x, int y, int colour, const PixelRect& clip) {
  if (inside(clip, x, y)) {
    setPixel(x, y, colour);
  }
}

// --- Window and viewport ---------------------------------------------------

void GraphicsScreen::setViewport(const PixelRect& viewport, int frameColour) {
  // Corners may come in either order. A rectangle wholly off the screen collapses onto the nearest
  // edge, for example columns 400 to 500 become 319 to 319, so the stored viewport is at least one
  // pixel wide and high.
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
  // The frame lies outside the new viewport, so it is clipped to the whole screen instead. A side
  // next to a screen edge falls outside and is dropped. The horizontal sides include the corners,
  // so the vertical ones run only from top to bottom.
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

// No pixel changes, so the version stays. The scale is not stored but worked out at each use, so
// the window and the viewport may be set in either order.
void GraphicsScreen::setWindow(const WorldRect& window) {
  window_ = window;
  windowSet_ = true;
}

void GraphicsScreen::releaseWindow() {
  windowSet_ = false;
  viewportSet_ = false;
  // The viewport always holds a usable rectangle, which lets the drawing code clip to it without
  // asking whether one was set.
  viewport_ = PixelRect{0, 0, Width - 1, Height - 1};
}

PixelRect GraphicsScreen::clipRect() const { return viewport_; }

double GraphicsScreen::screenX(double x) const {
  if (!windowSet_) {
    return x;
  }
  // With viewport columns 10 to 109 and a window from 0 to 50, x = 25 gives 10 + 25 * 100 / 50 =
  // 60. A window of no width divides by zero; pset, line, circle and floodFill draw nothing when
  // the result is not finite.
  const double w = viewport_.right - viewport_.left + 1;
  return viewport_.left +
         (x - window_.left) * w / (static_cast<double>(window_.right) - window_.left);
}

double GraphicsScreen::screenY(double y) const {
  if (!windowSet_) {
    return y;
  }
  // World y grows upwards and pixel rows downwards, hence the subtraction. With rows 0 to 199 and
  // a window from 0 to 100, y = 100 gives 0 and y = 0 gives 200, one row below the viewport.
  const double h = viewport_.bottom - viewport_.top + 1;
  return viewport_.top + h -
         (y - window_.bottom) * h / (static_cast<double>(window_.top) - window_.bottom);
}

ScreenPoint GraphicsScreen::toPixel(double x, double y) const {
  // The viewport corner plus the rounded offset from it.
  const double ox = screenX(x) - (windowSet_ ? viewport_.left : 0);
  const double oy = screenY(y) - (windowSet_ ? viewport_.top : 0);
  // Rounding the offset rather than the sum matters for halves: offset 2.5 from left 11 gives 11 +
  // 2 = 13, while 13.5 itself would round to 14. The offset is held to 2^29, so the sum still fits
  // an int.
  return ScreenPoint{static_cast<int>(roundPixel(ox) + (windowSet_ ? viewport_.left : 0)),
                     static_cast<int>(roundPixel(oy) + (windowSet_ ? viewport_.top : 0))};
}

double GraphicsScreen::pixelsAcross(double d) const {
  if (!windowSet_) {
    return d;
  }
  const double w = viewport_.right - viewport_.left + 1;
  // A distance has no origin, so neither left edge enters here. The result is negative when the
  // window runs from right to left; circle takes its absolute value.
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
  // Work in offsets from the viewport corner (the screen corner without a
  // window), so the ends round as the other primitives round them.
  const double ox = windowSet_ ? viewport_.left : 0;
  const double oy = windowSet_ ? viewport_.top : 0;
  double ax = screenX(x1) - ox, ay = screenY(y1) - oy;
  double bx = screenX(x2) - ox, by = screenY(y2) - oy;
  // An end that is infinite or not a number leaves the line without a direction, so nothing of it
  // is drawn.
  if (!std::isfinite(ax) || !std::isfinite(ay) || !std::isfinite(bx) ||
      !std::isfinite(by)) {
    return;
  }
  // A line reaching far off the screen is cut to +-2^29 pixels along its
  // own direction; the dot style keeps its phase from the first end.
  std::int64_t skipped = 0;
  {
    // The line is the points p + t * d, with t from 0 at the first end to 1 at the second. Each
    // bound can only raise t0 or lower t1; if they cross, no part lies within the limits.
    double t0 = 0, t1 = 1;
    const double d[2] = {bx - ax, by - ay};
    const double p[2] = {ax, ay};
    for (int k = 0; k < 2; ++k) {
      for (double bound : {-FarOff, FarOff}) {
        // A line parallel to this pair of bounds never crosses them: it is either wholly outside
        // or not limited by them. This also avoids dividing by zero.
        if (d[k] == 0) {
          if ((bound < 0 && p[k] < bound) || (bound > 0 && p[k] > bound)) {
            return;
          }
          continue;
        }
        const double t = (bound - p[k]) / d[k];
        // A rising coordinate comes into range at the low bound and leaves at the high one; a
        // falling one does the reverse. From 0 to 2^30 the high bound gives t = 0.5, which lowers
        // t1.
        const bool entering = (bound < 0) == (d[k] > 0);
        if (entering) {
          t0 = std::max(t0, t);
        } else {
          t1 = std::min(t1, t);
        }
      }
    }
    if (t0 > t1) {
      return;
    }
    if (t0 > 0 || t1 < 1) {
      // One step of the line is one pixel along its longer axis, so this is the number of steps
      // cut off before the new first end.
      skipped = static_cast<std::int64_t>(
          std::nearbyint(t0 * std::max(std::fabs(d[0]), std::fabs(d[1]))));
      // The new first end is kept aside because the second end is still worked out from the old
      // one.
      const double nax = ax + t0 * d[0], nay = ay + t0 * d[1];
      bx = ax + t1 * d[0];
      by = ay + t1 * d[1];
      ax = nax;
      ay = nay;
    }
  }
  const std::int64_t px1 = roundPixel(ax) + static_cast<std::int64_t>(ox);
  const std::int64_t py1 = roundPixel(ay) + static_cast<std::int64_t>(oy);
  const std::int64_t px2 = roundPixel(bx) + static_cast<std::int64_t>(ox);
  const std::int64_t py2 = roundPixel(by) + static_cast<std::int64_t>(oy);
  drawPixelLine(px1, py1, px2, py2, colour, style, skipped);
}

void GraphicsScreen::linePixels(ScreenPoint from, ScreenPoint to, int colour,
                                std::uint16_t style) {
  drawPixelLine(from.x, from.y, to.x, to.y, colour, style, 0);
}

// The pixels are the same whichever end comes first: from the end with the
// smaller major coordinate, step j (0 to n) is at major position a1 + j and
// minor position b1 + floor((2 j |db| + n) / 2n), the minor offset
// j |db| / n rounded with halves away from that end. The dot style counts
// from the line's own first end. Only the steps inside the clip rectangle
// are visited.
void GraphicsScreen::drawPixelLine(std::int64_t x1, std::int64_t y1, std::int64_t x2,
                                   std::int64_t y2, int colour, std::uint16_t style,
                                   std::int64_t phase) {
  const PixelRect& c = viewport_;
  // From here a is the coordinate along the longer axis and b the other, so one loop serves both
  // flat and steep lines.
  const bool xMajor = std::llabs(x2 - x1) >= std::llabs(y2 - y1);
  std::int64_t a1 = xMajor ? x1 : y1, b1 = xMajor ? y1 : x1;
  std::int64_t a2 = xMajor ? x2 : y2, b2 = xMajor ? y2 : x2;
  const bool reversed = a2 < a1;
  if (reversed) {
    std::swap(a1, a2);
    std::swap(b1, b2);
  }
  const std::int64_t n = a2 - a1;
  // Splitting the direction from the distance keeps the minor offset from ever falling as j grows,
  // which the searches below rely on.
  const std::int64_t sb = b2 < b1 ? -1 : 1;
  const std::int64_t adb = std::llabs(b2 - b1);
  const std::int64_t aLow = xMajor ? c.left : c.top, aHigh = xMajor ? c.right : c.bottom;
  const std::int64_t bLow = xMajor ? c.top : c.left, bHigh = xMajor ? c.bottom : c.right;
  // For (0,0) to (4,2), n is 4 and adb is 2, so steps 0 to 4 give offsets 0, 1, 1, 2, 2. A
  // single-pixel line has n = 0 and must not divide. Ends from line() are at most 2^30 apart, so
  // the product stays near 2^61.
  auto minorOffset = [&](std::int64_t j) {
    return n == 0 ? 0 : (2 * j * adb + n) / (2 * n);
  };
  // Steps whose major position lies in the clip range.
  std::int64_t lo = std::max<std::int64_t>(aLow - a1, 0);
  std::int64_t hi = std::min(aHigh - a1, n);
  if (lo > hi) {
    return;
  }
  // The minor offset grows with j; keep the steps whose minor position is
  // in range too.
  const std::int64_t mLow = sb > 0 ? bLow - b1 : b1 - bHigh;
  // The clip range is restated as distances from b1 in the line's direction, so its two limits
  // change places when the line goes towards smaller b.
  const std::int64_t mHigh = sb > 0 ? bHigh - b1 : b1 - bLow;
  // Binary search for the first value in from up to, but not including, to that meets the test; it
  // returns to when none does. The test must stay true once it has become true.
  auto firstWhere = [&](std::int64_t from, std::int64_t to, auto pred) {
    while (from < to) {
      const std::int64_t mid = from + (to - from) / 2;
      if (pred(mid)) {
        to = mid;
      } else {
        from = mid + 1;
      }
    }
    return from;
  };
  lo = firstWhere(lo, hi + 1, [&](std::int64_t j) { return minorOffset(j) >= mLow; });
  // The last visible step is the one before the first that passes the far limit. If no step is in
  // range, lo ends above hi and the loop does not run.
  hi = firstWhere(lo, hi + 1, [&](std::int64_t j) { return minorOffset(j) > mHigh; }) - 1;
  for (std::int64_t j = lo; j <= hi; ++j) {
    // Counts from the caller's first end even when the ends were swapped: with n = 10, j = 0 is
    // then step 10. Style 0xF0F0 draws steps 0 to 3 and skips 4 to 7.
    const std::int64_t step = (reversed ? n - j : j) + phase;
    if (((style >> (15 - step % 16)) & 1U) == 0) {
      continue;
    }
    const std::int64_t a = a1 + j, b = b1 + sb * minorOffset(j);
    setPixel(static_cast<int>(xMajor ? a : b), static_cast<int>(xMajor ? b : a), colour);
  }
}

void GraphicsScreen::box(double x1, double y1, double x2, double y2, int colour) {
  const ScreenPoint a = toPixel(x1, y1);
  const ScreenPoint b = toPixel(x2, y2);
  const int l = std::min(a.x, b.x), r = std::max(a.x, b.x);
  const int t = std::min(a.y, b.y), btm = std::max(a.y, b.y);
  const PixelRect& c = viewport_;
  // The loops are cut to the viewport because a corner may be 2^29 pixels away. plot still has to
  // test the coordinate that stays fixed along each side.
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
  for (int y = std::max(std::min(a.y, b.y), c.top);
       y <= std::min(std::max(a.y, b.y), c.bottom); ++y) {
    for (int x = std::max(std::min(a.x, b.x), c.left);
         x <= std::min(std::max(a.x, b.x), c.right); ++x) {
      setPixel(x, y, colour);
    }
  }
}

void GraphicsScreen::circle(double x, double y, double radius, int colour) {
  if (!std::isfinite(screenX(x)) || !std::isfinite(screenY(y))) {
    return;
  }
  const double across = std::fabs(pixelsAcross(radius));
  if (!std::isfinite(across)) {
    return;
  }
  // Radii beyond the screen's size draw nothing visible; holding them keeps
  // the outline's loop short.
  const double held = std::min(across, 4.0 * Width);
  // Both radii are rounded from the same unrounded value: 10.4 gives 10 across and 8.67, so 9,
  // down, where 5/6 of the rounded 10 would give 8.
  ellipsePixels(toPixel(x, y), static_cast<int>(std::nearbyint(held)),
                static_cast<int>(std::nearbyint(held * 5.0 / 6.0)), colour);
}

// The midpoint rule on one quadrant, mirrored into the other three; each
// step moves one pixel across, down or both, so the outline is
// 8-connected.
void GraphicsScreen::ellipsePixels(ScreenPoint centre, int rx, int ry, int colour) {
  const PixelRect& c = viewport_;
  auto plot4 = [&](std::int64_t dx, std::int64_t dy) {
    for (std::int64_t sx : {-dx, dx}) {
      for (std::int64_t sy : {-dy, dy}) {
        const std::int64_t px = centre.x + sx, py = centre.y + sy;
        if (inside(c, px, py)) {
          setPixel(static_cast<int>(px), static_cast<int>(py), colour);
        }
      }
    }
  };
  rx = std::abs(rx);
  ry = std::abs(ry);
  // With no height the loops below would plot only the centre, so the flat line is drawn here over
  // its full width.
  if (ry == 0) {
    for (int dx = 0; dx <= rx; ++dx) {
      plot4(dx, 0);
    }
    return;
  }
  const std::int64_t rx2 = std::int64_t{rx} * rx, ry2 = std::int64_t{ry} * ry;
  std::int64_t x = 0, y = ry;
  // Decision values scaled by 4 so they stay whole.
  std::int64_t d = 4 * ry2 - 4 * rx2 * ry + rx2;
  // The flatter part moves one column a turn. The sign of d says whether the midpoint between the
  // two candidate pixels is inside the ellipse; below zero the row is kept. Radii 6 and 5 start at
  // d = 100 - 720 + 36 = -584 and give (0,5), (1,5), (2,5), (3,4), (4,4).
  while (ry2 * x < rx2 * y) {
    plot4(x, y);
    ++x;
    if (d < 0) {
      d += 4 * ry2 * (2 * x + 1);
    } else {
      --y;
      d += 4 * ry2 * (2 * x + 1) - 8 * rx2 * y;
    }
  }
  // The steeper part moves one row a turn, so d is set up again for the midpoint half a column out
  // and one row down. In the same example it starts at 1 and gives (5,3), (5,2), (6,1), (6,0).
  d = ry2 * (2 * x + 1) * (2 * x + 1) + 4 * rx2 * (y - 1) * (y - 1) - 4 * rx2 * ry2;
  while (y >= 0) {
    plot4(x, y);
    --y;
    if (d > 0) {
      d += 4 * rx2 - 8 * rx2 * y;
    } else {
      ++x;
      d += 8 * ry2 * x - 8 * rx2 * y + 4 * rx2;
    }
  }
}

void GraphicsScreen::fill(double x, double y, int colour, int border) {
  floodFill(x, y, border, solidTile(colour));
}

void GraphicsScreen::fillTile(double x, double y, const FillTile& tile, int border) {
  floodFill(x, y, border, tile);
}

void GraphicsScreen::floodFill(double x, double y, int border, const FillTile& tile) {
  if (!std::isfinite(screenX(x)) || !std::isfinite(screenY(y))) {
    return;
  }
  const PixelRect& c = viewport_;
  const ScreenPoint start = toPixel(x, y);
  border &= 3;
  if (!inside(c, start.x, start.y) || pixel(start.x, start.y) == border) {
    return;
  }
  // Colour alone cannot mark what is done: a painted pixel that is not of the border colour would
  // still look open and be seeded again without end.
  std::vector<std::uint8_t> visited(static_cast<std::size_t>(Width * Height), 0);
  auto open = [&](int px, int py) {
    return visited[static_cast<std::size_t>(py * Width + px)] == 0 &&
           pixel(px, py) != border;
  };
  auto paint = [&](int px, int py) {
    visited[static_cast<std::size_t>(py * Width + px)] = 1;
    // Pixel (5, 9) takes the second pixel of tile byte 1. Using screen positions makes
    // neighbouring fills with one tile join without a seam.
    const std::uint8_t row = tile[static_cast<std::size_t>(py % 8)];
    setPixel(px, py, (row >> (6 - 2 * (px % 4))) & 3);
  };
  // Span filling: a seed grows into the run of open pixels on its row, and
  // the rows above and below get a seed for each open run beside it.
  std::vector<ScreenPoint> seeds{start};
  while (!seeds.empty()) {
    const ScreenPoint p = seeds.back();
    seeds.pop_back();
    // Another run may have painted this pixel after its seed was stored.
    if (!open(p.x, p.y)) {
      continue;
    }
    int l = p.x, r = p.x;
    while (l > c.left && open(l - 1, p.y)) {
      --l;
    }
    while (r < c.right && open(r + 1, p.y)) {
      ++r;
    }
    for (int px = l; px <= r; ++px) {
      paint(px, p.y);
    }
    for (int ny : {p.y - 1, p.y + 1}) {
      if (ny < c.top || ny > c.bottom) {
        continue;
      }
      // Only the first pixel of each open run is stored: columns 3 to 5 and 8 give seeds at 3 and
      // 8. A run reaching beyond l or r is widened when its seed is taken up.
      bool inRun = false;
      for (int px = l; px <= r; ++px) {
        const bool o = open(px, ny);
        if (o && !inRun) {
          seeds.push_back({px, ny});
        }
        inRun = o;
      }
    }
  }
}

// --- Text cells ----------------------------------------------------------------

void GraphicsScreen::drawCell(int row, int col, std::uint8_t ch) {
  chars_[static_cast<std::size_t>((row - 1) * TextCols + (col - 1))] = ch;
  const auto& shape = characterShape(ch);
  for (int k = 0; k < 8; ++k) {
    // A cell is 8 pixels, exactly two bytes, and starts on a byte boundary, so whole bytes are
    // replaced without masking. The version is left to print.
    const int offset = byteOffset(8 * (col - 1), 8 * (row - 1) + k);
    memory_[static_cast<std::size_t>(offset)] =
        widenNibble(shape[static_cast<std::size_t>(k)] >> 4U);
    memory_[static_cast<std::size_t>(offset + 1)] =
        widenNibble(shape[static_cast<std::size_t>(k)] & 15U);
  }
}

void GraphicsScreen::scrollBody() {
  // Rows are copied one at a time because even and odd rows lie in separate halves of memory.
  // Going from the top down, each row is read before it is overwritten.
  for (int y = 0; y < 184; ++y) {
    std::copy_n(memory_.begin() + rowOffset(y + 8), BytesPerRow,
                memory_.begin() + rowOffset(y));
  }
  for (int y = 184; y < 192; ++y) {
    std::fill_n(memory_.begin() + rowOffset(y), BytesPerRow, std::uint8_t{0});
  }
  std::copy(chars_.begin() + TextCols, chars_.begin() + 24 * TextCols, chars_.begin());
  std::fill(chars_.begin() + 23 * TextCols, chars_.begin() + 24 * TextCols,
            std::uint8_t{' '});
}

void GraphicsScreen::newLine() {
  col_ = 1;
  // On row 25 neither branch applies: the cursor only returns to column 1.
  if (row_ == 24) {
    scrollBody();
  } else if (row_ < 24) {
    ++row_;
  }
  touch();
}

void GraphicsScreen::putChar(std::uint8_t ch) {
  // Wrapping waits for the next character, so the column can stand at 41. Forty characters
  // followed by a line end thus take one line, and filling row 24 does not scroll by itself.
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
    // Carriage return is the only code treated as a line end; other codes, line feed included, are
    // drawn as characters.
    if (c == '\r') {
      newLine();
    } else {
      putChar(static_cast<std::uint8_t>(c));
    }
  }
  touch();
}

void GraphicsScreen::locate(int row, int col) {
  // drawCell computes its indexes from these values without a check, so they are held to the
  // screen here.
  row_ = std::clamp(row, 1, TextRows);
  col_ = std::clamp(col, 1, TextCols);
  touch();
}

std::uint8_t GraphicsScreen::cellChar(int row, int col) const {
  // Rows and columns count from 1, so row 2, column 1 is index 40. The caller must pass a row from
  // 1 to 25 and a column from 1 to 40.
  return chars_[static_cast<std::size_t>((row - 1) * TextCols + (col - 1))];
}

bool GraphicsScreen::cellIntact(int row, int col) const {
  const auto& shape = characterShape(cellChar(row, col));
  // Compares the same 16 bytes that drawCell writes. Drawing that leaves each dot its old colour
  // goes unnoticed.
  for (int k = 0; k < 8; ++k) {
    const int offset = byteOffset(8 * (col - 1), 8 * (row - 1) + k);
    const unsigned dots = shape[static_cast<std::size_t>(k)];
    if (memory_[static_cast<std::size_t>(offset)] != widenNibble(dots >> 4U) ||
        memory_[static_cast<std::size_t>(offset + 1)] != widenNibble(dots & 15U)) {
      return false;
    }
  }
  return true;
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
  // Blanks are trimmed while one byte is still one cell, before conversion can make characters
  // longer. A blank row gives an empty string.
  auto end = text.find_last_not_of(' ');
  text.resize(end == std::string::npos ? 0 : end + 1);
  return cp437ToUtf8(text);
}

}  // namespace kora
