// The graphics screen for maps: its memory layout, text cells, window and
// the pixels every primitive draws.
#include "platform/graphics_screen.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace kora {
namespace {

constexpr PixelRect MapViewport{5, 5, 314, 189};

// The pixels of a screen in a rectangle as rows of digits, for failure
// messages that show the picture.
std::string picture(const GraphicsScreen& g, int left, int top, int right, int bottom) {
  std::string out;
  for (int y = top; y <= bottom; ++y) {
    for (int x = left; x <= right; ++x) {
      out += static_cast<char>('0' + g.pixel(x, y));
    }
    out += '\n';
  }
  return out;
}

// Every pixel set to a colour other than 0.
std::set<std::pair<int, int>> litPixels(const GraphicsScreen& g) {
  std::set<std::pair<int, int>> lit;
  for (int y = 0; y < GraphicsScreen::Height; ++y) {
    for (int x = 0; x < GraphicsScreen::Width; ++x) {
      if (g.pixel(x, y) != 0) {
        lit.insert({x, y});
      }
    }
  }
  return lit;
}

TEST(GraphicsMemory, RowsInterleaveAndTheLeftmostPixelHoldsTheHighBits) {
  const struct {
    int x, y;
    int offset;
    std::uint8_t byte;  // the byte after setting the pixel to colour 2
  } cases[] = {
      {0, 0, 0, 0x80},
      {3, 0, 0, 0x02},
      {4, 0, 1, 0x80},
      {0, 1, 8192, 0x80},
      {1, 2, 80, 0x20},
      {319, 199, 8192 + 99 * 80 + 79, 0x02},
      {318, 198, 99 * 80 + 79, 0x08},
  };
  for (const auto& c : cases) {
    GraphicsScreen g;
    EXPECT_EQ(GraphicsScreen::byteOffset(c.x, c.y), c.offset) << c.x << "," << c.y;
    g.setPixel(c.x, c.y, 2);
    EXPECT_EQ(g.videoByte(c.offset), c.byte) << c.x << "," << c.y;
    EXPECT_EQ(g.pixel(c.x, c.y), 2);
    EXPECT_EQ(litPixels(g).size(), 1U);
  }
}

TEST(GraphicsMemory, SettingAPixelKeepsItsNeighboursInTheByte) {
  GraphicsScreen g;
  g.setVideoByte(GraphicsScreen::byteOffset(8, 10), 0xE4);  // colours 3, 2, 1, 0
  g.setPixel(9, 10, 1);
  EXPECT_EQ(g.videoByte(GraphicsScreen::byteOffset(8, 10)), 0xD4);
  const int colours[] = {3, 1, 1, 0};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(g.pixel(8 + i, 10), colours[i]);
  }
  // Off the screen nothing is drawn and nothing is read.
  g.setPixel(-1, 10, 3);
  g.setPixel(320, 10, 3);
  g.setPixel(5, 200, 3);
  EXPECT_EQ(g.pixel(-1, 10), 0);
  EXPECT_EQ(litPixels(g).size(), 3U);
}

TEST(GraphicsMemory, OrIntoAByteCombinesWithTheColoursThere) {
  // The glyph row 0 1 1 1 1 1 0 0 laid over four pixels.
  const struct {
    std::uint8_t before;
    int colours[4];
  } cases[] = {
      {0x00, {1, 3, 3, 0}},  // over black
      {0xFF, {3, 3, 3, 3}},  // over white the label vanishes
      {0xAA, {3, 3, 3, 2}},  // over magenta
      {0x55, {1, 3, 3, 1}},  // over cyan
  };
  for (const auto& c : cases) {
    GraphicsScreen g;
    const int offset = GraphicsScreen::byteOffset(104, 97);
    g.setVideoByte(offset, c.before);
    g.orVideoByte(offset, 0x7C);
    for (int i = 0; i < 4; ++i) {
      EXPECT_EQ(g.pixel(104 + i, 97), c.colours[i]) << int(c.before) << " pixel " << i;
    }
  }
}

