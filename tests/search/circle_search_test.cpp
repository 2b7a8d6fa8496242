// The spatial search menu and the search for points in circles, through
// the headless console: listing, paging, typed answers asked again, and
// the found points saved byte for byte.
#include "search/circle_search.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "shell/error_trap.h"
#include "tests/search/search_test_support.h"

namespace kora::test {
namespace {

// From the menu: option 1, the file key, the circle count key, the circles
// (centre line, radius line each), and yes to the check question: the
// results screen.
void searchCircles(Harness& h, const char* fileKey,
                   std::initializer_list<std::pair<const char*, const char*>> circles) {
  h.keys("1");
  h.keys(fileKey);
  h.keys(std::to_string(circles.size()));
  for (const auto& [centre, radius] : circles) {
    h.line(centre);
    h.line(radius);
  }
  h.keys("y");
}

// A row of the results screen's table of circles: the number at column 3,
// then X, Y and the radius in the number form at columns 8, 32 and 56.
std::string circleRow(int k, const std::string& x, const std::string& y,
                      const std::string& radius) {
  std::string row(80, ' ');
  const auto put = [&](std::size_t col, const std::string& text) {
    row.replace(col - 1, text.size(), text);
  };
  put(3, " " + std::to_string(k) + " ");
  put(8, x);
  put(32, y);
  put(56, radius);
  return row.substr(0, row.find_last_not_of(' ') + 1);
}

const std::string CircleTableHeads =
    "Circle  Centre X" + std::string(16, ' ') + "Centre Y" + std::string(16, ' ') + "Radius";

TEST(SearchMenu, ShowsItsOptionsInTheSearchColoursAndReturnsOnReturn) {
  Harness h;
  openSearchMenu(h);
  EXPECT_EQ(h.row(1), "2.0       SPATIAL SEARCH" + std::string(49, ' ') + "KORA/5");
  EXPECT_EQ(h.row(5), "          1   Search for Points in a Circle");
  EXPECT_EQ(h.row(6), "");
  EXPECT_EQ(h.row(7), "          2   Search for Points in a Region");
  EXPECT_TRUE(atSearchMenu(h));
  const Screen& screen = h.machine().screen;
  EXPECT_EQ(screen.foreground(), 15);
  EXPECT_EQ(screen.background(), 4);
  EXPECT_EQ(screen.border(), 4);
  // 3 is above the limit and 0 below 1: asked again.
  const int beeps = h.beeps();
  h.keys("30");
  EXPECT_EQ(h.beeps(), beeps + 2);
  EXPECT_TRUE(atSearchMenu(h));
  h.keys("{RET}");
  EXPECT_EQ(h.row(1).substr(0, 25), "          VELDMARK (KORA)");
}

TEST(SearchMenu, AsksForTheDriveAndStemWhenNoneIsSet) {
  Harness h;
  h.writeFile("TOWN.PT1", pointsFile({{1, 1}}));
  h.startAtMainMenu();
  h.keys("2");
  h.keys("1");
  EXPECT_EQ(h.row(25), "Enter the drive where your data files are located:");
  h.keys("A");
  h.line("TOWN");
  EXPECT_EQ(h.row(16), "TOWN    .PT1") << screenDump(h);
  EXPECT_EQ(h.session().state.dataFilePrefix, "A:TOWN");
}

TEST(CircleSearch, ListsEdgeAndOverlapPointsOnceAndSavesThemNumberedAnew) {
  Harness h;
  // Stored point numbers that are not positions: the listing shows them,
  // the saved file numbers its points anew.
  h.writeFile("DEMO.PT1",
              " 6 \r\n 11  3  4\r\n 12  4  1\r\n 13  20  20\r\n"
              " 14  7  0\r\n 15 -5  0\r\n 16  0  -5.25\r\n");
  openSearchMenu(h);
  h.keys("1");
  EXPECT_EQ(h.row(1).substr(0, 39), "2.1       SEARCH FOR POINTS IN A CIRCLE");
  EXPECT_EQ(h.row(13), "Here are the available points files:");
  EXPECT_EQ(h.row(16), "DEMO    .PT1");
  EXPECT_EQ(
      h.row(25),
      "Press the last character of the filename extension you want.  (ESC to go back)");
  h.keys("1");
  EXPECT_EQ(h.row(25), "How many circles do you want to search (1-9)?");
  // One key: the count is not typed as a line.
  h.keys("2");
  EXPECT_EQ(h.row(5),
            "    Circle         Centre (X,Y)                  Radius (Grid Units)");
  EXPECT_EQ(h.row(7), "       1           ?");
  h.line("0,0");
  EXPECT_EQ(h.row(7), "       1           ? 0,0                         ?");
  h.line("5");
  h.line("4,0");
  h.line("3");
  EXPECT_EQ(h.row(8), "       2           ? 4,0                         ? 3");
  EXPECT_EQ(h.row(25), "Are all data correct as entered -- Y/N?");
  h.keys("y");
  EXPECT_EQ(h.row(1), "2.1       POINTS IN A:DEMO.PT1 WITHIN CIRCLE(S) DEFINED" +
                          std::string(18, ' ') + "KORA/5");
  EXPECT_EQ(h.row(4), CircleTableHeads);
  EXPECT_EQ(h.row(5), circleRow(1, " 0 ", " 0 ", " 5 "));
  EXPECT_EQ(h.row(6), circleRow(2, " 4 ", " 0 ", " 3 "));
  EXPECT_EQ(h.row(7), "");
  EXPECT_EQ(h.row(8), "   Point No      X-Coord     Y-Coord");
  EXPECT_EQ(h.row(9), "   ---------------------------------");
  // (3,4) and (-5,0) on the first circle's edge, (7,0) on the second's,
  // (4,1) inside both and listed once.
  EXPECT_EQ(h.row(10), "         11         3.00        4.00") << screenDump(h);
  EXPECT_EQ(h.row(11), "         12         4.00        1.00");
  EXPECT_EQ(h.row(12), "         14         7.00        0.00");
  EXPECT_EQ(h.row(13), "         15        -5.00        0.00");
  EXPECT_EQ(h.row(14), "");
  EXPECT_EQ(h.row(25), "Do you want to print the screen -- Y/N?");
  h.keys("n");
  EXPECT_EQ(h.row(25), "Do you want to save these points in a separate file -- Y/N?");
  h.keys("y");
  EXPECT_EQ(h.row(5), "Here are the points filenames now in use:");
  EXPECT_EQ(h.row(8), "DEMO    .PT1");
  // Not the words of the file choice, whose key may be pressed again by habit.
  EXPECT_EQ(h.row(25), "Enter the last character of the file extension to save:  (ESC to go back)");
  h.keys("5");
  EXPECT_EQ(h.fileBytes("DEMO.PT5"), pointsFile({{3, 4}, {4, 1}, {7, 0}, {-5, 0}}));
  EXPECT_EQ(h.fileBytes("DEMO.PT5"),
            " 4 \r\n"
            " 1             3             4 \r\n"
            " 2             4             1 \r\n"
            " 3             7             0 \r\n"
            " 4            -5             0 \r\n");
  EXPECT_TRUE(atSearchMenu(h));
}

TEST(CircleSearch, ThirtyFoundPointsPageFourteenFourteenAndTwo) {
  Harness h;
  PointSet set;
  for (int i = 1; i <= 30; ++i) {
    set.add(static_cast<float>(i), 0.5f);
  }
  h.writeFile("DEMO.PT3", pointsFile(set));
  openSearchMenu(h);
  searchCircles(h, "3", {{"15,0", "20"}});
  for (int i = 1; i <= 14; ++i) {
    const std::string x = (i < 10 ? "         " : "        ") + std::to_string(i);
    EXPECT_EQ(h.row(8 + i).substr(0, 36), (i < 10 ? "          " : "         ") +
                                              std::to_string(i) + x + ".00        0.50")
        << i << screenDump(h);
    EXPECT_EQ(h.row(8 + i).substr(39), "         " + std::to_string(i + 14) + "        " +
                                           std::to_string(i + 14) + ".00        0.50")
        << i;
  }
  EXPECT_EQ(h.row(7).substr(39), "   Point No      X-Coord     Y-Coord");
  EXPECT_EQ(h.row(8).substr(39), "   ---------------------------------");
  EXPECT_EQ(h.row(23), "");
  EXPECT_EQ(h.row(25), "Do you want to print the screen -- Y/N?");
  h.keys("n");
  // The list area cleared, the last two points at the top of the first
  // column, then the question that ends every listing.
  EXPECT_EQ(h.row(9), "         29        29.00        0.50") << screenDump(h);
  EXPECT_EQ(h.row(10), "         30        30.00        0.50");
  for (int r = 11; r <= 23; ++r) {
    EXPECT_EQ(h.row(r), "") << r;
  }
  EXPECT_EQ(h.row(25), "Do you want to print the screen -- Y/N?");
  h.keys("n");
  EXPECT_EQ(h.row(25), "Do you want to save these points in a separate file -- Y/N?");
  h.keys("n");
  EXPECT_TRUE(atSearchMenu(h));
  EXPECT_FALSE(h.fileExists("DEMO.PT4"));
}

TEST(CircleSearch, NoPointFoundShowsTheMessageAndAsksNoSaveQuestion) {
  Harness h;
  h.writeFile("DEMO.PT1", pointsFile({{1, 1}, {2, 2}}));
  openSearchMenu(h);
  searchCircles(h, "1", {{"50,50", "1"}});
  EXPECT_EQ(h.row(9), "");
  EXPECT_EQ(h.row(10), "   No points meet the conditions defined.");
  EXPECT_EQ(h.row(25), "Do you want to print the screen -- Y/N?");
  h.keys("n");
  EXPECT_TRUE(atSearchMenu(h)) << screenDump(h);
}

TEST(CircleSearch, TheSaveQuestionIsYesOnly) {
  Harness h;
  h.writeFile("DEMO.PT1", pointsFile({{1, 1}}));
  openSearchMenu(h);
  searchCircles(h, "1", {{"1,1", "0.5"}});
  h.keys("n");  // no print
  h.keys("x");
  EXPECT_TRUE(atSearchMenu(h)) << screenDump(h);
}

TEST(CircleSearch, SavingUnderTheSearchedFilesLetterAsksBeforeReplacingIt) {
  const std::string old = pointsFile({{1, 1}, {9, 9}, {1.5f, 1}});
  const std::string found = pointsFile({{1, 1}, {1.5f, 1}});
  for (const bool replace : {false, true}) {
    Harness h;
    h.writeFile("DEMO.PT1", old);
    openSearchMenu(h);
    searchCircles(h, "1", {{"1,1", "0.5"}});
    h.keys("n");  // no print
    h.keys("y");
    h.keys("1");
    EXPECT_EQ(h.row(25), "A:DEMO.PT1 exists (3 points).  Replace it -- Y/N?");
    // Only Y or N answers.
    const int beeps = h.beeps();
    h.keys("1");
    EXPECT_GT(h.beeps(), beeps);
    EXPECT_EQ(h.row(25), "A:DEMO.PT1 exists (3 points).  Replace it -- Y/N?");
    if (replace) {
      h.keys("y");
      EXPECT_EQ(h.fileBytes("DEMO.PT1"), found);
    } else {
      // N: the name is chosen again, and the file stays byte for byte.
      h.keys("n");
      EXPECT_EQ(h.row(25), "Enter the last character of the file extension to save:  (ESC to go back)");
      h.keys("2");
      EXPECT_EQ(h.fileBytes("DEMO.PT1"), old);
      EXPECT_EQ(h.fileBytes("DEMO.PT2"), found);
    }
    EXPECT_TRUE(atSearchMenu(h)) << screenDump(h);
  }
}

TEST(CircleSearch, ARadiusOfZeroFindsThePointsAtTheCentreAndANegativeOneActsAsPositive) {
  const struct {
    const char* radius;
    const char* shown;
    std::vector<const char*> rows;  // the points found
  } cases[] = {
      {"0", " 0 ", {"          2         2.00        3.00"}},
      {"", " 0 ", {"          2         2.00        3.00"}},  // RETURN alone reads 0
      {"-1", "-1 ",
       {"          1         2.00        2.00", "          2         2.00        3.00"}},
  };
  for (const auto& c : cases) {
    Harness h;
    h.writeFile("DEMO.PT1", pointsFile({{2, 2}, {2, 3}, {2, 4.5f}}));
    openSearchMenu(h);
    searchCircles(h, "1", {{"2,3", c.radius}});
    EXPECT_EQ(h.row(5), circleRow(1, " 2 ", " 3 ", c.shown)) << c.radius << screenDump(h);
    for (std::size_t i = 0; i < c.rows.size(); ++i) {
      EXPECT_EQ(h.row(9 + static_cast<int>(i)), c.rows[i]) << c.radius;
    }
    EXPECT_EQ(h.row(9 + static_cast<int>(c.rows.size())), "") << c.radius;
  }
}

TEST(CircleSearch, NoAtTheCheckQuestionStartsAgainFromTheFileChoice) {
  Harness h;
  h.writeFile("DEMO.PT1", pointsFile({{1, 1}}));
  h.writeFile("DEMO.PT2", pointsFile({{7, 7}}));
  openSearchMenu(h);
  h.keys("1");
  h.keys("1");
  h.keys("1");
  h.line("1,1");
  h.line("1");
  h.keys("n");
  EXPECT_EQ(h.row(5),
            "This program identifies points from a points file that lie within a");
  EXPECT_EQ(
      h.row(25),
      "Press the last character of the filename extension you want.  (ESC to go back)");
  h.keys("2");
  h.keys("1");
  h.line("7,7");
  h.line("1");
  h.keys("y");
  EXPECT_TRUE(h.row(1).find("POINTS IN A:DEMO.PT2") != std::string::npos);
  EXPECT_EQ(h.row(9), "          1         7.00        7.00");
}

TEST(CircleSearch, UnacceptableCountsCentresAndRadiiAreAskedAgain) {
  enum Asked { Count, Centre, Radius };
  const struct {
    Asked asked;
    const char* keys;  // a count key, or a typed line
  } cases[] = {
      {Count, "0"},          {Count, "a"},        {Count, "{RET}"},
      {Count, "{F1}"},       {Centre, "2 3\n"},   {Centre, "2,x\n"},
      {Radius, "abc\n"},     {Radius, "1e40\n"},  {Radius, "3 1\n"},
  };
  for (const auto& c : cases) {
    Harness h;
    h.writeFile("DEMO.PT1", pointsFile({{1, 1}}));
    openSearchMenu(h);
    h.keys("1");
    h.keys("1");
    if (c.asked != Count) {
      h.keys("1");
    }
    if (c.asked == Radius) {
      h.line("2,3");
    }
    const int beeps = h.beeps();
    h.keys(c.keys);
    EXPECT_GT(h.beeps(), beeps) << c.keys;
    if (c.asked == Count) {
      EXPECT_EQ(h.row(25), "How many circles do you want to search (1-9)?") << c.keys;
      h.keys("1");
    }
    if (c.asked != Radius) {
      EXPECT_EQ(h.row(7), "       1           ?") << c.keys << screenDump(h);
      h.line("2,3");
    } else {
      // The radius is asked again on its row; the centre stays.
      EXPECT_EQ(h.row(7), "       1           ? 2,3                         ?") << c.keys;
      EXPECT_EQ(h.row(8), "") << c.keys;
    }
    h.line("3");
    EXPECT_EQ(h.row(25), "Are all data correct as entered -- Y/N?") << c.keys;
    h.keys("y");
    EXPECT_EQ(h.row(5), circleRow(1, " 2 ", " 3 ", " 3 ")) << c.keys;
    EXPECT_EQ(h.row(9), "          1         1.00        1.00") << c.keys;
  }
}

TEST(CircleSearch, NineCirclesAndAPointOnlyTheLastHolds) {
  Harness h;
  h.writeFile("DEMO.PT1", pointsFile({{100, 100}, {0.5f, 0.5f}}));
  openSearchMenu(h);
  h.keys("1");
  h.keys("1");
  h.keys("9");
  for (int k = 1; k <= 8; ++k) {
    h.line(std::to_string(10 * k) + ",0");
    h.line("1");
  }
  h.line("100,100");
  h.line(".25");
  EXPECT_EQ(h.row(15), "       9           ? 100,100                     ? .25");
  h.keys("y");
  // A row for each circle, then the listing below them.
  for (int k = 1; k <= 8; ++k) {
    EXPECT_EQ(h.row(4 + k), circleRow(k, " " + std::to_string(10 * k) + " ", " 0 ", " 1 "))
        << k;
  }
  EXPECT_EQ(h.row(13), circleRow(9, " 100 ", " 100 ", " .25 "));
  EXPECT_EQ(h.row(15), "   Point No      X-Coord     Y-Coord");
  EXPECT_EQ(h.row(17), "          1       100.00      100.00");
  EXPECT_EQ(h.row(18), "");
}

TEST(CircleSearch, TheEdgeTestIsNotRoundedToSinglePrecision) {
  // (1, 2^-13) lies 2^-26 outside the unit circle in its squared distance:
  // lost in a single-precision sum, kept in double precision.
  EXPECT_FALSE(pointInCircles(1, std::ldexp(1.0f, -13), {{0, 0, 1}}));
  EXPECT_TRUE(pointInCircles(1, 0, {{0, 0, 1}}));
  EXPECT_TRUE(pointInCircles(3, 4, {{0, 0, 5}}));
  // The circles are tried in order; any one of them holds the point.
  EXPECT_TRUE(pointInCircles(3, 4.5f, {{0, 0, 5}, {3, 4, 1}}));
  EXPECT_FALSE(pointInCircles(3, 4.5f, {{0, 0, 5}, {3, 5.6f, 1}}));
}

TEST(CircleSearch, AFileThatEndsEarlyIsAFileErrorEndingAtTheGeobaseMenu) {
  const struct {
    const char* bytes;
    int error;
  } cases[] = {
      {" 3 \r\n 1  1  1\r\n 2  2\r\n", 62},  // ends inside point 2
      {" 1 \r\n 40000  1  1\r\n", 6},        // a point number beyond 16 bits
  };
  for (const auto& c : cases) {
    Harness h;
    h.writeFile("DEMO.PT1", c.bytes);
    openSearchMenu(h);
    // The geobase file-error handler, as after the first datafile preparation.
    h.session().state.errorHandlerInForce = ErrorHandler::GeobaseFileErrors;
    searchCircles(h, "1", {{"0,0", "10"}});
    EXPECT_EQ(h.row(25),
              geobaseErrorMessage(h.session().state, NumberedError{c.error, 5102}) +
                  "  Press any key.")
        << c.bytes << screenDump(h);
    h.keys(" ");
    // The search has no place of its own: the geobase menu, with the drive
    // and stem to be asked again.
    EXPECT_TRUE(h.row(1).starts_with("1.0       GEOBASE FORMATION")) << screenDump(h);
    EXPECT_EQ(h.session().state.dataFilePrefix, "");
  }
}

}  // namespace
}  // namespace kora::test
