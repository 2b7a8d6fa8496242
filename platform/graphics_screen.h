#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/text_cells.h"

namespace kora {

// A colour of the graphics screen's palette as red, green and blue.
struct Rgb {
  std::uint8_t r = 0, g = 0, b = 0;
  bool operator==(const Rgb&) const = default;
};

// The four colours of the map screen: 0 black (the background), then the
// palette 1 cyan, 2 magenta, 3 white.
inline constexpr std::array<Rgb, 4> GraphicsPalette = {
    Rgb{0x00, 0x00, 0x00}, Rgb{0x55, 0xFF, 0xFF}, Rgb{0xFF, 0x55, 0xFF},
    Rgb{0xFF, 0xFF, 0xFF}};

// A fill pattern: 8 bytes, one per pixel row from the top, each byte four
// 2-bit colours with the leftmost pixel in the two most significant bits.
using FillTile = std::array<std::uint8_t, 8>;

// A pixel position on the screen: column x from 0 at the left, row y from 0
// at the top.
struct ScreenPoint {
  int x = 0;
  int y = 0;
  bool operator==(const ScreenPoint&) const = default;
};

// A rectangle of screen pixels, both corners included.
struct PixelRect {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
  bool operator==(const PixelRect&) const = default;
};

// The world rectangle shown in the viewport; larger y is higher up.
struct WorldRect {
  float left = 0;
  float right = 0;
  float bottom = 0;
  float top = 0;
  bool operator==(const WorldRect&) const = default;
};

// The 8 x 8 character shapes of codes 0 to 127 (our own drawing of the
// classic PC shapes): 8 bytes per code, top row first, the most significant
// bit for the leftmost dot. Codes 128 and above have no shape (blank).
const std::array<std::uint8_t, 8>& characterShape(std::uint8_t code);

// The 320 x 200 four-colour graphics screen for maps.
//
// Video memory is held as on the PC's colour graphics adapter: pixel row r
// starts at byte (r mod 2) x 8192 + (r div 2) x 80, each row has 80 bytes,
// each byte four 2-bit pixels with the leftmost in bits 7 and 6. Bytes
// 8000-8191 and 16192-16383 belong to no row.
//
// Over the pixels lie 40 x 25 text cells of 8 x 8 pixels. Printed text
// replaces whole cells (dots in colour 3, the rest 0) and the characters are
// kept, so traces can show what was printed. Writing follows the text
// screen's rules on 40 columns: text past column 40 wraps to the next row;
// a line end on row 24 scrolls text rows 1-24 (pixel rows 0-191) up one
// row; row 25 never scrolls and writing on it never ends a line, so text
// past its column 40 is lost.
//
// Drawing takes positions in the current coordinates: world units of the
// window while one is set, otherwise screen pixels. World positions map
// onto the viewport with W and H its width and height in pixels:
//   px = viewport.left + (x - left) * W / (right - left)
//   py = viewport.top + H - (y - bottom) * H / (top - bottom)
// and are rounded to pixels as viewport.left (or .top) plus the rounded
// offset, halves to even. So x = right and y = bottom land one pixel
// outside the viewport. Everything drawn through the primitives is clipped
// to the viewport while one is set, and to the screen always; text cells
// and byte access are never clipped.
class GraphicsScreen : public TextCells {
 public:
  static constexpr int Width = 320;
  static constexpr int Height = 200;
  static constexpr int BytesPerRow = 80;
  static constexpr int MemoryBytes = 16384;
  static constexpr int TextRows = 25;
  static constexpr int TextCols = 40;
  // The dot style of a plain line: every pixel drawn.
  static constexpr std::uint16_t SolidLine = 0xFFFF;

  GraphicsScreen();

  // --- Showing --------------------------------------------------------
  // Whether the graphics screen is what the user sees. The program shows
  // it for a map and hides it after; the text screen is kept meanwhile.
  bool shown() const { return shown_; }
  void show();
  void hide();
  // Counts every change of pixels, cells, cursor or shown state, so a front
  // end can tell when to redraw.
  std::uint64_t version() const { return version_; }

  // Puts back a screen saved earlier by copying, counted as one change so a
  // front end redraws it.
  void restore(const GraphicsScreen& saved);

  // Every pixel colour 0, every text cell blank, cursor to row 1, column 1.
  // The window and viewport stay as they are.
  void clear();

  // --- Video memory and pixels (screen pixels, never clipped) -----------
  static constexpr int rowOffset(int y) { return (y % 2) * 8192 + (y / 2) * BytesPerRow; }
  // The byte holding pixel (x, y) and its three neighbours of the same
  // 4-pixel group.
  static constexpr int byteOffset(int x, int y) { return rowOffset(y) + x / 4; }
  std::uint8_t videoByte(int offset) const;
  void setVideoByte(int offset, std::uint8_t value);
  // Replaces the byte by its bitwise OR with bits (how map labels are laid
  // over the map).
  void orVideoByte(int offset, std::uint8_t bits);
  const std::array<std::uint8_t, MemoryBytes>& memory() const { return memory_; }