TEST(GraphicsText, APrintedCharacterReplacesItsWholeCell) {
  GraphicsScreen g;
  g.filledBox(0, 0, 319, 199, 2);
  g.locate(3, 5);
  g.print("0");
  const auto& shape = characterShape('0');
  for (int k = 0; k < 8; ++k) {
    for (int dot = 0; dot < 8; ++dot) {
      const int expected =
          ((shape[static_cast<std::size_t>(k)] >> (7 - dot)) & 1) != 0 ? 3 : 0;
      EXPECT_EQ(g.pixel(32 + dot, 16 + k), expected) << "dot " << dot << " row " << k;
    }
  }
  // The cells beside it keep the fill.
  EXPECT_EQ(g.pixel(31, 16), 2);
  EXPECT_EQ(g.pixel(40, 23), 2);
  EXPECT_EQ(g.pixel(32, 24), 2);
  EXPECT_EQ(g.cellChar(3, 5), '0');
  EXPECT_EQ(g.rowUtf8(3), "    0");
}

TEST(GraphicsText, ForwardsOnFortyColumnsAndKeepsTheCharacters) {
  GraphicsScreen g;
  g.locate(5, 38);
  g.print("123");  // a three-digit number at column 38 ends the row exactly
  EXPECT_EQ(g.cursorCol(), 41);
  g.print("4");
  EXPECT_EQ(g.rowUtf8(5), std::string(37, ' ') + "123");
  EXPECT_EQ(g.rowUtf8(6), "4");
  // The bottom line never wraps: text past column 40 is lost.
  g.locate(25, 1);
  g.print(std::string(39, ' ') + "xyz");
  EXPECT_EQ(g.rowText(25), std::string(39, ' ') + "x");
  EXPECT_EQ(g.cursorRow(), 25);
}

TEST(GraphicsText, ALineEndOnRow24ScrollsTheBodyPixelsAndCells) {
  GraphicsScreen g;
  g.locate(2, 1);
  g.print("A");
  g.setPixel(100, 20, 1);   // text row 3
  g.setPixel(100, 195, 2);  // the bottom line stays
  g.locate(25, 1);
  g.print("bottom");
  g.locate(24, 1);
  g.newLine();
  EXPECT_EQ(g.rowUtf8(1), "A");
  EXPECT_EQ(g.rowUtf8(2), "");
  EXPECT_EQ(g.pixel(100, 12), 1);
  EXPECT_EQ(g.pixel(100, 20), 0);
  EXPECT_EQ(g.pixel(100, 195), 2);
  EXPECT_EQ(g.rowUtf8(25), "bottom");
}

TEST(GraphicsText, ClearBlanksPixelsAndCells) {
  GraphicsScreen g;
  g.print("KORA");
  g.line(0, 0, 319, 199, 3);
  g.clear();
  EXPECT_TRUE(litPixels(g).empty());
  EXPECT_EQ(g.rowUtf8(1), "");
  EXPECT_EQ(g.cursorRow(), 1);
  EXPECT_EQ(g.cursorCol(), 1);
}

TEST(CharacterShapes, PrintableCodesAreDistinctAndTheUpperHalfIsBlank) {
  std::set<std::array<std::uint8_t, 8>> seen;
  for (int code = 33; code < 127; ++code) {
    const auto& shape = characterShape(static_cast<std::uint8_t>(code));
    EXPECT_NE(shape, (std::array<std::uint8_t, 8>{})) << "code " << code;
    EXPECT_TRUE(seen.insert(shape).second) << "code " << code << " repeats another";
  }
  EXPECT_EQ(characterShape(' '), (std::array<std::uint8_t, 8>{}));
  EXPECT_EQ(characterShape(200), (std::array<std::uint8_t, 8>{}));
  // The digits and the minus sign of map labels keep their bottom row free,
  // so a label does not touch the one below it.
  for (char c : std::string("-0123456789")) {
    EXPECT_EQ(characterShape(static_cast<std::uint8_t>(c))[7], 0) << c;
  }
}

