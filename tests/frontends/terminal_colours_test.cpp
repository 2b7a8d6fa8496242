#include "frontends/terminal/terminal_colours.h"

#include <gtest/gtest.h>

#include <set>

namespace kora {
namespace {

TEST(TerminalColours, PcColoursInTerminalOrder) {
  // PC: black blue green cyan red magenta brown grey, then the bright ones;
  // the terminal: black red green yellow blue magenta cyan white.
  const int expected[16] = {0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15};
  for (int pc = 0; pc < 16; ++pc) {
    EXPECT_EQ(terminalColour(pc), expected[pc]) << "PC colour " << pc;
  }
}

TEST(TerminalColours, ChoosesTheMode) {
  const struct {
    bool mono;
    bool hasColours;
    int colours;
    int pairs;
    ColourMode expected;
  } cases[] = {
      {false, true, 256, 65536, ColourMode::Sixteen},
      {false, true, 16, 256, ColourMode::Sixteen},
      {false, true, 16, 255, ColourMode::Eight},
      {false, true, 8, 64, ColourMode::Eight},
      {false, true, 8, 63, ColourMode::Mono},
      {false, true, 2, 2, ColourMode::Mono},
      {false, false, 256, 65536, ColourMode::Mono},
      {true, true, 256, 65536, ColourMode::Mono},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(chooseColourMode(c.mono, c.hasColours, c.colours, c.pairs), c.expected)
        << c.colours << " colours, " << c.pairs << " pairs, mono " << c.mono;
  }
}

// Every cell colour gets a pair within the mode's count whose colours are
// the cell's own (the base colour and bold for a bright one in Eight), and
// no two combinations share a pair.
TEST(TerminalColours, EveryCellColourHasItsPair) {
  for (ColourMode mode : {ColourMode::Sixteen, ColourMode::Eight}) {
    std::set<int> pairs;
    for (int bg = 0; bg < 8; ++bg) {
      for (int fg = 0; fg < 16; ++fg) {
        SCOPED_TRACE(testing::Message() << "mode " << static_cast<int>(mode) << " fg "
                                        << fg << " bg " << bg);
        CellLook look = cellLook(mode, fg, bg);
        ASSERT_GE(look.pair, 0);
        ASSERT_LT(look.pair, colourPairCount(mode));
        const bool eight = mode == ColourMode::Eight;
        EXPECT_EQ(look.bold, eight && fg >= 8);
        EXPECT_EQ(pairColours(mode, look.pair),
                  (PairColours{terminalColour(eight ? fg & 7 : fg), terminalColour(bg)}));
        pairs.insert(look.pair * 2 + (look.bold ? 1 : 0));
      }
    }
    EXPECT_EQ(pairs.size(), 128u);
  }
  // Pair 0 cannot be defined like the others: it is the black on black of
  // the assumed default colours.
  EXPECT_EQ(cellLook(ColourMode::Sixteen, 0, 0), (CellLook{0, false}));
  EXPECT_EQ(cellLook(ColourMode::Eight, 0, 0), (CellLook{0, false}));
}

TEST(TerminalColours, BorderAndMono) {
  // A bright border needs sixteen colours; with eight it is its base colour.
  CellLook sixteen = borderLook(ColourMode::Sixteen, 9);
  EXPECT_EQ(pairColours(ColourMode::Sixteen, sixteen.pair).bg, terminalColour(9));
  EXPECT_LT(sixteen.pair, colourPairCount(ColourMode::Sixteen));
  CellLook eight = borderLook(ColourMode::Eight, 9);
  EXPECT_EQ(pairColours(ColourMode::Eight, eight.pair).bg, terminalColour(1));
  EXPECT_LT(eight.pair, colourPairCount(ColourMode::Eight));
  for (int border = 0; border < 16; ++border) {
    EXPECT_EQ(borderLook(ColourMode::Mono, border), CellLook{});
  }
  for (int fg = 0; fg < 16; ++fg) {
    EXPECT_EQ(cellLook(ColourMode::Mono, fg, 7 - fg % 8), CellLook{});
  }
}

}  // namespace
}  // namespace kora