  // The colour 0-3 of a pixel; 0 outside the screen.
  int pixel(int x, int y) const;
  // Sets one pixel in screen coordinates; ignored outside the screen.
  void setPixel(int x, int y, int colour);

  // --- Window and viewport ----------------------------------------------
  // Sets the viewport (clipping everything drawn) and, when frameColour is
  // 0-3, draws its frame one pixel outside it.
  void setViewport(const PixelRect& viewport, int frameColour = -1);
  // Maps the world rectangle onto the viewport (the whole screen when no
  // viewport is set).
  void setWindow(const WorldRect& window);
  // Back to the full screen in pixel coordinates, no viewport.
  void releaseWindow();
  bool windowSet() const { return windowSet_; }
  bool viewportSet() const { return viewportSet_; }
  const WorldRect& window() const { return window_; }
  // The viewport, or the whole screen when none is set.
  PixelRect clipRect() const;

  // The unrounded screen position of a position in the current
  // coordinates (the position itself without a window).
  double screenX(double x) const;
  double screenY(double y) const;
  // The rounded screen position, as every primitive takes it. Positions
  // far off the screen are held to +-2^29 pixels.
  ScreenPoint toPixel(double x, double y) const;
  // The horizontal distance d in the current coordinates in pixels,
  // unrounded.
  double pixelsAcross(double d) const;

  // --- Primitives (current coordinates, clipped) -------------------------
  void pset(double x, double y, int colour);
  // A line from one end to the other, both ends drawn; its pixels do not
  // depend on which end comes first, so an edge two regions share is the
  // same line for both. The dot style gives one bit per pixel along the
  // line from its first end, most significant bit first and repeating: a 1
  // draws the pixel, a 0 leaves it.
  void line(double x1, double y1, double x2, double y2, int colour,
            std::uint16_t style = SolidLine);
  // The same between two screen pixels, whatever the window.
  void linePixels(ScreenPoint from, ScreenPoint to, int colour,
                  std::uint16_t style = SolidLine);
  // The outline of the rectangle with these corners.
  void box(double x1, double y1, double x2, double y2, int colour);
  // Every pixel of the rectangle with these corners.
  void filledBox(double x1, double y1, double x2, double y2, int colour);
  // An ellipse around (x, y): the horizontal radius is `radius` in the
  // current coordinates converted to pixels, the vertical one 5/6 of it
  // (the proportion that makes it round on the PC's 4:3 screen), both
  // rounded to whole pixels. Its outline is 8-connected, so a fill from the
  // centre stays inside.
  void circle(double x, double y, double radius, int colour);
  // The same ellipse with radii given in whole pixels.
  void ellipsePixels(ScreenPoint centre, int rx, int ry, int colour);
  // Fills the region of pixels 4-connected to (x, y) that are not of the
  // border colour, inside the clip rectangle, with a colour or with a tile
  // anchored to the screen (pixel (px, py) takes 2-bit group px mod 4 of
  // tile byte py mod 8). Nothing happens when the start is clipped or has
  // the border colour. Each pixel is visited once, so a tile holding the
  // border colour cannot make the fill run on.
  void fill(double x, double y, int colour, int border);
  void fillTile(double x, double y, const FillTile& tile, int border);

  // --- Text cells (never clipped) ------------------------------------------
  void print(std::string_view cp437) override;
  void newLine() override;
  void locate(int row, int col) override;
  int cursorRow() const override { return row_; }
  int cursorCol() const override { return col_; }
  int columns() const override { return TextCols; }
  // The character last printed in a cell (a blank after clear()).
  std::uint8_t cellChar(int row, int col) const;
  // Whether the cell's pixels still show exactly that character's shape
  // (dots in colour 3, the rest 0): nothing was drawn over it since.
  bool cellIntact(int row, int col) const;
  // The 40 characters of a text row.
  std::string rowText(int row) const;
  // The row in UTF-8 with trailing blanks removed (traces).
  std::string rowUtf8(int row) const;

 private:
  void putChar(std::uint8_t ch);
  void drawCell(int row, int col, std::uint8_t ch);
  void scrollBody();
  void plot(int x, int y, int colour, const PixelRect& clip);
  void drawPixelLine(std::int64_t x1, std::int64_t y1, std::int64_t x2, std::int64_t y2,
                     int colour, std::uint16_t style, std::int64_t phase);
  void floodFill(double x, double y, int border, const FillTile& tile);
  void touch() { ++version_; }

  std::array<std::uint8_t, MemoryBytes> memory_{};
  std::array<std::uint8_t, TextRows * TextCols> chars_{};
  int row_ = 1;
  int col_ = 1;
  bool shown_ = false;
  bool windowSet_ = false;
  bool viewportSet_ = false;
  WorldRect window_{};
  PixelRect viewport_{0, 0, Width - 1, Height - 1};
  std::uint64_t version_ = 0;
};

}  // namespace kora
