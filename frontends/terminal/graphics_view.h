#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/graphics_screen.h"

namespace kora {

// How the terminal front end shows the graphics screen.
//   Kitty, Sixel: pixel-exact through the terminal's pixel protocol, the
//                 screen's text cells as part of the picture;
//   Blocks:       Unicode block (and sextant) characters scaled to the
//                 terminal, the text cells as characters of their own.
enum class GraphicsProtocol { Blocks, Sixel, Kitty };

// The question sent to the terminal at start-up: a kitty graphics query,
// then a request for the device attributes, which every terminal answers
// (so the answer to the first has come by then if it comes at all).
std::string_view graphicsQuery();
// Whether `replies` holds the device attributes' answer yet.
bool graphicsRepliesComplete(std::string_view replies);
// The protocol the replies to graphicsQuery() announce: kitty when the
// kitty query was answered OK, sixel when the device attributes list 4.
GraphicsProtocol protocolFromReplies(std::string_view replies);

// One terminal cell of block art: a character and the palette colours
// 0-3 of its dots (fg) and of the rest (bg).
struct BlockCell {
  char32_t ch = ' ';
  std::uint8_t fg = 0;
  std::uint8_t bg = 0;
  bool operator==(const BlockCell&) const = default;
};

struct BlockArt {
  int cols = 0;
  int rows = 0;
  std::vector<BlockCell> cells;  // row by row
  const BlockCell& at(int x, int y) const {
    return cells[static_cast<std::size_t>(y * cols + x)];
  }
};

// The area of cols x rows terminal cells the screen takes in a terminal of
// that size: the 80 x 25 proportion of the text screen, as large as fits,
// up to 160 x 50.
struct GraphicsArea {
  int cols = 0;
  int rows = 0;
};
GraphicsArea blockArea(int lines, int cols);

// Which characters block art may use: every block element and sextant, or
// only the half blocks a console font holds.
enum class BlockSymbols { BlocksAndSextants, HalfBlocks };

// The screen as block art of the given size. Text cells still showing
// what was printed in them (GraphicsScreen::cellIntact) are laid over it as characters: a
// phrase (characters with at most single blanks between them) stands from its first
// cell's place, one character a column, on black.
BlockArt renderBlocks(const GraphicsScreen& screen, int cols, int rows,
                      BlockSymbols symbols = BlockSymbols::BlocksAndSextants);

// The size of one terminal cell in pixels; 0 when the terminal does not say.
struct CellPixels {
  int width = 0;
  int height = 0;
};

// The screen enlarged `scale` times (each pixel a square of scale x scale)
// as a sixel or kitty image sequence, to be written at the cursor, with
// black below and to the right where the image format needs whole bands or
// cells. A kitty image is pixel-exact when the cell size is known.
std::string renderPixels(const GraphicsScreen& screen, GraphicsProtocol protocol,
                         int scale, CellPixels cell = {});

// Whether a terminal of that many pixels has room for the picture at its
// own size above its last text row; true when the size is unknown.
bool pictureRoom(int pixelWidth, int pixelHeight, int lines);

// The largest whole enlargement that fits a terminal of that many pixels,
// leaving its last text row free; 1 when the size is unknown or small.
int pixelScale(int pixelWidth, int pixelHeight, int lines);

}  // namespace kora