TEST(GraphicsWindow, TheMapViewportItsFrameAndTheClippedEdges) {
  GraphicsScreen g;
  g.setViewport(MapViewport, 3);
  g.setWindow({0, 310, 0, 185});  // one world unit per pixel
  const auto lit = litPixels(g);
  EXPECT_EQ(lit.size(), 2U * 312 + 2U * 185);
  EXPECT_EQ(g.pixel(4, 4), 3);
  EXPECT_EQ(g.pixel(315, 190), 3);
  EXPECT_EQ(g.pixel(4, 190), 3);
  EXPECT_EQ(g.pixel(5, 5), 0);

  const struct {
    double x, y;
    ScreenPoint p;
  } cases[] = {
      {0, 185, {5, 5}},    {310, 0, {315, 190}}, {309.4, 0.6, {314, 189}},
      {2.5, 100, {7, 90}}, {3.5, 100, {9, 90}},  // halves of the offset to even
      {-1, 186, {4, 4}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(g.toPixel(c.x, c.y), c.p) << c.x << "," << c.y;
  }
  EXPECT_DOUBLE_EQ(g.screenX(310), 315.0);
  EXPECT_DOUBLE_EQ(g.screenY(0), 190.0);

  // x = right and y = bottom fall outside the viewport and are not drawn.
  GraphicsScreen blank;
  blank.setViewport(MapViewport);
  blank.setWindow({0, 310, 0, 185});
  blank.pset(310, 100, 2);
  blank.pset(100, 0, 2);
  blank.pset(309.4, 0.6, 2);
  EXPECT_EQ(litPixels(blank), (std::set<std::pair<int, int>>{{314, 189}}));
}

TEST(GraphicsWindow, WorldUnitsScaleBothWaysAndReleaseGivesPixels) {
  GraphicsScreen g;
  g.setViewport(MapViewport);
  g.setWindow({100, 131, 50, 68.5f});  // 10 pixels per unit
  EXPECT_EQ(g.toPixel(100, 68.5), (ScreenPoint{5, 5}));
  EXPECT_EQ(g.toPixel(110, 60), (ScreenPoint{105, 90}));
  EXPECT_DOUBLE_EQ(g.pixelsAcross(1.5), 15.0);
  g.releaseWindow();
  EXPECT_FALSE(g.windowSet());
  EXPECT_EQ(g.toPixel(110, 60), (ScreenPoint{110, 60}));
  g.pset(2, 2, 1);  // outside the old viewport: drawn now
  EXPECT_EQ(g.pixel(2, 2), 1);
}

TEST(GraphicsWindow, AnEmptyWindowDrawsNothing) {
  GraphicsScreen g;
  g.setViewport(MapViewport);
  g.setWindow({10, 10, 0, 0});
  g.pset(10, 0, 3);
  g.line(0, 0, 20, 20, 3);
  g.circle(10, 0, 1, 3);
  g.fill(10, 0, 3, 1);
  EXPECT_TRUE(litPixels(g).empty());
}

TEST(GraphicsLine, BothEndsAndTheStepsBetween) {
  const struct {
    int x1, y1, x2, y2;
    std::vector<std::pair<int, int>> pixels;
  } cases[] = {
      {10, 10, 10, 10, {{10, 10}}},
      {10, 10, 14, 10, {{10, 10}, {11, 10}, {12, 10}, {13, 10}, {14, 10}}},
      {10, 10, 14, 12, {{10, 10}, {11, 11}, {12, 11}, {13, 12}, {14, 12}}},
      {10, 10, 11, 14, {{10, 10}, {10, 11}, {11, 12}, {11, 13}, {11, 14}}},
      {14, 12, 10, 10, {{10, 10}, {11, 11}, {12, 11}, {13, 12}, {14, 12}}},  // either way
      {10, 14, 13, 11, {{10, 14}, {11, 13}, {12, 12}, {13, 11}}},
  };
  for (const auto& c : cases) {
    GraphicsScreen g;
    g.line(c.x1, c.y1, c.x2, c.y2, 1);
    const std::set<std::pair<int, int>> expected(c.pixels.begin(), c.pixels.end());
    EXPECT_EQ(litPixels(g), expected)
        << c.x1 << "," << c.y1 << " to " << c.x2 << "," << c.y2 << "\n"
        << picture(g, 8, 8, 16, 16);
  }
}

TEST(GraphicsLine, TheDotStyleRepeatsFromTheFirstEndAndLeavesOtherPixels) {
  GraphicsScreen g;
  g.filledBox(0, 50, 319, 50, 2);
  // Style A0A0: dots at steps 0, 2, 8 and 10 of every 16; the first end
  // lies off the screen, so the style counts from there.
  g.line(-3, 50, 330, 50, 1, 0xA0A0);
  for (int x = 0; x < 320; ++x) {
    const int step = (x + 3) % 16;
    const bool dot = step == 0 || step == 2 || step == 8 || step == 10;
    EXPECT_EQ(g.pixel(x, 50), dot ? 1 : 2) << "x " << x;
  }
  // A vertical styled line, drawn upwards.
  GraphicsScreen v;
  v.line(20, 40, 20, 10, 3, 0xA0A0);
  for (int y = 10; y <= 40; ++y) {
    const int step = 40 - y;
    const bool dot =
        step % 16 == 0 || step % 16 == 2 || step % 16 == 8 || step % 16 == 10;
    EXPECT_EQ(v.pixel(20, y), dot ? 3 : 0) << "y " << y;
  }
}

TEST(GraphicsLine, ClippedToTheViewportEvenFarOffTheScreen) {
  GraphicsScreen g;
  g.setViewport(MapViewport);
  g.setWindow({0, 310, 0, 185});
  // A grid line of a map zoomed in a long way: ends far off either side.
  g.line(-1e12, 100, 1e12, 100, 1, 0xA0A0);
  g.line(0, 0, 400, 400, 2);  // the diagonal, cut at both viewport edges
  int row = 0;
  for (const auto& [x, y] : litPixels(g)) {
    EXPECT_TRUE(x >= 5 && x <= 314 && y >= 5 && y <= 189) << x << "," << y;
    row += (y == 90 && g.pixel(x, y) == 1) ? 1 : 0;
  }
  EXPECT_GT(row, 70);
  EXPECT_EQ(g.pixel(5, 190), 0);
  EXPECT_EQ(g.pixel(6, 189), 2);  // world (1, 1)
  EXPECT_EQ(g.pixel(190, 5), 2);  // world (185, 185)
  EXPECT_EQ(g.pixel(191, 4), 0);
}

TEST(GraphicsBox, OutlineAndFilledWithEitherCornerFirst) {
  for (bool swapped : {false, true}) {
    GraphicsScreen g;
    if (swapped) {
      g.box(14, 13, 10, 10, 2);
      g.filledBox(24, 13, 20, 10, 1);
    } else {
      g.box(10, 10, 14, 13, 2);
      g.filledBox(20, 10, 24, 13, 1);
    }
    EXPECT_EQ(picture(g, 9, 9, 25, 14),
              "00000000000000000\n"
              "02222200000111110\n"
              "02000200000111110\n"
              "02000200000111110\n"
              "02222200000111110\n"
              "00000000000000000\n");
  }
  GraphicsScreen clipped;
  clipped.setViewport({12, 0, 319, 199});
  clipped.box(10, 10, 14, 13, 3);
  EXPECT_EQ(picture(clipped, 9, 9, 15, 14),
            "0000000\n"
            "0003330\n"
            "0000030\n"
            "0000030\n"
            "0003330\n"
            "0000000\n");
}

TEST(GraphicsCircle, TheVerticalRadiusIsFiveSixthsAndTheOutlineIsClosed) {
  const struct {
    double radius;
    int rx, ry;
  } cases[] = {{12, 12, 10}, {2, 2, 2}, {1.03, 1, 1}, {6, 6, 5}, {0.4, 0, 0}};
  for (const auto& c : cases) {
    GraphicsScreen g;
    g.circle(100, 100, c.radius, 3);
    EXPECT_EQ(g.pixel(100 + c.rx, 100), 3) << c.radius;
    EXPECT_EQ(g.pixel(100 - c.rx, 100), 3) << c.radius;
    EXPECT_EQ(g.pixel(100, 100 - c.ry), 3) << c.radius;
    EXPECT_EQ(g.pixel(100, 100 + c.ry), 3) << c.radius;
    int maxX = 0, maxY = 0;
    for (const auto& [x, y] : litPixels(g)) {
      maxX = std::max(maxX, std::abs(x - 100));
      maxY = std::max(maxY, std::abs(y - 100));
    }
    EXPECT_EQ(maxX, c.rx) << c.radius;
    EXPECT_EQ(maxY, c.ry) << c.radius;
    // Filled from the centre, the disc stays inside its outline.
    g.fill(100, 100, 2, 3);
    for (const auto& [x, y] : litPixels(g)) {
      EXPECT_LE(std::abs(x - 100), c.rx) << c.radius;
      EXPECT_LE(std::abs(y - 100), c.ry) << c.radius;
    }
    if (c.rx >= 2) {
      EXPECT_EQ(g.pixel(100, 100), 2) << c.radius;
      EXPECT_EQ(g.pixel(100 + c.rx - 1, 100), 2) << c.radius;
    }
  }
}

TEST(GraphicsCircle, TheRadiusIsInWorldUnitsAcross) {
  GraphicsScreen g;
  g.setViewport(MapViewport);
  g.setWindow({0, 31, 0, 18.5f});  // 10 pixels per unit
  g.circle(10, 10, 0.6, 1);        // 6 pixels across, 5 up and down
  const ScreenPoint c = g.toPixel(10, 10);
  EXPECT_EQ(g.pixel(c.x + 6, c.y), 1);
  EXPECT_EQ(g.pixel(c.x + 7, c.y), 0);
  EXPECT_EQ(g.pixel(c.x, c.y - 5), 1);
  EXPECT_EQ(g.pixel(c.x, c.y - 6), 0);
}

TEST(GraphicsFill, AColourUpToTheBorderOnly) {
  GraphicsScreen g;
  g.box(10, 10, 30, 20, 1);
  g.line(20, 10, 20, 20, 1);
  g.setPixel(15, 15, 2);  // another colour inside is filled over
  g.fill(12, 12, 3, 1);
  for (int y = 11; y <= 19; ++y) {
    for (int x = 11; x <= 29; ++x) {
      EXPECT_EQ(g.pixel(x, y), x < 20 ? 3 : (x == 20 ? 1 : 0)) << x << "," << y;
    }
  }
  EXPECT_EQ(g.pixel(9, 12), 0);
  // A start on the border colour fills nothing.
  GraphicsScreen b;
  b.box(10, 10, 30, 20, 1);
  const auto before = litPixels(b);
  b.fill(10, 15, 3, 1);
  EXPECT_EQ(litPixels(b), before);
}

TEST(GraphicsFill, ATileIsAnchoredToTheScreen) {
  const FillTile tile{0x1B, 0xE4, 0x55, 0x00, 0xAA, 0xFF, 0x5A, 0xAF};
  for (int left : {20, 23}) {  // the same colours wherever the region starts
    GraphicsScreen g;
    g.box(left, 17, left + 30, 33, 2);
    g.fillTile(left + 25, 25, tile, 2);
    for (int y = 18; y <= 32; ++y) {
      for (int x = left + 1; x <= left + 29; ++x) {
        const int expected =
            (tile[static_cast<std::size_t>(y % 8)] >> (6 - 2 * (x % 4))) & 3;
        ASSERT_EQ(g.pixel(x, y), expected) << x << "," << y;
      }
    }
    EXPECT_EQ(g.pixel(left, 25), 2);
    EXPECT_EQ(g.pixel(left - 1, 25), 0);
  }
}

TEST(GraphicsFill, ATileHoldingTheBorderColourStillStopsAtTheBorder) {
  GraphicsScreen g;
  g.box(10, 10, 20, 20, 3);
  g.fillTile(15, 15, FillTile{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}, 3);
  EXPECT_EQ(litPixels(g).size(), 11U * 11U);
  // Class 5's stripes (cyan and black) inside a cyan outline.
  GraphicsScreen s;
  s.box(10, 10, 20, 20, 1);
  s.fillTile(15, 15, FillTile{0x50, 0x50, 0x50, 0x50, 0x50, 0x50, 0x50, 0x50}, 1);
  EXPECT_EQ(s.pixel(9, 15), 0);
  EXPECT_EQ(s.pixel(12, 15), 1);
  EXPECT_EQ(s.pixel(14, 15), 0);
}

TEST(GraphicsFill, StaysInsideTheViewportAndNeverStartsOutside) {
  GraphicsScreen g;
  g.setViewport(MapViewport, 3);
  g.setWindow({0, 310, 0, 185});
  g.fill(100, 100, 2, 1);  // no outline inside: the whole viewport
  EXPECT_EQ(g.pixel(5, 5), 2);
  EXPECT_EQ(g.pixel(314, 189), 2);
  EXPECT_EQ(g.pixel(4, 4), 3);
  EXPECT_EQ(g.pixel(2, 2), 0);
  GraphicsScreen outside;
  outside.setViewport(MapViewport);
  outside.setWindow({0, 310, 0, 185});
  outside.fill(310, 0, 2, 1);
  EXPECT_TRUE(litPixels(outside).empty());
}

TEST(GraphicsScreenState, ShowingAndDrawingMoveTheVersion) {
  GraphicsScreen g;
  EXPECT_FALSE(g.shown());
  auto v = g.version();
  g.show();
  EXPECT_TRUE(g.shown());
  EXPECT_GT(g.version(), v);
  v = g.version();
  g.line(0, 0, 5, 5, 1);
  EXPECT_GT(g.version(), v);
  v = g.version();
  g.print("x");
  EXPECT_GT(g.version(), v);
  v = g.version();
  g.hide();
  EXPECT_FALSE(g.shown());
  EXPECT_GT(g.version(), v);
}

}  // namespace
}  // namespace kora
