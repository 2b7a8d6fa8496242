/*
 * Checks a text screen of 25 rows and 80 columns, both counted from 1, by printing at a set
 * position and reading back rows, cells and cursor. Rows 1 to 24 wrap and scroll while row 25
 * stands apart. The last test covers the code page conversion between UTF-8 and single bytes.
 */
#include "platform/screen.h"

#include <gtest/gtest.h>

#include "platform/cp437.h"

namespace kora {
namespace {

TEST(Screen, TextPastColumn80WrapsToTheNextRow) {
  Screen s;
  s.locate(3, 75);
  // Columns 75 to 80 take ABCDEF and GH wraps, leaving the cursor at column 3.
  s.print("ABCDEFGH");
  EXPECT_EQ(s.rowText(3).substr(74), "ABCDEF");
  EXPECT_EQ(s.rowUtf8(4), "GH");
  EXPECT_EQ(s.cursorRow(), 4);
  EXPECT_EQ(s.cursorCol(), 3);
}

TEST(Screen, ExactlyEightyCharactersThenALineEndMovesOneRow) {
  Screen s;
  s.print(std::string(80, 'x'));
  // The wrap waits for a further character. If the 80th moved the cursor at once, the line end
  // would leave row 2 empty.
  EXPECT_EQ(s.cursorRow(), 1);
  s.newLine();
  s.print("y");
  EXPECT_EQ(s.rowUtf8(2), "y");
}

TEST(Screen, ALineEndOnRow24ScrollsRows1To24Only) {
  Screen s;
  for (int r = 1; r <= 25; ++r) {
    s.locate(r, 1);
    s.print("row" + std::to_string(r));
  }
  s.locate(24, 10);
  s.newLine();
  EXPECT_EQ(s.rowUtf8(1), "row2");
  EXPECT_EQ(s.rowUtf8(23), "row24");
  EXPECT_EQ(s.rowUtf8(24), "");
  EXPECT_EQ(s.rowUtf8(25), "row25");
  EXPECT_EQ(s.cursorRow(), 24);
}

TEST(Screen, TheBottomLineNeverEndsALine) {
  Screen s;
  s.locate(24, 1);
  s.print("keep");
  s.locate(25, 78);
  // Columns 78 to 80 take abc and the rest is lost; a wrap or scroll here would move "keep" off
  // row 24.
  s.print("abcdef");
  EXPECT_EQ(s.rowText(25).substr(77), "abc");
  s.newLine();
  EXPECT_EQ(s.cursorRow(), 25);
  EXPECT_EQ(s.rowUtf8(24), "keep");
}

TEST(Screen, CellsKeepTheColoursTheyWereWrittenIn) {
  Screen s;
  s.setColours(15, 2);
  s.clear();
  s.print("a");
  s.setColours(14, 1);
  s.print("b");
  EXPECT_EQ(s.cell(1, 1), (Cell{'a', 15, 2}));
  EXPECT_EQ(s.cell(1, 2), (Cell{'b', 14, 1}));
  // The clear gave this blank its colours, and the later colour change leaves it alone.
  EXPECT_EQ(s.cell(1, 3), (Cell{' ', 15, 2}));
}

// A saved screen put back is the same in every cell, the cursor, the
// colours and the border, and counts as a change for the front end.
TEST(Screen, RestorePutsBackASavedScreenAsANewChange) {
  Screen s;
  s.setColours(15, 2);
  s.setBorder(2);
  s.locate(5, 11);
  s.print("MENU");
  s.locate(25, 1);
  s.print("prompt");
  const Screen saved = s;
  s.setColours(15, 6);
  s.setBorder(6);
  s.clear();
  s.print("a page");
  // Taken after the page is drawn, so the restore must move past the current version, not return
  // to the saved one.
  const auto before = s.version();
  s.restore(saved);
  EXPECT_GT(s.version(), before);
  EXPECT_EQ(s.rowText(5), saved.rowText(5));
  EXPECT_EQ(s.rowText(25), saved.rowText(25));
  EXPECT_EQ(s.cell(5, 11), (Cell{'M', 15, 2}));
  EXPECT_EQ(s.cursorRow(), 25);
  EXPECT_EQ(s.cursorCol(), 7);
  EXPECT_EQ(s.foreground(), 15);
  EXPECT_EQ(s.background(), 2);
  EXPECT_EQ(s.border(), 2);
}

TEST(Cp437, BoxDrawingRoundTripsThroughUtf8) {
  const std::string box = "╔═╗║╟─╢╚╝█ ░▒▓";
  std::string cp = utf8ToCp437(box);
  // Each character becomes one byte, so index 9 is the tenth character, the full block.
  EXPECT_EQ(static_cast<unsigned char>(cp[0]), 201);
  EXPECT_EQ(static_cast<unsigned char>(cp[9]), 219);
  EXPECT_EQ(cp437ToUtf8(cp), box);
  // Code 0 is left out of the round trip.
  for (int code = 1; code < 256; ++code) {
    auto u = cp437ToUnicode(static_cast<std::uint8_t>(code));
    EXPECT_EQ(unicodeToCp437(u), static_cast<std::uint8_t>(code)) << code;
  }
  EXPECT_EQ(utf8ToCp437("€"), "?");
}

}  // namespace
}  // namespace kora
