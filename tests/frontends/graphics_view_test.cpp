// How the terminal shows the graphics screen: which protocol the terminal's
// answers announce, the sixel and kitty images (decoded back to pixels)
// and the block art with its text cells.
#include "frontends/terminal/graphics_view.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "frontends/demo/demo_picture.h"

namespace kora {
namespace {

// The replies count as complete once the attributes answer, closed by its c, has arrived.
// Attribute 4 in that answer means sixel. An OK to the kitty query wins over it, while an error
// reply to that query leaves the choice to the attributes.
TEST(GraphicsQuery, TheTerminalsAnswersChooseTheProtocol) {
  const struct {
    const char* replies;
    bool complete;
    GraphicsProtocol protocol;
  } cases[] = {
      {"", false, GraphicsProtocol::Blocks},
      {"\x1b[?62;4", false, GraphicsProtocol::Blocks},
      {"\x1b[?62;4;22c", true, GraphicsProtocol::Sixel},
      {"\x1b[?4c", true, GraphicsProtocol::Sixel},
      {"\x1b[?64;1;2;6;9;15;18;21;22c", true, GraphicsProtocol::Blocks},
      {"\x1b[?14;2c", true, GraphicsProtocol::Blocks},  // 14 is not 4
      {"\x1b[?1;2c", true, GraphicsProtocol::Blocks},
      {"\x1b_Gi=31;OK\x1b\\\x1b[?62;c", true, GraphicsProtocol::Kitty},
      {"\x1b_Gi=31;OK\x1b\\\x1b[?62;4c", true, GraphicsProtocol::Kitty},
      {"\x1b_Gi=31;ENOTSUPPORTED:x\x1b\\\x1b[?62;4c", true, GraphicsProtocol::Sixel},
      {"typed\x1b[?6c", true, GraphicsProtocol::Blocks},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(graphicsRepliesComplete(c.replies), c.complete) << c.replies + 1;
    EXPECT_EQ(protocolFromReplies(c.replies), c.protocol) << c.replies + 1;
  }
  // The query must ask for the attributes, since their answer is what ends the wait on terminals
  // that ignore the kitty part.
  EXPECT_NE(graphicsQuery().find("\x1b[c"), std::string_view::npos);
}

TEST(GraphicsLayout, BlockArtKeepsTheTextScreensProportion) {
  // The area keeps 80 columns to 25 rows, limited by the tighter side and by 160 x 50. At 30
  // lines, 30 * 80 / 25 = 96 columns; at 120 columns, 120 * 25 / 80 = 37.5, cut to 37 rows.
  const struct {
    int lines, cols;
    int artCols, artRows;
  } cases[] = {
      {25, 80, 80, 25},  {50, 160, 160, 50}, {30, 200, 96, 30},
      {100, 80, 80, 25}, {40, 120, 120, 37}, {100, 300, 160, 50},
  };
  for (const auto& c : cases) {
    const GraphicsArea area = blockArea(c.lines, c.cols);
    EXPECT_EQ(area.cols, c.artCols) << c.lines << "x" << c.cols;
    EXPECT_EQ(area.rows, c.artRows) << c.lines << "x" << c.cols;
  }
  const struct {
    int width, height, lines;
    int scale;
  } scales[] = {
      {480, 325, 25, 1}, {0, 0, 25, 1},      {1280, 800, 50, 3},
      {640, 400, 25, 1}, {2000, 700, 40, 3},
  };
  // The scale is the largest whole factor that fits with the last text row left free. For 640 x
  // 400 in 25 lines a row is 16 high, and 384 / 200 allows only 1 although the width would allow
  // 2. A size of 0 x 0, an unknown one, gives 1.
  for (const auto& s : scales) {
    EXPECT_EQ(pixelScale(s.width, s.height, s.lines), s.scale)
        << s.width << "x" << s.height;
  }
  // A terminal of small cells has no room for the picture: blocks then.
  EXPECT_TRUE(pictureRoom(480, 325, 25));
  EXPECT_TRUE(pictureRoom(0, 0, 25));
  EXPECT_FALSE(pictureRoom(320, 150, 25));
  EXPECT_FALSE(pictureRoom(319, 400, 25));
  // Rows are 8 high here, which leaves 192 of the 200 pixels needed.
  EXPECT_FALSE(pictureRoom(400, 200, 25));  // the last row stays free
}

// The palette colour nearest to an RGB value.
int paletteOf(int r, int g, int b) {
  // The nearest colour is taken because sixel percentages lose precision: a level of 85 sent as 33
  // percent comes back as 84. The starting distance is above the largest possible one, 3 * 255 *
  // 255 = 195075.
  int best = 0, bestDistance = 1 << 30;
  for (int c = 0; c < 4; ++c) {
    const Rgb& p = GraphicsPalette[static_cast<std::size_t>(c)];
    const int d = (r - p.r) * (r - p.r) + (g - p.g) * (g - p.g) + (b - p.b) * (b - p.b);
    if (d < bestDistance) {
      bestDistance = d;
      best = c;
    }
  }
  return best;
}

// Pixels are stored row by row. at() does no range check, so x and y must lie within the size.
struct Decoded {
  int width = 0, height = 0;
  std::vector<int> colours;  // palette colours, -1 where nothing was drawn
  int at(int x, int y) const { return colours[static_cast<std::size_t>(y * width + x)]; }
};

// Reads the digits at i and leaves i on the first character that is not one: "12;5" from 0 gives
// 12 and i = 2. Without digits it returns 0 and does not move, so callers step over separators
// themselves.
int number(std::string_view s, std::size_t& i) {
  int n = 0;
  while (i < s.size() && s[i] >= '0' && s[i] <= '9') {
    n = n * 10 + (s[i++] - '0');
  }
  return n;
}

// Reads a sixel image: raster size, colour registers in percent, bands of
// six rows, repeats.
Decoded decodeSixel(std::string_view s) {
  Decoded d;
  // The q ends the sequence's introducer, and the quoted raster attributes must follow it
  // directly.
  std::size_t i = s.find('q');
  EXPECT_NE(i, std::string_view::npos);
  ++i;
  EXPECT_EQ(s[i], '"');
  ++i;
  number(s, i);  // the pixels' proportion, 1:1
  ++i;
  number(s, i);
  ++i;
  d.width = number(s, i);
  ++i;
  d.height = number(s, i);
  // Pixels start at -1, so one the image never paints shows up as wrong even where black is
  // expected.
  d.colours.assign(static_cast<std::size_t>(d.width * d.height), -1);
  std::map<int, int> registers;
  int colour = 0, x = 0, band = 0;
  while (i < s.size() && s[i] != '\x1b') {
    const char c = s[i];
    if (c == '#') {
      ++i;
      colour = number(s, i);
      // A number followed by a semicolon defines the register as well as selecting it; a bare
      // number only selects.
      if (i < s.size() && s[i] == ';') {
        std::size_t j = i + 1;
        number(s, j);  // colour space 2: RGB
        // The three declarations run from left to right, each stepping over one semicolon before
        // it reads.
        const int r = number(s, ++j), g = number(s, ++j), b = number(s, ++j);
        registers[colour] = paletteOf(r * 255 / 100, g * 255 / 100, b * 255 / 100);
        i = j;
      }
      // The index already stands past the colour command, so the code below must not advance it
      // again.
      continue;
    }
    int repeat = 1;
    char sixel = c;
    // An exclamation mark, a count and a sixel stand for a run: "!12~" paints twelve full columns.
    if (c == '!') {
      ++i;
      repeat = number(s, i);
      sixel = s[i];
    }
    ++i;
    // Returning to the left edge within the same band lets a further colour be laid over the
    // columns already painted.
    if (sixel == '$') {
      x = 0;
    } else if (sixel == '-') {
      x = 0;
      ++band;
    } else if (sixel >= '?' && sixel <= '~') {
      // The character's distance from '?' is a six-bit column with its lowest bit on top. '~'
      // gives 63, all six rows; 'A' gives 2, the second row alone.
      const int bits = sixel - '?';
      for (int k = 0; k < repeat; ++k, ++x) {
        for (int bit = 0; bit < 6; ++bit) {
          const int y = band * 6 + bit;
          // Only set bits paint, so the colours laid down earlier in the band survive. Rows beyond
          // the declared height are dropped.
          if ((bits >> bit & 1) != 0 && x < d.width && y < d.height) {
            // at() throws for a register that was selected but never defined, instead of quietly
            // adding colour 0.
            d.colours[static_cast<std::size_t>(y * d.width + x)] = registers.at(colour);
          }
        }
      }
    }
  }
  return d;
}

std::string base64Decode(std::string_view text) {
  auto value = [](char c) -> int {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
  };
  std::string out;
  unsigned bits = 0;
  int count = 0;
  for (char c : text) {
    const int v = value(c);
    if (v < 0) {
      // The bits left over before padding are filler. "TQ==" holds 12 bits: 8 make the letter M
      // and the other 4 are dropped here.
      bits = 0;  // padding ends a group
      count = 0;
      continue;
    }
    bits = (bits << 6) | static_cast<unsigned>(v);
    count += 6;
    // Each character brings 6 bits, and a byte leaves as soon as 8 are waiting, so four characters
    // give three bytes.
    if (count >= 8) {
      count -= 8;
      out += static_cast<char>((bits >> count) & 255);
    }
  }
  return out;
}

// Reads a kitty image sent as 32-bit pixels in chunks; `cells` gets its
// columns and rows of cells.
Decoded decodeKitty(std::string_view s, std::pair<int, int>& cells) {
  Decoded d;
  std::string payload;
  std::size_t at = 0;
  // Searching for the next introducer passes over whatever the terminal is sent between chunks.
  while ((at = s.find("\x1b_G", at)) != std::string_view::npos) {
    const std::size_t end = s.find("\x1b\\", at);
    const std::string_view chunk = s.substr(at + 3, end - at - 3);
    const std::size_t semi = chunk.find(';');
    const std::string_view keys = chunk.substr(0, semi);
    for (const char* key : {"s=", "v=", "c=", "r="}) {
      const std::size_t k = keys.find(key);
      // A key counts only at the start of the list or after a comma, so the same letters inside
      // another entry are not taken for it.
      if (k != std::string_view::npos && (k == 0 || keys[k - 1] == ',')) {
        std::size_t i = k + 2;
        const int n = number(keys, i);
        (key[0] == 's'   ? d.width
         : key[0] == 'v' ? d.height
         : key[0] == 'c' ? cells.first
                         : cells.second) = n;
      }
    }
    // Chunks are decoded one by one and joined as bytes, since a chunk may end in padding of its
    // own.
    if (semi != std::string_view::npos) {
      payload += base64Decode(chunk.substr(semi + 1));  // each chunk whole groups
    }
    at = end + 2;
  }
  const std::string& rgba = payload;
  EXPECT_EQ(rgba.size(), static_cast<std::size_t>(d.width * d.height * 4));
  // Each pixel is four bytes; the fourth, its opacity, is not compared. The bound skips an
  // incomplete last pixel.
  for (std::size_t p = 0; p + 3 < rgba.size(); p += 4) {
    d.colours.push_back(paletteOf(static_cast<unsigned char>(rgba[p]),
                                  static_cast<unsigned char>(rgba[p + 1]),
                                  static_cast<unsigned char>(rgba[p + 2])));
  }
  return d;
}

// Every pixel of the picture is `scale` x `scale` pixels of the screen's
// colour, and the padding black.
void expectEnlargedScreen(const Decoded& d, const GraphicsScreen& g, int scale) {
  ASSERT_GE(d.width, 320 * scale);
  ASSERT_GE(d.height, 200 * scale);
  int wrong = 0;
  for (int y = 0; y < d.height; ++y) {
    for (int x = 0; x < d.width; ++x) {
      const bool picture = x < 320 * scale && y < 200 * scale;
      // Integer division maps each enlarged pixel back to its source: at scale 2, columns 10 and
      // 11 both come from column 5.
      const int expected = picture ? g.pixel(x / scale, y / scale) : 0;
      wrong += d.at(x, y) == expected ? 0 : 1;
    }
  }
  EXPECT_EQ(wrong, 0) << "scale " << scale;
}

TEST(GraphicsPixels, SixelImagesHoldEveryPixelInWholeBands) {
  GraphicsScreen g;
  drawDemoPicture(g);
  for (int scale : {1, 2}) {
    const Decoded d = decodeSixel(renderPixels(g, GraphicsProtocol::Sixel, scale));
    EXPECT_EQ(d.width, 320 * scale);
    // A band is six rows, so the height is rounded up to whole bands: 200 becomes 204 and 400
    // becomes 402. The next check rules out a needless extra band.
    EXPECT_EQ(d.height % 6, 0);
    EXPECT_LT(d.height - 200 * scale, 6);
    expectEnlargedScreen(d, g, scale);
  }
}

TEST(GraphicsPixels, KittyImagesFillWholeCellsOfTheTerminalsSize) {
  GraphicsScreen g;
  drawDemoPicture(g);
  // At 7 x 15 per cell, 320 pixels need 46 columns and 200 need 14 rows, so the image is padded to
  // 322 x 210. At scale 2 with 10 x 20 cells, 640 x 400 fills 64 x 20 cells exactly.
  const struct {
    int scale;
    CellPixels cell;
    int width, height, cols, rows;
  } cases[] = {
      {1, {7, 15}, 322, 210, 46, 14},
      {2, {10, 20}, 640, 400, 64, 20},
  };
  for (const auto& c : cases) {
    std::pair<int, int> cells;
    const Decoded d =
        decodeKitty(renderPixels(g, GraphicsProtocol::Kitty, c.scale, c.cell), cells);
    EXPECT_EQ(d.width, c.width);
    EXPECT_EQ(d.height, c.height);
    EXPECT_EQ(cells, std::make_pair(c.cols, c.rows));
    expectEnlargedScreen(d, g, c.scale);
  }
}

// The colour a block cell shows over its whole area, or -1 when it mixes.
int solidColour(const BlockCell& cell) {
  // A blank shows only its background and the full block U+2588 only its foreground. Any other
  // symbol shows both, so it is one colour only if the two are equal.
  if (cell.ch == U' ') {
    return cell.bg;
  }
  if (cell.ch == U'\u2588') {
    return cell.fg;
  }
  return cell.fg == cell.bg ? cell.fg : -1;
}

std::string artRow(const BlockArt& art, int y, int from, int count) {
  std::string out;
  for (int x = from; x < from + count; ++x) {
    const char32_t ch = art.at(x, y).ch;
    // Block symbols become one '#' each, so positions in the string remain columns of the art.
    out += ch < 128 ? static_cast<char>(ch) : '#';
  }
  return out;
}

TEST(GraphicsBlocks, ColoursScaleToTheTerminalAndPhrasesStayReadable) {
  GraphicsScreen g;
  g.filledBox(0, 40, 159, 119, 3);
  g.filledBox(160, 40, 319, 119, 2);
  g.locate(1, 2);
  g.print("Town of Veld");
  g.locate(25, 1);
  g.print(" P/pan  +-/zoom");
  g.locate(12, 30);
  g.print("xy");
  // Text cells are 8 x 8 pixels, so the "y" in row 12, column 31 covers x 240 to 247 and y 88 to
  // 95. This pixel is its top right corner, and one changed pixel is enough.
  g.setPixel(247, 88, 1);  // drawn over the "y": no longer text
  for (const auto& [cols, rows] : {std::pair{80, 25}, std::pair{160, 50}}) {
    const BlockArt art = renderBlocks(g, cols, rows);
    ASSERT_EQ(art.cols, cols);
    ASSERT_EQ(art.rows, rows);
    // These are the art's columns and rows per text cell: 2 and 1 at 80 x 25, 4 and 2 at 160 x 50.
    const int across = cols / 40, down = rows / 25;
    // Each text cell spreads over `across` columns: a phrase stands from
    // its first cell's place, a character a column, on black.
    EXPECT_EQ(artRow(art, 0, across, 12), "Town of Veld") << cols;
    EXPECT_EQ(art.at(across, 0), (BlockCell{U'T', 3, 0}));
    EXPECT_EQ(solidColour(art.at(across + 12, 0)), 0);
    // Text takes one art row of the cell's height, the upper one of two: row 24 at 80 x 25, row 48
    // at 160 x 50.
    const int bottom = 24 * down + (down - 1) / 2;
    EXPECT_EQ(artRow(art, bottom, across, 5), "P/pan") << cols;
    // The two blanks before "+-/zoom" end the first phrase, so this one starts at its own ninth
    // cell. The single blanks in "Town of Veld" do not split it.
    EXPECT_EQ(artRow(art, bottom, 8 * across, 7), "+-/zoom") << cols;
    EXPECT_EQ(art.at(29 * across, 11 * down + (down - 1) / 2).ch, U'x');
    EXPECT_NE(art.at(30 * across, 11 * down + (down - 1) / 2).ch, U'y');
    // The white and magenta boxes, away from their edges.
    EXPECT_EQ(solidColour(art.at(cols / 4, rows / 2 - down)), 3) << cols;
    // This is text cell 28 counted from 0, inside the magenta box and just left of the "x" in cell
    // 29.
    EXPECT_EQ(solidColour(art.at(3 * cols / 4 - 2 * across, rows / 2 - down)), 2) << cols;
    // Three text rows from the bottom is below both boxes and above the bottom line, so only black
    // is there.
    EXPECT_EQ(solidColour(art.at(cols / 4, rows - 3 * down)), 0) << cols;
  }
  // A console font without sextants gets only half blocks.
  const BlockArt half = renderBlocks(g, 80, 25, BlockSymbols::HalfBlocks);
  for (const BlockCell& cell : half.cells) {
    // The sextant symbols begin at U+1FB00, while the half blocks lie far below it.
    EXPECT_TRUE(cell.ch < 0x1FB00) << std::hex << static_cast<unsigned>(cell.ch);
  }
}

}  // namespace
}  // namespace kora
