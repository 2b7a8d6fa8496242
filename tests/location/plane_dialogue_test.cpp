// The optimum location menu and the plane analysis, driven like a user.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "location/plane_location.h"
#include "points/points_file.h"
#include "points/points_weights_file.h"
#include "shell/number_form.h"
#include "shell/picture.h"
#include "shell/rounding.h"
#include "tests/location/location_test_support.h"

namespace kora::test {
namespace {

// The count of points comes first, then number, X and Y of each. The corners are (0,0), (2,0),
// (0,2) and (2,2), so the centre (1,1) is 1.41 from each of them, which gives the totals 5.66 and
// 1.41 that the tests expect.
const std::string Square = zoned({" 4 "}) + zoned({" 1 ", " 0 ", " 0 "}) +
                           zoned({" 2 ", " 2 ", " 0 "}) + zoned({" 3 ", " 0 ", " 2 "}) +
                           zoned({" 4 ", " 2 ", " 2 "});

// Used both on arrival and to see that a dialogue has come back to the menu. A wrong title ends
// this helper at once with the screen text in the message, but the calling test goes on, as ASSERT
// returns from the function it stands in and from no other.
void expectLocationMenu(const Harness& h) {
  ASSERT_EQ(h.row(1),
            "4.0       OPTIMUM LOCATION OF FACILITIES" + std::string(33, ' ') + "KORA/5")
      << h.screenText();
  EXPECT_EQ(h.row(5), "          1  Optimum Location on a Plane");
  EXPECT_EQ(h.row(6), "");
  EXPECT_EQ(h.row(7), "          2  Optimum Location in a Network");
  EXPECT_EQ(h.row(9), "          3  Shortest Path through a Network");
  EXPECT_EQ(h.row(25), "Choose desired option (RETURN for Main Menu):");
}

// From the menu through the points file `c` (with or without its weights)
// to the points table.
void toPointsTable(Harness& h, const char* c, bool weights) {
  // The menu must be on the screen and the prefix already set, as openLocationMenu leaves them.
  // Otherwise this key would open the question for the drive and the keys after it would go
  // astray.
  h.keys("1");
  h.keys(c);
  ASSERT_EQ(h.row(25), "Do you want to use a points weights file -- Y/N?")
      << h.screenText();
  // With n the table shows weight 1 for each point; with y the weights file with the same last
  // character must exist, or the check below fails on the message about the missing file.
  h.keys(weights ? "y" : "n");
  ASSERT_EQ(h.row(4), "Here are the points you have chosen and their weights:")
      << h.screenText();
}

// From the points table through NF and the guesses to the convergence
// question, answered N: the analysis runs and shows the first result screen.
void runWithGuesses(Harness& h, const char* nf,
                    std::initializer_list<const char*> guesses) {
  // The space accepts the table, whose question takes keys other than N as a yes. Where the points
  // fill several pages, the caller must first have turned to the last one, or the space would just
  // turn a page.
  h.keys(" ");
  h.keys(nf);
  // One line "X,Y" answers one location's question, so there must be exactly as many guesses as nf
  // says. With fewer, the convergence question would not be on row 25 yet.
  for (const char* g : guesses) {
    h.line(g);
  }
  ASSERT_EQ(h.row(25), "Do you wish to change this value -- Y/N?") << h.screenText();
  h.keys("n");
  // The run used the convergence set at the start. The locations begin on row 9, one row for each
  // facility, and the caller goes on from the print question of this screen.
  ASSERT_EQ(h.row(5), "Here are the optimum location(s) identified:") << h.screenText();
}

// Starts at the main menu instead of through openLocationMenu, so that no prefix is known when
// option 1 is chosen and the drive and the name have to be asked for.
TEST(LocationMenu, ColoursOptionsPrefixOnDemandAndReturn) {
  Harness h;
  h.writeFile("DEMO.PT1", Square);
  h.startAtMainMenu();
  h.keys("4");
  expectLocationMenu(h);
  EXPECT_EQ(h.machine().screen.foreground(), 15);
  EXPECT_EQ(h.machine().screen.background(), 3);
  EXPECT_EQ(h.machine().screen.border(), 3);
  // Beeps are compared with a count taken just before the keys, so that sounds made on the way
  // here do not matter.
  const int beeps = h.beeps();
  h.keys("04x");  // 0 and letters are below 1, 4 above the limit
  EXPECT_EQ(h.beeps(), beeps + 3);
  expectLocationMenu(h);
  h.keys("1");
  EXPECT_EQ(h.row(25), "Enter the drive where your data files are located:");
  h.keys("A");
  h.line("DEMO");
  // The drive letter and the name are joined with a colon. The messages that name a file, such as
  // the one for a missing A:DEMO.WP1, start with this text.
  EXPECT_EQ(h.session().state.dataFilePrefix, "A:DEMO");
  EXPECT_EQ(h.row(1).substr(0, 37), "4.1       OPTIMUM LOCATION ON A PLANE");
}

// The same menu text, but 7 on 0 where the colour display has 15 on 3. RETURN then leads to the
// main menu, known by its shorter prompt.
TEST(LocationMenu, MonochromeDisplayKeepsItsColours) {
  Harness::Config c;
  c.mono = true;
  Harness h(c);
  openLocationMenu(h);
  expectLocationMenu(h);
  EXPECT_EQ(h.machine().screen.foreground(), 7);
  EXPECT_EQ(h.machine().screen.background(), 0);
  h.keys("{RET}");
  EXPECT_EQ(h.row(25), "Choose desired option:");
}

// Walks through each screen once and checks its wording and layout. The guess is the square's
// centre, where the pulls of the four equal corners cancel, so the location stays at exactly (1,1)
// and all the numbers shown are known beforehand.
TEST(PlaneAnalysis, SquareCentreFromFirstScreenToTheSavedFile) {
  Harness h;
  h.writeFile("DEMO.PT1", Square);
  openLocationMenu(h);
  h.keys("1");
  EXPECT_EQ(h.row(5),
            "KORA finds the optimum location or locations on a plane relative to");
  EXPECT_EQ(h.row(8), "corresponding points weights file.");
  EXPECT_EQ(h.row(10), "Here are the available points files:");
  // The name is padded to eight characters before the extension.
  EXPECT_EQ(h.row(13), "DEMO    .PT1");
  EXPECT_EQ(
      h.row(25),
      "Press the last character of the filename extension you want.  (ESC to go back)");
  h.keys("1");
  EXPECT_EQ(h.row(10),
            "If you have already created a corresponding points weights file (see");
  EXPECT_EQ(h.row(11), "Menu Option 1.4), you can use it to weight the points.");
  EXPECT_EQ(h.row(13), "");
  h.keys("n");
  EXPECT_EQ(h.row(6),
            "No  X-Crd  Y-Crd  Weight  No  X-Crd  Y-Crd  Weight  No  X-Crd  Y-Crd  "
            "Weight");
  // Three columns of 24 characters with two blanks between them. This is the layout for point
  // numbers of two digits and weights that fit the usual field; the later tests with 120 points
  // and with a weight of 41500 get two wider columns.
  EXPECT_EQ(h.row(7), std::string(24, '-') + "  " + std::string(24, '-') + "  " +
                          std::string(24, '-'));
  EXPECT_EQ(h.row(8), " 1   0.00   0.00    1.00");  // weight 1 without a weights file
  EXPECT_EQ(h.row(11), " 4   2.00   2.00    1.00");
  EXPECT_EQ(h.row(25), "Is this what you want -- Y/N?");
  h.keys("{RET}");
  EXPECT_EQ(h.row(25), "How many facilities do you want to locate (1-9):");
  const int beeps = h.beeps();
  // 0 is below the range 1-9 and x is no digit. Each is refused with one beep and the question
  // stays, so the 1 that follows is still taken as its answer.
  h.keys("0x");  // asked again
  EXPECT_EQ(h.beeps(), beeps + 2);
  h.keys("1");
  EXPECT_EQ(h.row(5),
            "The algorithm used in KORA requires you to provide a 'first approxi-");
  EXPECT_EQ(h.row(13),
            "same guess for each one, but better guesses mean better results!");
  EXPECT_EQ(h.row(15), "For location # 1 , suggest its coordinates (X,Y) : ?");
  h.line("1,1");
  EXPECT_EQ(h.row(5), "KORA finds the optimum location(s) on a plane using an iterative");
  EXPECT_EQ(h.row(12), "inevitably takes longer.");
  // This is 0.00001 held in single precision and written out with the digits of a double, hence
  // not a round number.
  EXPECT_EQ(h.row(14), "The convergence is initially set to:   9.999999747378752E-006");
  h.keys("n");
  EXPECT_EQ(h.row(7), "          Site        X-Coord      Y-Coord");
  EXPECT_EQ(h.row(8), "          --------------------------------");
  EXPECT_EQ(h.row(9), "             1          1.00         1.00");
  EXPECT_EQ(h.row(10), "          --------------------------------");
  // Four distances of 1.41421 add up to 5.65685, shown as 5.66. The sum is rounded once, after
  // adding; four times the rounded 1.41 would give 5.64.
  EXPECT_EQ(h.row(12),
            "Aggregate distance of points from nearest optimum location =    5.66");
  EXPECT_EQ(h.row(13),
            "Mean distance of points from their nearest optimum location =   1.41");
  EXPECT_EQ(h.row(25), "Do you want to print the screen -- Y/N?");
  // N to the print question also moves on: here to the list of points, and from there to the
  // saving of the locations.
  h.keys("n");
  EXPECT_EQ(h.row(4), "Here is a list of points and their nearest optimum locations:");
  EXPECT_EQ(h.row(6),
            "Point  Optimum   Distance Point  Optimum   Distance Point  Optimum   "
            "Distance");
  EXPECT_EQ(h.row(8), "   1       1        1.41");
  h.keys("n");
  EXPECT_EQ(h.row(5), "The location(s) can be saved by creating a new points file or by");
  EXPECT_EQ(h.row(10), "Here are the existing points files:");
  EXPECT_EQ(h.row(25), "Do you want to save the optimum location(s) to disk -- Y/N?");
  h.keys("y");
  h.keys("5");
  EXPECT_EQ(h.row(25), "Is this a new file -- Y/N?");
  h.keys("y");
  // The new file has the same form as the points file read at the start: a count of 1, then point
  // 1 at X 1 and Y 1.
  EXPECT_EQ(h.fileBytes("DEMO.PT5"), zoned({" 1 "}) + zoned({" 1 ", " 1 ", " 1 "}));
  expectLocationMenu(h);
}

// A column holds 16 points, on rows 8 to 23, so point 17 starts the second column and point 33
// stands alone at the top of the third. The columns begin at screen columns 1, 28 and 55.
TEST(PlaneAnalysis, WeightsAreRoundedAndThirtyThreePointsFillThreeColumns) {
  PointSet set;
  std::vector<float> weights;
  for (int i = 1; i <= 33; ++i) {
    set.add(static_cast<float>(i), 2.0f * static_cast<float>(i));
    weights.push_back(1);
  }
  weights[0] = 2.6f;
  weights[1] = 2.5f;  // halves to the even neighbour
  Harness h;
  h.writeFile("DEMO.PT1", pointsFileText(set));
  h.writeFile("DEMO.WP1", pointsWeightsFileText(weights));
  openLocationMenu(h);
  toPointsTable(h, "1", true);
  EXPECT_EQ(cells(h, 8, 1, 24), " 1   1.00   2.00    3.00");
  EXPECT_EQ(cells(h, 9, 1, 24), " 2   2.00   4.00    2.00");
  EXPECT_EQ(cells(h, 8, 28, 24), "17  17.00  34.00    1.00");
  EXPECT_EQ(cells(h, 8, 55, 24), "33  33.00  66.00    1.00");
  // cells keeps the blanks of the part of the row it reads, so an empty place in the table is
  // compared with 24 spaces.
  EXPECT_EQ(cells(h, 9, 55, 24), std::string(24, ' '));
  // The weight 3 enters the computation: one facility between point 1
  // (weight 3) and the rest is pulled to point 1's side compared with
  // unit weights.
  runWithGuesses(h, "1", {"10,20"});
  // The same problem is given straight to locateOnPlane, with the weights already rounded. Equal
  // results show that the dialogue passes on the points, the guess and the rounded weights 3 and
  // 2, not 2.6 and 2.5.
  PlaneProblem p;
  p.x = set.x;
  p.y = set.y;
  p.w.assign(33, 1);
  p.w[0] = 3;
  p.w[1] = 2;
  p.fx = {10};
  p.fy = {20};
  const PlaneResult r = locateOnPlane(p);
  // The picture ends in a blank, its 42nd character, which is cut off because row gives the line
  // without trailing blanks.
  EXPECT_EQ(h.row(9), formatPicture("            ##        ###.##       ###.## ",
                                    {1, r.fx[0], r.fy[0]})
                          .substr(0, 41));
  // The weights add up to 36: 3 + 2 + 31 times 1.
  const float mean = r.sum / 36.0f;
  EXPECT_EQ(h.row(13), "Mean distance of points from their nearest optimum location = " +
                           formatPicture("###.##", {mean}));
  // The aggregate is the number of points times the weighted mean, 33 x sum / 36, and not the
  // weighted sum itself. With unit weights, as in the square, the two are the same.
  EXPECT_EQ(h.row(12), "Aggregate distance of points from nearest optimum location =  " +
                           formatPicture("###.##", {33.0f * mean}));
}

// A page holds three columns of 16, so 48 points fill the first one and points 49 and 50 are left
// for the second. The table of points and the list of nearest locations are paged alike.
TEST(PlaneAnalysis, LongPointSetsArePagedAfterFortyEightEntries) {
  PointSet set;
  for (int i = 1; i <= 50; ++i) {
    set.add(static_cast<float>(i), 0);
  }
  Harness h;
  h.writeFile("DEMO.PT1", pointsFileText(set));
  openLocationMenu(h);
  toPointsTable(h, "1", false);
  EXPECT_EQ(cells(h, 23, 55, 2), "48");
  EXPECT_EQ(h.row(25), "Press any key to proceed.");
  // Before the last page a key just turns the page; the question whether the table is right comes
  // with the last page.
  h.keys(" ");
  EXPECT_EQ(h.row(8), "49  49.00   0.00    1.00");
  EXPECT_EQ(h.row(9), "50  50.00   0.00    1.00");
  EXPECT_EQ(h.row(10), "");
  EXPECT_EQ(h.row(6).substr(0, 26), "No  X-Crd  Y-Crd  Weight  ");  // headings stay
  EXPECT_EQ(h.row(25), "Is this what you want -- Y/N?");
  runWithGuesses(h, "1", {"25,0"});
  h.keys("n");
  EXPECT_EQ(cells(h, 8, 1, 4), "   1");
  EXPECT_EQ(h.row(25), "Do you want to print the screen -- Y/N?");  // the first page
  // The print question is put for each page of the list, and N brings the next page until the last
  // one has been shown.
  h.keys("n");
  EXPECT_EQ(cells(h, 8, 1, 4), "  49");
  EXPECT_EQ(h.row(10), "");
  EXPECT_EQ(h.row(25), "Do you want to print the screen -- Y/N?");  // the last page
}

TEST(PlaneAnalysis, AHundredAndTwentyPointsWidenTheNumbersToTwoColumns) {
  // Point numbers of three digits: the tables take two columns of 28.
  PointSet set;
  for (int i = 1; i <= 120; ++i) {
    set.add(0.5f * static_cast<float>(i), 2);
  }
  Harness h;
  h.writeFile("DEMO.PT1", pointsFileText(set));
  openLocationMenu(h);
  toPointsTable(h, "1", false);
  EXPECT_EQ(h.row(6), " No  X-Crd  Y-Crd  Weight    No  X-Crd  Y-Crd  Weight");
  EXPECT_EQ(h.row(7), std::string(25, '-') + "   " + std::string(25, '-'));
  EXPECT_EQ(h.row(8), "  1   0.50   2.00    1.00    17   8.50   2.00    1.00");
  EXPECT_EQ(h.row(23), " 16   8.00   2.00    1.00    32  16.00   2.00    1.00");
  // The pages start at points 1, 33, 65 and 97, so three keys lead to the fourth. It holds 24
  // points: 97 to 112 on the left and 113 to 120 on the right, so row 15 is the last with both
  // columns and row 16 has point 105 alone.
  h.keys("   ");  // pages of 32
  EXPECT_EQ(h.row(8), " 97  48.50   2.00    1.00   113  56.50   2.00    1.00");
  EXPECT_EQ(h.row(15), "104  52.00   2.00    1.00   120  60.00   2.00    1.00");
  EXPECT_EQ(h.row(16), "105  52.50   2.00    1.00");
  runWithGuesses(h, "1", {"30,2"});
  h.keys("n");
  EXPECT_EQ(h.row(6), " Point  Optimum   Distance   Point  Optimum   Distance");
  EXPECT_EQ(cells(h, 8, 1, 20), "    1       1       ");
  EXPECT_EQ(cells(h, 8, 29, 20), "   17       1       ") << h.screenText();
}

// 41500 is above 32767, the largest signed 16-bit number. It needs more room than the usual weight
// field has, so the table goes from three columns to two.
TEST(PlaneAnalysis, AWeightBeyondSixteenBitsIsTakenAndShownInAWiderField) {
  Harness h;
  h.writeFile("DEMO.PT1", Square);
  h.writeFile("DEMO.WP1", pointsWeightsFileText({41500, 1, 1, 1}));
  openLocationMenu(h);
  toPointsTable(h, "1", true);
  EXPECT_EQ(h.row(6), "No  X-Crd  Y-Crd    Weight   No  X-Crd  Y-Crd    Weight");
  EXPECT_EQ(h.row(8), " 1   0.00   0.00  41500.00");
  EXPECT_EQ(h.row(9), " 2   2.00   0.00      1.00");
  runWithGuesses(h, "1", {"1,1"});
  // The heavy corner draws the facility onto it.
  EXPECT_EQ(h.row(9), "             1          0.00         0.00") << h.screenText();
}

TEST(PlaneAnalysis, CoordinatesInMetresWidenTheLocationsAndTotals) {
  // A square 2 km across round (2,600,000, 500,000): X takes four more
  // positions, Y three, and the totals one.
  PointSet set;
  for (const float dy : {-1000.0f, 1000.0f}) {
    for (const float dx : {-1000.0f, 1000.0f}) {
      set.add(2600000 + dx, 500000 + dy);
    }
  }
  Harness h;
  h.writeFile("DEMO.PT1", pointsFileText(set));
  openLocationMenu(h);
  toPointsTable(h, "1", false);
  runWithGuesses(h, "1", {"2600000,500000"});  // the centre stays put
  EXPECT_EQ(h.row(7), "          Site            X-Coord         Y-Coord");
  // The line is 32 characters long for small coordinates; four more for X and three more for Y
  // make 39.
  EXPECT_EQ(h.row(8), "          " + std::string(39, '-'));
  // 500,000 is 2^-5 apart from its neighbours in single precision.
  EXPECT_EQ(h.row(9), "             1        2600000.00       500000.03")
      << h.screenText();
  EXPECT_EQ(h.row(10), "          " + std::string(39, '-'));
  // Each corner is 1000 x 1.41421 = 1414.21 from the centre, and four of them make 5656.85.
  EXPECT_EQ(h.row(12),
            "Aggregate distance of points from nearest optimum location =  5656.85");
  EXPECT_EQ(h.row(13),
            "Mean distance of points from their nearest optimum location = 1414.21");
}

// Both facilities are equally far from every point, and a tie goes to the one with the higher
// number. Facility 1 gets no points and keeps its guess, while facility 2 already stands at the
// centre, so both rows show (1,1).
TEST(PlaneAnalysis, EqualGuessesShowEveryPointAtFacilityTwo) {
  Harness h;
  h.writeFile("DEMO.PT1", Square);
  openLocationMenu(h);
  toPointsTable(h, "1", false);
  runWithGuesses(h, "2", {"1,1", "1,1"});
  EXPECT_EQ(h.row(9), "             1          1.00         1.00");
  EXPECT_EQ(h.row(10), "             2          1.00         1.00");
  h.keys("n");
  // Point 1 is on row 8, so row r shows point r - 7.
  for (int r = 8; r <= 11; ++r) {
    EXPECT_EQ(cells(h, r, 1, 13), "   " + std::to_string(r - 7) + "       2 ") << r;
  }
}

TEST(PlaneAnalysis, AConvergenceOfZeroOrBelowIsAskedAgain) {
  Harness h;
  h.writeFile("DEMO.PT1", Square);
  openLocationMenu(h);
  toPointsTable(h, "1", false);
  // The space accepts the table and the 1 asks for one facility.
  h.keys(" 1");
  h.line("3,3");
  h.keys("y");
  EXPECT_EQ(h.row(25), "Enter the new convergence value you want: ?");
  // Zero, a negative number, an empty line and a text that is no number are all refused with a
  // beep, and the question stays. The value .001 after them is accepted and the analysis runs.
  for (const char* refused : {"0", "-1", "", "abc"}) {
    const int beeps = h.beeps();
    h.line(refused);
    EXPECT_GT(h.beeps(), beeps) << refused;
    EXPECT_EQ(h.row(25), "Enter the new convergence value you want: ?") << refused;
  }
  h.line(".001");
  ASSERT_EQ(h.row(5), "Here are the optimum location(s) identified:") << h.screenText();
}

TEST(PlaneAnalysis, AMissingWeightsFileIsSaidAndAskedAgain) {
  Harness h;
  h.writeFile("DEMO.PT1", Square);
  openLocationMenu(h);
  // The weights file is looked for under the last character chosen for the points file, so PT1
  // leads to WP1. After the message just the weights question is put again; the choice of the
  // points file stands.
  h.keys("11y");
  EXPECT_EQ(h.row(25), "There is no file A:DEMO.WP1.  Press any key.");
  h.keys(" ");
  EXPECT_EQ(h.row(25), "Do you want to use a points weights file -- Y/N?");
  h.keys("n");
  EXPECT_EQ(h.row(8), " 1   0.00   0.00    1.00");
}

// The mean divides by the sum of the weights, here 0, and the aggregate is made from the mean, so
// the word stands in place of both numbers.
TEST(PlaneAnalysis, WeightsAddingUpToZeroLeaveTheMeanUndefined) {
  Harness h;
  h.writeFile("DEMO.PT1", Square);
  h.writeFile("DEMO.WP1", pointsWeightsFileText({0, 0, 0, 0}));
  openLocationMenu(h);
  toPointsTable(h, "1", true);
  runWithGuesses(h, "1", {"1,1"});
  EXPECT_EQ(h.row(12),
            "Aggregate distance of points from nearest optimum location =  undefined");
  EXPECT_EQ(h.row(13),
            "Mean distance of points from their nearest optimum location = undefined");
}

TEST(PlaneAnalysis, APassBoundEndsARunThatNeverSettlesAndSaysSo) {
  // Points without weight are assigned back and forth for ever as the two
  // facilities move.
  PointSet set;
  for (auto [x, y] : {std::pair{0, 6}, {3, 8}, {1, 3}, {8, 9}, {8, 0}}) {
    set.add(static_cast<float>(x), static_cast<float>(y));
  }
  Harness h;
  h.writeFile("DEMO.PT1", pointsFileText(set));
  h.writeFile("DEMO.WP1", pointsWeightsFileText({1, 3, 1, 0, 0}));
  openLocationMenu(h);
  toPointsTable(h, "1", true);
  // Points 4 and 5 weigh nothing and pull on no facility, but a change in their assignment still
  // calls for another pass. The run therefore ends at the bound, and the screen has to say so
  // below the totals.
  runWithGuesses(h, "2", {"5,0", "4,5"});
  EXPECT_EQ(h.row(15), "");
  EXPECT_EQ(
      h.row(16),
      "Stopped after 1000 passes without settling; the locations may not be final.");
}

TEST(PlaneAnalysis, AFileWithoutPointsIsSaidAndLeft) {
  Harness h;
  h.writeFile("DEMO.PT1", zoned({" 0 "}));
  openLocationMenu(h);
  // The weights question comes before the points are counted, so it needs its answer before the
  // message appears.
  h.keys("11n");
  EXPECT_EQ(h.row(25), "The points file holds no points.  Press any key.");
  h.keys(" ");
  expectLocationMenu(h);
}

TEST(PlaneAnalysis, NoAtTheTableReturnsToTheMenu) {
  Harness h;
  h.writeFile("DEMO.PT1", Square);
  openLocationMenu(h);
  toPointsTable(h, "1", false);
  h.keys("N");
  expectLocationMenu(h);
}

// Runs the square with three facilities and answers the save dialogue.
void saveThreeLocations(Harness& h, const char* answers) {
  openLocationMenu(h);
  toPointsTable(h, "1", false);
  // Facilities 1 and 2 start on the two lower corners and keep one each. The upper corners (0,2)
  // and (2,2) go to facility 3, halfway between them at (1,2), so its Y stays 2.
  runWithGuesses(h, "3", {"0,0", "2,0", "1,2"});
  h.keys("nn");
  ASSERT_EQ(h.row(25), "Do you want to save the optimum location(s) to disk -- Y/N?");
  // The answers are typed in one go: save or not, the last character of the extension, and Y for a
  // new file or another key to add to the file.
  h.keys(answers);
}

TEST(SaveLocations, AddingToAnExistingFileNumbersOnAndDeletesItsWeights) {
  PointSet ten;
  for (int i = 1; i <= 10; ++i) {
    ten.add(static_cast<float>(i), 0.5f);
  }
  Harness h;
  h.writeFile("DEMO.PT1", Square);
  h.writeFile("DEMO.PT2", pointsFileText(ten));
  h.writeFile("DEMO.WP2", pointsWeightsFileText(std::vector<float>(10, 4.0f)));
  saveThreeLocations(h, "y");
  // Not the words of the choice of the points, whose key may come again by habit.
  EXPECT_EQ(h.row(25), "Enter the last character of the file extension to save:  (ESC to go back)");
  h.keys("2");
  EXPECT_EQ(h.row(25), "Is this a new file -- Y/N?");
  // Any key but Y adds to the file.
  h.keys("x");
  const PointSet saved = parsePointsFile(h.fileBytes("DEMO.PT2"), 1);
  ASSERT_EQ(saved.count(), 13);
  // The ten old points stay in front with their coordinates unchanged, and the count at the head
  // of the file goes from 10 to 13.
  EXPECT_EQ(saved.X(10), 10.0f);
  EXPECT_EQ(h.fileBytes("DEMO.PT2").substr(0, 6), zoned({" 13 "}));
  // The three locations follow as points 11 to 13, where the square's
  // corners drew them.
  EXPECT_EQ(saved.Y(13), 2.0f);
  // Its ten weights would no longer match the thirteen points.
  EXPECT_FALSE(h.fileExists("DEMO.WP2"));
  expectLocationMenu(h);
}

TEST(SaveLocations, ANewFileOverOneThatIsThereIsAskedAboutFirst) {
  PointSet ten;
  for (int i = 1; i <= 10; ++i) {
    ten.add(static_cast<float>(i), 0.5f);
  }
  const std::string old = pointsFileText(ten);
  for (const bool replace : {false, true}) {
    Harness h;
    h.writeFile("DEMO.PT1", Square);
    h.writeFile("DEMO.PT2", old);
    saveThreeLocations(h, "y2y");
    EXPECT_EQ(h.row(25), "A:DEMO.PT2 exists (10 points).  Replace it -- Y/N?");
    if (replace) {
      h.keys("y");
      // Three points and not 13: the old ones are gone, as the file was replaced and not added to.
      EXPECT_EQ(parsePointsFile(h.fileBytes("DEMO.PT2"), 1).count(), 3);
    } else {
      // N: the name is chosen again; the file stays byte for byte.
      h.keys("n");
      EXPECT_EQ(h.row(25), "Enter the last character of the file extension to save:  (ESC to go back)");
      // The 3 is the new choice of the extension and the y says again that the file is new. PT3
      // does not exist, so nothing more is asked.
      h.keys("3y");
      EXPECT_EQ(h.fileBytes("DEMO.PT2"), old);
      EXPECT_EQ(parsePointsFile(h.fileBytes("DEMO.PT3"), 1).count(), 3);
    }
    expectLocationMenu(h);
  }
}

TEST(SaveLocations, NewFileOrNoSaveOrAddingToNoFile) {
  const struct {
    const char* answers;
    const char* file;
    int points;  // 0: no file
  } cases[] = {
      {"y3y", "DEMO.PT3", 3},  // a new file of the three locations
      {"n", "DEMO.PT3", 0},    // nothing written
      {"x", "DEMO.PT3", 0},    // any key but Y or y saves nothing
      {"y4n", "DEMO.PT4", 3},  // adding to a file that is not there makes it
  };
  for (const auto& c : cases) {
    // A new harness for each case, so that a file saved by one cannot be found by the next.
    Harness h;
    h.writeFile("DEMO.PT1", Square);
    saveThreeLocations(h, c.answers);
    if (c.points == 0) {
      EXPECT_FALSE(h.fileExists(c.file)) << c.answers;
      expectLocationMenu(h);
      continue;
    }
    const PointSet saved = parsePointsFile(h.fileBytes(c.file), 1);
    EXPECT_EQ(saved.count(), c.points) << c.answers;
    expectLocationMenu(h);
  }
}

// The DEMOSET town: two clinics placed for the schools, weighted by their
// pupils, starting from the first two clinics of the clinics file.
TEST(PlaneAnalysis, DemosetTwoClinicsForTheSchools) {
  Harness h;
  for (const char* name : {"DEMOSET.PT1", "DEMOSET.PT2", "DEMOSET.WP1"}) {
    h.writeFile(name, demosetFile(name));
  }
  openLocationMenu(h, "DEMOSET");
  toPointsTable(h, "1", true);
  const PointSet schools = parsePointsFile(demosetFile("DEMOSET.PT1"), 1);
  const PointSet clinics = parsePointsFile(demosetFile("DEMOSET.PT2"), 1);
  const std::vector<float> w =
      parsePointsWeightsFile(demosetFile("DEMOSET.WP1"), schools.count(), 1);
  // The last six characters of the first point's entry are its weight, shown rounded.
  EXPECT_EQ(cells(h, 8, 19, 6), formatPicture("###.##", {roundHalfEven(w[0])}));
  // The guesses are typed as text but must be read back as the very floats that go into p.fx and
  // p.fy below. Otherwise the two runs would start from different places, and the exact comparison
  // at the end could fail.
  const std::string guess1 = numberText(clinics.X(1)) + "," + numberText(clinics.Y(1));
  const std::string guess2 = numberText(clinics.X(2)) + "," + numberText(clinics.Y(2));
  runWithGuesses(h, "2", {guess1.c_str(), guess2.c_str()});
  PlaneProblem p;
  p.x = schools.x;
  p.y = schools.y;
  for (float v : w) {
    // Rounded the way the dialogue does it, halves to the even neighbour, so that both runs work
    // with the same whole weights.
    p.w.push_back(static_cast<std::int32_t>(roundHalfEven(v)));
  }
  p.fx = {clinics.X(1), clinics.X(2)};
  p.fy = {clinics.Y(1), clinics.Y(2)};
  const PlaneResult r = locateOnPlane(p);
  EXPECT_FALSE(r.stoppedByBound);
  for (int j = 0; j < 2; ++j) {
    EXPECT_EQ(h.row(9 + j), formatPicture("            ##        ###.##       ###.## ",
                                          {j + 1, r.fx[static_cast<std::size_t>(j)],
                                           r.fy[static_cast<std::size_t>(j)]})
                                .substr(0, 41));
  }
  // Both clinics serve some schools.
  EXPECT_NE(std::count(r.assigned.begin(), r.assigned.end(), 1), 0);
  EXPECT_NE(std::count(r.assigned.begin(), r.assigned.end(), 2), 0);
  h.keys("nn");
  h.keys("y3y");
  const PointSet saved = parsePointsFile(h.fileBytes("DEMOSET.PT3"), 1);
  ASSERT_EQ(saved.count(), 2);
  // Compared exactly and not to two decimals as on the screen: the saved text must carry enough
  // digits to give back the same float.
  EXPECT_EQ(saved.X(1), r.fx[0]);
  EXPECT_EQ(saved.Y(2), r.fy[1]);
  expectLocationMenu(h);
}

}  // namespace
}  // namespace kora::test
