// Map labels OR-ed into the video memory and region numbers in text cells.
#include "mapping/graphic_labels.h"

#include <gtest/gtest.h>

#include "mapping/map_window.h"

namespace kora::test {
namespace {

// A window in which world (x, y) lies at the unrounded screen position
// (5 + x, 190 - y): one world unit a pixel.
GraphicsScreen mapScreen() {
  GraphicsScreen g;
  g.setViewport(mapViewport());
  g.setWindow(worldRect(MapWindow{0, 310, 0, 185}));
  return g;
}

// The world position of screen position (px, py) in mapScreen().
float wx(double px) { return static_cast<float>(px - 5); }
float wy(double py) { return static_cast<float>(190 - py); }

// The colour a character's 8 dots give in its 4-pixel group at row r.
std::array<int, 4> group(const GraphicsScreen& g, int x, int r) {
  return {g.pixel(x, r), g.pixel(x + 1, r), g.pixel(x + 2, r), g.pixel(x + 3, r)};
}

// The dot rows a label touched at pixel columns x..x+3.
std::pair<int, int> inkedRows(const GraphicsScreen& g, int x) {
  int first = -1, last = -1;
  for (int r = 0; r < GraphicsScreen::Height; ++r) {
    for (int c = x; c < x + 4; ++c) {
      if (g.pixel(c, r) != 0) {
        if (first < 0) first = r;
        last = r;
      }
    }
  }
  return {first, last};
}

TEST(GraphicLabel, StartsOnTheNextByteAndTheNextEighthRow) {
  GraphicsScreen g = mapScreen();
  drawGraphicLabel(g, " 7", wx(100), wy(100));
  // The blank takes columns 104 to 107; the 7 covers 108 to 111.
  EXPECT_EQ(inkedRows(g, 104), std::make_pair(-1, -1));
  const auto rows = inkedRows(g, 108);
  EXPECT_GE(rows.first, 97);
  EXPECT_LE(rows.second, 104);
  const auto& seven = characterShape('7');
  for (int k = 0; k < 8; ++k) {
    const int b = seven[static_cast<std::size_t>(k)];
    EXPECT_EQ(g.videoByte(GraphicsScreen::byteOffset(108, 97 + k)), b)
        << "glyph row " << k;
  }
  EXPECT_EQ(inkedRows(g, 112), std::make_pair(-1, -1));
}

// The colours a glyph row gives over a row of four pixels: dots 1 and 2
// from the left OR-ed into the first pixel's colour, and so on.
std::array<int, 4> folded(std::uint8_t dots, const std::array<int, 4>& under) {
  std::array<int, 4> out{};
  for (int p = 0; p < 4; ++p) {
    out[static_cast<std::size_t>(p)] =
        under[static_cast<std::size_t>(p)] | ((dots >> (6 - 2 * p)) & 3);
  }
  return out;
}

TEST(GraphicLabel, GlyphRowsAreOredIntoTheMap) {
  // The dot row 0 1 1 1 1 1 0 0 over black gives the colours 1, 3, 3, 0.
  EXPECT_EQ(folded(0x7C, {0, 0, 0, 0}), (std::array<int, 4>{1, 3, 3, 0}));
  GraphicsScreen raw;
  raw.orVideoByte(GraphicsScreen::byteOffset(104, 97), 0x7C);
  EXPECT_EQ(group(raw, 104, 97), (std::array<int, 4>{1, 3, 3, 0}));

  // Every digit over black, white, magenta and a mix: each glyph row is
  // OR-ed into what is there; over white the label cannot be seen.
  const std::array<int, 4> unders[] = {
      {0, 0, 0, 0}, {3, 3, 3, 3}, {2, 2, 2, 2}, {0, 1, 2, 3}};
  for (char digit = '0'; digit <= '9'; ++digit) {
    const auto& shape = characterShape(static_cast<std::uint8_t>(digit));
    for (const auto& under : unders) {
      GraphicsScreen g = mapScreen();
      for (int r = 97; r <= 104; ++r) {
        for (int c = 0; c < 4; ++c) {
          g.setPixel(104 + c, r, under[static_cast<std::size_t>(c)]);
        }
      }
      drawGraphicLabel(g, std::string(1, digit), wx(100), wy(100));
      for (int k = 0; k < 8; ++k) {
        EXPECT_EQ(group(g, 104, 97 + k),
                  folded(shape[static_cast<std::size_t>(k)], under))
            << digit << " row " << k;
      }
      // Nothing outside the character's group changes.
      EXPECT_EQ(g.pixel(103, 100), 0);
      EXPECT_EQ(g.pixel(108, 100), 0);
      EXPECT_EQ(g.pixel(104, 96), 0);
      EXPECT_EQ(g.pixel(104, 105), 0);
    }
  }
}

TEST(GraphicLabel, IsCutAtColumn314AndBelowRow184) {
  struct Case {
    const char* what;
    double px, py;
    int drawnCharacters;
  } cases[] = {
      {"starts at 308: two characters, the third would start at 316", 307, 100, 2},
      {"starts at 312: one character", 308.5, 100, 1},
      {"starts at 316: nothing", 313, 100, 0},
      {"row 183: drawn", 100, 183.9, 3},
      {"row 184: its label would end on row 192", 100, 184, 0},
      {"left of the window", -1, 100, 0},
      {"right edge of the window itself", 315, 100, 0},
  };
  for (const auto& c : cases) {
    GraphicsScreen g = mapScreen();
    drawGraphicLabel(g, "888", wx(c.px), wy(c.py));
    int drawn = 0;
    for (int x = 0; x < GraphicsScreen::Width; x += 4) {
      if (inkedRows(g, x).first >= 0) {
        ++drawn;
      }
    }
    EXPECT_EQ(drawn, c.drawnCharacters) << c.what;
  }
}

// A base map of one region whose centre point is at screen (px, py) in
// mapScreen().
BaseMap oneCentre(double px, double py, int regions = 1) {
  BaseMap base;
  base.regions.assign(static_cast<std::size_t>(regions), {});
  base.centreX.assign(static_cast<std::size_t>(regions), wx(px));
  base.centreY.assign(static_cast<std::size_t>(regions), wy(py));
  base.regionShown.assign(static_cast<std::size_t>(regions), true);
  return base;
}

TEST(RegionNumber, StandsInTheCellFiveRightAndFiveBelowTheCentre) {
  struct Case {
    const char* what;
    double px, py;
    int row, col;  // 0: not printed
  } cases[] = {
      {"middle", 100, 100, 14, 14},
      {"row 178: text row 23", 100, 178, 23, 14},
      {"row 179: text row 24, not printed", 100, 179, 0, 0},
      {"2 pixels left of the viewport: column 2", 3, 100, 14, 2},
      {"4 pixels left: column 1, not printed", 1, 100, 0, 0},
      {"near the top: text row 1, not printed", 100, 2, 0, 0},
  };
  for (const auto& c : cases) {
    GraphicsScreen g = mapScreen();
    drawRegionNumber(g, oneCentre(c.px, c.py), 1);
    int foundRow = 0, foundCol = 0;
    for (int r = 1; r <= 25; ++r) {
      for (int col = 1; col <= 40; ++col) {
        if (g.cellChar(r, col) == '1') {
          foundRow = r;
          foundCol = col;
        }
      }
    }
    EXPECT_EQ(foundRow, c.row) << c.what;
    EXPECT_EQ(foundCol, c.col) << c.what;
  }
}

TEST(RegionNumber, MarksTheCentreWithABlackDotOverItsFill) {
  GraphicsScreen g = mapScreen();
  for (int x = 90; x < 110; ++x) {
    for (int y = 90; y < 110; ++y) {
      g.setPixel(x, y, 3);
    }
  }
  drawRegionNumber(g, oneCentre(100, 100), 1);
  EXPECT_EQ(g.pixel(100, 100), 0);
  EXPECT_EQ(g.pixel(101, 100), 3);
}

TEST(RegionNumber, OfThreeDigitsAtColumn39GoesOnToTheNextRow) {
  GraphicsScreen g = mapScreen();
  drawRegionNumber(g, oneCentre(300, 100, 123), 123);  // column 39
  EXPECT_EQ(g.cellChar(14, 39), '1');
  EXPECT_EQ(g.cellChar(14, 40), '2');
  EXPECT_EQ(g.cellChar(15, 1), '3');
}

}  // namespace
}  // namespace kora::test
