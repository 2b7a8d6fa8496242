// The points menu, creating a points file, and viewing and editing one,
// through the headless console.
#include <gtest/gtest.h>

#include <string>

#include "tests/points/points_test_support.h"

namespace kora::test {
namespace {

// Drives the points menu by typed keys and checks the screen rows, the tone count and the bytes of
// the saved DEMO files. A test builds its own Harness, writes its input files, and goes in through
// openPointsMenu, so no state passes from one test to the next. The helpers listedLeft and
// listedBoth rebuild listing lines, while viewNumberedPoints opens a set and gets past its print
// questions, which leaves the edit tests at the add or delete question. One keys string may answer
// several prompts in turn, so its characters must follow the order of the dialogue.
TEST(PointsMenu, ShowsItsOptionsAndReturnsOnReturn) {
  Harness h(bareHarness());
  openPointsMenu(h);
  // The title takes 22 columns and the padding 51, so KORA/5 stands in columns 74 to 79.
  EXPECT_EQ(h.row(1), "1.4       POINTS FILES" + std::string(51, ' ') + "KORA/5");
  EXPECT_EQ(h.row(5), "          1  Create a New Points File");
  EXPECT_EQ(h.row(7), "          2  View or Edit a Points File");
  EXPECT_EQ(h.row(9), "          3  Combine Two Points Files in a Single File");
  EXPECT_EQ(h.row(11), "          4  Find the Distance Between Two Points");
  EXPECT_EQ(h.row(13), "          5  Create a Points Weights File");
  EXPECT_EQ(h.row(14), "");
  EXPECT_EQ(h.row(25), "Choose desired option (RETURN for previous Menu).");
  // 6 is above the limit, 0 and letters are below 1: asked again.
  const int beeps = h.beeps();
  h.keys("60x");
  // One tone for each refused key. The count is compared with a value read just before, so tones
  // from the way into the menu do not matter.
  EXPECT_EQ(h.beeps(), beeps + 3);
  EXPECT_EQ(h.row(1).substr(0, 3), "1.4");
  h.keys("{RET}");
  // The main menu's prompt has no RETURN hint, so the exact text tells it from the prompt of the
  // points menu.
  EXPECT_EQ(h.row(25), "Choose desired option:");
}

// --- creation -------------------------------------------------------------

TEST(CreatePoints, EntersSavesAndReturnsToTheMenu) {
  Harness h(bareHarness());
  openPointsMenu(h);
  h.keys("1");
  EXPECT_EQ(h.row(1).substr(0, 36), "1.41      CREATING A NEW POINTS FILE");
  EXPECT_EQ(h.row(5), "How many points will there be in the file (max 48): ?");
  h.line("3");
  EXPECT_EQ(h.row(7), "For point # 1 , enter its X,Y coordinates: ?");
  h.line("12.5,3");
  h.line("-4 , 0.25");
  h.line("7");  // Y not typed: 0
  EXPECT_EQ(h.row(9), "For point # 3 , enter its X,Y coordinates: ? 7");
  EXPECT_EQ(h.row(25), "Are these points okay as entered -- Y/N?");
  h.keys("{RET}");  // no-only: any key but N goes on
  EXPECT_EQ(h.row(25), "Do you want to save this file -- Y/N?");
  // Written before the y below because the save screen lists the files present when it opens;
  // without this one there would be nothing to list.
  h.writeFile("DEMO.PT7", "1\r\n1,0,0\r\n");
  h.keys("y");
  EXPECT_EQ(h.row(1).substr(0, 4), "1.41");
  EXPECT_EQ(h.row(5), "Here is a list of existing points files:");
  EXPECT_EQ(h.row(6), "");
  // The stem is padded to eight characters before the dot.
  EXPECT_EQ(h.row(8), "DEMO    .PT7");
  EXPECT_EQ(h.row(25),
            "Enter the last character of the file extension to save:  (ESC to go back)");
  // DEMO.PT1 does not exist yet, so the key saves at once. An existing file brings a replace
  // question first, as in DeletesAndRenumbers.
  h.keys("1");
  // The count line comes first, then number, X and Y. A number has a blank or a minus sign in
  // front and a blank behind, and no zero before the decimal point, so 0.25 is written " .25 ".
  // Each item starts a 14-column zone: X at column 15, Y at column 29.
  EXPECT_EQ(h.fileBytes("DEMO.PT1"), zoned({" 3 "}) + zoned({" 1 ", " 12.5 ", " 3 "}) +
                                         zoned({" 2 ", "-4 ", " .25 "}) +
                                         zoned({" 3 ", " 7 ", " 0 "}));
  EXPECT_EQ(h.row(1).substr(0, 3), "1.4");
  EXPECT_EQ(h.row(5), "          1  Create a New Points File");
}

// The typed count is rounded before it is checked, so 0.5 is refused as 0 while 48.5 passes as 48.
// Above 48 a message is shown first; below 1 the question simply comes again. Both 99999 and
// -40000 lie outside a 16-bit integer and still get the ordinary refusal.
TEST(CreatePoints, CountsOutsideOneTo48AreAskedAgain) {
  const struct {
    const char* typed;
    bool tooMany;  // refused with the message
    int accepted;  // 0 when asked again
  } cases[] = {
      {"49", true, 0},     {"99999", true, 0},  // refused as too many, not an overflow
      {"0", false, 0},     {"-40000", false, 0},
      {"abc", false, 0},   {"0.5", false, 0},  // rounds to 0
      {"48.5", false, 48},                     // halves go to the even neighbour
      {"1.5", false, 2},
  };
  for (const auto& c : cases) {
    Harness h(bareHarness());
    openPointsMenu(h);
    h.keys("1");
    h.line(c.typed);
    if (c.tooMany) {
      EXPECT_EQ(h.row(25), "Oops!  Too many points.  Press any key.") << c.typed;
      // The message waits for a key, so the question is back on row 5 only after this one.
      h.keys(" ");
    }
    if (c.accepted == 0) {
      EXPECT_EQ(h.row(5), "How many points will there be in the file (max 48): ?")
          << c.typed;
      // An empty row 6 shows that the count is asked again in its old place and not on the row
      // below.
      EXPECT_EQ(h.row(6), "") << c.typed;
    } else {
      EXPECT_EQ(h.row(7), "For point # 1 , enter its X,Y coordinates: ?") << c.typed;
      // Typing exactly `accepted` points proves the rounded count. Had 1.5 been taken as 1, the
      // second "1,1" would already answer the okay question and row 25 would show the next one.
      for (int i = 1; i <= c.accepted; ++i) {
        h.line("1,1");
      }
      EXPECT_EQ(h.row(25), "Are these points okay as entered -- Y/N?") << c.typed;
    }
  }
}

// Point i of a page stands on row i + 6, so 17 points fill rows 7 to 23, and point 18 starts again
// on row 7.
TEST(CreatePoints, TwentyPointsPageAfterSeventeen) {
  Harness h(bareHarness());
  openPointsMenu(h);
  h.keys("1");
  h.line("20");
  // Stops one short of the full page, because the line for point 17 clears it and rows 22 and 23
  // could no longer be checked.
  for (int i = 1; i <= 16; ++i) {
    h.line(std::to_string(i) + ",0");
  }
  EXPECT_EQ(h.row(22), "For point # 16 , enter its X,Y coordinates: ? 16,0");
  EXPECT_EQ(h.row(23), "For point # 17 , enter its X,Y coordinates: ?");
  h.line("17,0");
  EXPECT_EQ(h.row(7), "For point # 18 , enter its X,Y coordinates: ?");
  for (int r = 8; r <= 24; ++r) {
    EXPECT_EQ(h.row(r), "") << r;
  }
  // Paging clears only the point rows; the count question keeps its answer above them.
  EXPECT_EQ(h.row(5), "How many points will there be in the file (max 48): ? 20");
}

TEST(CreatePoints, NoAtTheOkayQuestionStartsAgainAndNoAtSaveWritesNothing) {
  Harness h(bareHarness());
  openPointsMenu(h);
  h.keys("1");
  h.line("1");
  h.line("5,5");
  // N drops the point already entered and goes back to the count, not to the first coordinates.
  h.keys("n");
  EXPECT_EQ(h.row(5), "How many points will there be in the file (max 48): ?");
  EXPECT_EQ(h.row(7), "");
  h.line("1");
  h.line("6,6");
  // Upper case is taken like lower case. Y leads from the okay question to the save question,
  // where N returns to the menu without asking for an extension.
  h.keys("Y");
  h.keys("N");
  EXPECT_EQ(h.row(5), "          1  Create a New Points File");
  EXPECT_FALSE(h.fileExists("DEMO.PT1"));
}

// --- view and edit --------------------------------------------------------

const std::string LeftRow1 = "         1         1.00       10.00";

// The listed line of point i of numberedPoints, in the left column.
std::string listedLeft(int i) {
  // The point number ends at column 10, X at column 23 and Y at column 35, and the padding shrinks
  // as the digits of i grow. Y is 10 i, so it is made by putting "0.00" after the digits: 17 gives
  // 17, 17.00 and 170.00.
  std::string n = std::to_string(i);
  return std::string(10 - n.size(), ' ') + n + std::string(10 - n.size(), ' ') + n +
         ".00" + std::string(8 - n.size(), ' ') + n + "0.00";
}

// The same in the right column, after `left` in the left column.
std::string listedBoth(int left, int right) {
  std::string row = listedLeft(left);
  // A left line is 35 characters long and the right column starts at column 41, hence the padding
  // to 40.
  row.resize(40, ' ');
  return row + listedLeft(right);
}

// A page holds 34 points, 17 down the left on rows 7 to 23 and 17 down the right. Point 18
// therefore shares row 7 with point 1, and point 35 is alone on the second page.
TEST(ViewPoints, ListsThirtyFivePointsOnTwoPages) {
  Harness h(bareHarness());
  h.writeFile("DEMO.PT1", pointsFileText(numberedPoints(35)));
  openPointsMenu(h);
  h.keys("2");
  EXPECT_EQ(h.row(1).substr(0, 34), "1.42      VIEW OR EDIT POINTS FILE");
  EXPECT_EQ(h.row(5), "Here is a list of existing points files:");
  EXPECT_EQ(h.row(8), "DEMO    .PT1");
  EXPECT_EQ(
      h.row(25),
      "Press the last character of the filename extension you want.  (ESC to go back)");
  h.keys("1");
  EXPECT_EQ(h.row(5),
            "   Point #       X-Coord     Y-Coord    "
            "   Point #       X-Coord     Y-Coord");
  EXPECT_EQ(h.row(6),
            "   ---------------------------------    "
            "   ---------------------------------");
  // Checks the helper against a line written out by hand, and stops here if they differ, since the
  // comparisons below rely on it.
  ASSERT_EQ(listedLeft(1), LeftRow1);
  EXPECT_EQ(h.row(7), listedBoth(1, 18));
  EXPECT_EQ(h.row(23), listedBoth(17, 34));
  EXPECT_EQ(h.row(24), "");
  EXPECT_EQ(h.row(25), "Do you want to print the screen -- Y/N?");
  h.keys("y");  // the full page goes to the printer
  // Looks for the bottom line of the first page, which shows that the print was taken before the
  // screen moved on to point 35.
  EXPECT_NE(h.printer().output.find(listedBoth(17, 34)), std::string::npos);
  EXPECT_EQ(h.row(7), listedLeft(35));
  EXPECT_EQ(h.row(8), "");
  EXPECT_EQ(h.row(25), "Do you want to print the screen -- Y/N?");
  h.keys("n");
  EXPECT_EQ(h.row(25), "Do you want to add new points to the file -- Y/N?");
}

// 34 points fill the first page exactly, yet the listing goes on to a second one with headings, no
// points and its own print question. viewNumberedPoints counts its pages by the same rule.
TEST(ViewPoints, ThirtyFourPointsAskThePrintQuestionTwice) {
  Harness h(bareHarness());
  h.writeFile("DEMO.PT1", pointsFileText(numberedPoints(34)));
  openPointsMenu(h);
  // Two answers in one string: 2 opens view and edit, 1 picks DEMO.PT1.
  h.keys("21");
  EXPECT_EQ(h.row(23), listedBoth(17, 34));
  EXPECT_EQ(h.row(25), "Do you want to print the screen -- Y/N?");
  h.keys("n");
  for (int r = 7; r <= 24; ++r) {
    EXPECT_EQ(h.row(r), "") << r;
  }
  EXPECT_EQ(h.row(5).substr(0, 12), "   Point #  ");
  EXPECT_EQ(h.row(25), "Do you want to print the screen -- Y/N?");
  h.keys("n");
  EXPECT_EQ(h.row(25), "Do you want to add new points to the file -- Y/N?");
}

TEST(ViewPoints, WidePicturesShowThePercentForm) {
  Harness h(bareHarness());
  PointSet set;
  set.add(1234567.0f, -2.004f);
  h.writeFile("DEMO.PT1", pointsFileText(set));
  openPointsMenu(h);
  h.keys("21");
  // 1234567 does not fit the two-decimal picture, so it appears after a % sign and without
  // decimals. The Y value fits and is rounded from -2.004 to -2.00.
  EXPECT_EQ(h.row(7), "         1    % 1234567        -2.00") << h.screenText();
}

// Opens DEMO.PT1 holding `n` numbered points in view and edit and answers
// the print-screen questions of the listing, so the add question (or for
// 48 points the delete question) is shown.
void viewNumberedPoints(Harness& h, int n) {
  h.writeFile("DEMO.PT1", pointsFileText(numberedPoints(n)));
  openPointsMenu(h);
  h.keys("21");
  // Integer division gives one question for 5 points and two for 47 or 48. An n too many would be
  // taken as the answer to the add or delete question.
  for (int page = 0; page < n / 34 + 1; ++page) {
    // A failed ASSERT leaves only this helper; the calling test goes on.
    ASSERT_EQ(h.row(25), "Do you want to print the screen -- Y/N?");
    h.keys("n");
  }
}

TEST(EditPoints, FortySevenPointsTakeOneMoreButNotTwo) {
  Harness h(bareHarness());
  viewNumberedPoints(h, 47);
  ASSERT_EQ(h.row(25), "Do you want to add new points to the file -- Y/N?");
  // 47 + 2 is 49, one above the limit, so the addition is refused before any coordinates are asked
  // and the add question returns.
  h.keys("y2");
  EXPECT_EQ(h.row(25), "Oops!  Too many points.  Press any key.");
  h.keys(" ");
  EXPECT_EQ(h.row(25), "Do you want to add new points to the file -- Y/N?");
  h.keys("Y1");
  EXPECT_EQ(h.row(1).substr(0, 4), "1.42");
  // The prompt counts the additions from 1, although the new point is saved as number 48.
  EXPECT_EQ(h.row(5), "For point no 1 , enter the X,Y coordinates:  ?");
  h.line("480,-3.5");
  // Now full: straight on to the delete question.
  EXPECT_EQ(h.row(25), "Do you want to delete points from the file -- Y/N?");
  h.keys("n");
  h.keys("y");
  h.keys("A");
  const std::string bytes = h.fileBytes("DEMO.PTA");
  EXPECT_EQ(bytes.substr(0, 6), " 48 \r\n");
  const std::string last =
      zoned({" 47 ", " 47 ", " 470 "}) + zoned({" 48 ", " 480 ", "-3.5 "});
  // Guards the subtraction below: with a shorter file it would wrap round, being unsigned, and
  // substr would throw.
  ASSERT_GE(bytes.size(), last.size());
  EXPECT_EQ(bytes.substr(bytes.size() - last.size()), last);
  EXPECT_EQ(parsePointsFile(bytes, 1).count(), 48);
}

TEST(EditPoints, FortyEightPointsSkipTheAddQuestion) {
  Harness h(bareHarness());
  viewNumberedPoints(h, 48);
  EXPECT_EQ(h.row(25), "Do you want to delete points from the file -- Y/N?");
}

TEST(EditPoints, AddingNoPointsAtALetterSavesTheSetUnchanged) {
  Harness h(bareHarness());
  viewNumberedPoints(h, 2);
  // The unchanged set can be compared byte for byte because pointsFileText and the save write a
  // set in the same form.
  const std::string before = h.fileBytes("DEMO.PT1");
  h.keys("yx");  // a letter is 0 points
  EXPECT_EQ(h.row(25), "Do you want to delete points from the file -- Y/N?");
  h.keys("n");
  h.keys("y");
  h.keys("2");
  EXPECT_EQ(h.fileBytes("DEMO.PT2"), before);
}

TEST(EditPoints, DeletesAndRenumbers) {
  // X of a saved line tells which old point it was. Identifiers refer to the set before any
  // deletion: after 2 is named, 4 still means old point 4, so 1, 3 and 5 remain. In the last case
  // 0 and 6 are refused and 2.4 counts as 2, so six typed lines make four deletions.
  const struct {
    const char* count;        // the key for how many
    const char* identifiers;  // typed lines, "|" between them
    std::string saved;
  } cases[] = {
      {"2", "2|4",
       zoned({" 3 "}) + zoned({" 1 ", " 1 ", " 10 "}) + zoned({" 2 ", " 3 ", " 30 "}) +
           zoned({" 3 ", " 5 ", " 50 "})},
      // Naming a point twice removes it once.
      {"2", "5|5",
       zoned({" 4 "}) + zoned({" 1 ", " 1 ", " 10 "}) + zoned({" 2 ", " 2 ", " 20 "}) +
           zoned({" 3 ", " 3 ", " 30 "}) + zoned({" 4 ", " 4 ", " 40 "})},
      // Four of five, with identifiers out of range asked again.
      {"4", "1|0|6|2.4|3|4", zoned({" 1 "}) + zoned({" 1 ", " 5 ", " 50 "})},
  };
  for (const auto& c : cases) {
    Harness h(bareHarness());
    viewNumberedPoints(h, 5);
    h.keys("n");  // no addition
    ASSERT_EQ(h.row(25), "Do you want to delete points from the file -- Y/N?");
    h.keys("y");
    EXPECT_EQ(h.row(25), "How many points do you want to delete (max 9):");
    const int beeps = h.beeps();
    h.keys("609");  // 6 and 9 are above N, 0 below 1
    EXPECT_EQ(h.beeps(), beeps + 3);
    EXPECT_EQ(h.row(25), "How many points do you want to delete (max 9):");
    h.keys(c.count);
    EXPECT_EQ(h.row(5), "For deletion no 1 , enter the point identifier number: ?");
    std::string typed = c.identifiers;
    for (std::size_t start = 0;;) {
      std::size_t bar = typed.find('|', start);
      // After the last bar, `bar` is npos and the length reaches past the end, so substr takes the
      // rest of the string. That is why the loop ends only after typing the line.
      h.line(typed.substr(start, bar - start));
      if (bar == std::string::npos) {
        break;
      }
      start = bar + 1;
    }
    ASSERT_EQ(h.row(25), "Do you want to save this file -- Y/N?") << c.identifiers;
    h.keys("y1");
    // The count in the question is that of the file on disk, still five points, not of the set
    // about to replace it.
    EXPECT_EQ(h.row(25), "A:DEMO.PT1 exists (5 points).  Replace it -- Y/N?");
    h.keys("y");
    EXPECT_EQ(h.fileBytes("DEMO.PT1"), c.saved) << c.identifiers;
  }
}

TEST(EditPoints, CoordinatesThatAreNoRealsAreAskedAgainWhereTyped) {
  // At creation (1.41) and at an addition (1.42), under the trap.
  for (bool adding : {false, true}) {
    Harness h(bareHarness());
    if (adding) {
      viewNumberedPoints(h, 2);
      h.keys("y1");
    } else {
      openPointsMenu(h);
      h.keys("1");
      h.line("1");
    }
    // Creation puts its first point on row 7, below the count question, while an addition starts
    // on row 5.
    const int row = adding ? 5 : 7;
    const std::string prompt = adding ? "For point no 1 , enter the X,Y coordinates:  ?"
                                      : "For point # 1 , enter its X,Y coordinates: ?";
    // 1e40 and -1E39 are beyond the largest float, about 3.4e38. The last line is refused for its
    // third item, though only X and Y are asked for.
    for (const char* refused : {"1e40,2", "abc", "3,4x", "1,2,-1E39"}) {
      const int beeps = h.beeps();
      h.line(refused);
      ASSERT_FALSE(h.ended()) << refused << h.screenText();
      EXPECT_EQ(h.beeps(), beeps + 1) << refused;
      // The refused text is wiped and the same row is used again, unlike an identifier out of
      // range, which moves the question down a row.
      EXPECT_EQ(h.row(row), prompt) << refused;
      EXPECT_EQ(h.row(row + 1), "") << refused;
    }
    // One good line is enough to go on, so the refused ones were not counted as points.
    h.line("3,4");
    EXPECT_EQ(h.row(25), adding ? "Do you want to delete points from the file -- Y/N?"
                                : "Are these points okay as entered -- Y/N?")
        << h.screenText();
  }
}

TEST(EditPoints, AnIdentifierOutOfRangeIsAskedOnTheNextRow) {
  Harness h(bareHarness());
  viewNumberedPoints(h, 5);
  // n declines the addition, y accepts the deletion and 1 is the number of points to delete.
  h.keys("ny1");
  h.line("7");
  EXPECT_EQ(h.row(5), "For deletion no 1 , enter the point identifier number: ? 7");
  EXPECT_EQ(h.row(6), "For deletion no 1 , enter the point identifier number: ?");
}

TEST(EditPoints, AnEmptySetIsNotAskedToDelete) {
  Harness h(bareHarness());
  viewNumberedPoints(h, 2);
  h.keys("n");
  // Deleting both points empties the set. It can still be saved, and the file is then the count
  // line alone.
  h.keys("y2");
  h.line("1");
  h.line("2");
  h.keys("y0");
  EXPECT_EQ(h.fileBytes("DEMO.PT0"), " 0 \r\n");
  // The empty file lists nothing; points may be added, and without any the
  // delete question is skipped.
  h.keys("2");
  h.keys("0");
  EXPECT_EQ(h.row(7), "");
  // An empty listing still has one page, so the print question comes once.
  EXPECT_EQ(h.row(25), "Do you want to print the screen -- Y/N?");
  h.keys("n");
  EXPECT_EQ(h.row(25), "Do you want to add new points to the file -- Y/N?");
  h.keys("n");
  EXPECT_EQ(h.row(25), "Do you want to save this file -- Y/N?");
}

TEST(EditPoints, NoAtTheSaveQuestionLeavesTheFileAsItWas) {
  Harness h(bareHarness());
  viewNumberedPoints(h, 3);
  const std::string before = h.fileBytes("DEMO.PT1");
  // Adds one point and deletes two, so the set in memory surely differs from the file when N is
  // pressed at the save question.
  h.keys("y1");
  h.line("9,9");
  h.keys("y2");
  h.line("1");
  h.line("2");
  h.keys("N");
  EXPECT_EQ(h.row(5), "          1  Create a New Points File");
  EXPECT_EQ(h.fileBytes("DEMO.PT1"), before);
}

}  // namespace
}  // namespace kora::test
