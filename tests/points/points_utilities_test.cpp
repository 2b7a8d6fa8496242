// Combining two points files, the distance between two points and the
// points weights file, through the headless console.
#include <gtest/gtest.h>

#include <string>

#include "tests/points/points_test_support.h"

namespace kora::test {
namespace {

// --- combining ------------------------------------------------------------

TEST(CombinePoints, FirstFileThenSecondRenumbered) {
  // The points of the first file keep their numbers and those of the second run on: after five
  // points, 1 to 3 become 6 to 8. Coordinates are not changed.
  const struct {
    const char* keys;  // first file, second file
    std::string saved;
  } cases[] = {
      {"12", zoned({" 8 "}) + zoned({" 1 ", " 1 ", " 10 "}) +
                 zoned({" 2 ", " 2 ", " 20 "}) + zoned({" 3 ", " 3 ", " 30 "}) +
                 zoned({" 4 ", " 4 ", " 40 "}) + zoned({" 5 ", " 5 ", " 50 "}) +
                 zoned({" 6 ", "-1 ", " .5 "}) + zoned({" 7 ", "-2 ", " .5 "}) +
                 zoned({" 8 ", "-3 ", " .5 "})},
      // A file combined with itself doubles every point.
      {"22", zoned({" 6 "}) + zoned({" 1 ", "-1 ", " .5 "}) +
                 zoned({" 2 ", "-2 ", " .5 "}) + zoned({" 3 ", "-3 ", " .5 "}) +
                 zoned({" 4 ", "-1 ", " .5 "}) + zoned({" 5 ", "-2 ", " .5 "}) +
                 zoned({" 6 ", "-3 ", " .5 "})},
  };
  for (const auto& c : cases) {
    Harness h(bareHarness());
    h.writeFile("DEMO.PT1", pointsFileText(numberedPoints(5)));
    // Input lines may be plain comma lists as well as print zones; the combined file is written in
    // zones whichever form was read.
    h.writeFile("DEMO.PT2", "3\r\n1,-1,.5\r\n2,-2,.5\r\n3,-3,.5\r\n");
    const std::string second = h.fileBytes("DEMO.PT2");
    openPointsMenu(h);
    h.keys("3");
    EXPECT_EQ(h.row(1).substr(0, 36), "1.43      COMBINING TWO POINTS FILES");
    EXPECT_EQ(h.row(5), "For the first of the two files to be combined:");
    EXPECT_EQ(h.row(6), "Here is a list of existing points files:");
    // The two file keys are sent one at a time so that the heading for the second file can be seen
    // between them.
    h.keys(std::string(1, c.keys[0]));
    EXPECT_EQ(h.row(5), "For the second of the two files to be combined:");
    h.keys(std::string(1, c.keys[1]));
    ASSERT_EQ(h.row(25), "Do you want to save this file -- Y/N?");
    h.keys("y");
    EXPECT_EQ(h.row(1).substr(0, 4), "1.43");
    // A free extension, so no replace question comes between this key and the save.
    h.keys("3");
    EXPECT_EQ(h.fileBytes("DEMO.PT3"), c.saved) << c.keys;
    EXPECT_EQ(h.fileBytes("DEMO.PT2"), second);
    EXPECT_EQ(h.row(5), "          1  Create a New Points File");
  }
}

TEST(CombinePoints, MoreThan48PointsAreKeptAndRefuseAdditions) {
  Harness h(bareHarness());
  h.writeFile("DEMO.PT1", pointsFileText(numberedPoints(30)));
  openPointsMenu(h);
  // 3 opens combining, 1 and 1 name the same file twice, y saves and 2 is the extension: 30 + 30
  // makes 60 points, above the 48 that can be typed in.
  h.keys("311y2");
  EXPECT_EQ(parsePointsFile(h.fileBytes("DEMO.PT2"), 1).count(), 60);
  // 60 points take two pages of 34, so two print questions are declined. Unlike a set of exactly
  // 48, this one does get the add question.
  h.keys("22nn");
  ASSERT_EQ(h.row(25), "Do you want to add new points to the file -- Y/N?");
  // The letter counts as 0 points, but 60 + 0 is still above 48, so the same message comes.
  h.keys("yx");  // even no points at all
  EXPECT_EQ(h.row(25), "Oops!  Too many points.  Press any key.");
  h.keys(" n");
  EXPECT_EQ(h.row(25), "Do you want to delete points from the file -- Y/N?");
}

// --- distance -------------------------------------------------------------

// A coordinate file of two points with the given trailer line.
std::string coordinateFile(const std::string& trailer) {
  // Only the trailer varies. The two points in the body, (0,0) and (9,9), differ from those of the
  // points file, so a distance taken from them would show.
  return zoned({" 2 ", " 2 "}) + zoned({" 1 ", " 0 ", " 0 "}) +
         zoned({" 2 ", " 9 ", " 9 "}) + trailer;
}

TEST(PointsDistance, ThreeFourFiveAtScaleTwo) {
  Harness h(bareHarness());
  // The trailer carries the scale and the unit. Points (1,1) and (4,5) are 3 and 4 apart, which
  // makes 5, and 5 times 2 gives the 10 km expected below.
  h.writeFile("DEMO.COO", coordinateFile(zoned({" 2 ", "km"})));
  h.writeFile("DEMO.PT1", "2\r\n1,1,1\r\n2,4,5\r\n");
  openPointsMenu(h);
  h.keys("4");
  EXPECT_EQ(h.row(1).substr(0, 49), "1.44      FINDING THE DISTANCE BETWEEN TWO POINTS");
  EXPECT_EQ(h.row(5), "Here is a list of existing points files:");
  h.keys("1");
  EXPECT_EQ(h.row(5), "Enter the point number of the first point: ?");
  h.line("3");  // outside 1..2: asked again on the next row
  EXPECT_EQ(h.row(6), "Enter the point number of the first point: ?");
  h.line("1");
  // An accepted number is followed by an empty row, while a number out of range is asked again on
  // the very next row. This decides the row numbers used below.
  EXPECT_EQ(h.row(7), "");
  EXPECT_EQ(h.row(8), "Enter the point number of the second point: ?");
  h.line("1");  // the first point again: a blank line and the question again
  EXPECT_EQ(h.row(9), "");
  EXPECT_EQ(h.row(10), "Enter the point number of the second point: ?");
  h.line("2");
  EXPECT_EQ(h.row(11), "");
  EXPECT_EQ(h.row(12), "Distance from point no 1 to point no 2 is 10 km.");
  EXPECT_EQ(h.row(25), "Do you want to print the screen -- Y/N?");
  h.keys("n");
  EXPECT_EQ(h.row(5), "          1  Create a New Points File");
}

TEST(PointsDistance, FilesOfOneOrNoPointAreRefused) {
  for (const char* file : {"1\r\n1,1,1\r\n", "0\r\n"}) {
    Harness h(bareHarness());
    h.writeFile("DEMO.PT1", file);
    openPointsMenu(h);
    // No coordinate file is written here: the refusal comes right after the points file is chosen,
    // before the scale is needed.
    h.keys("41");
    EXPECT_EQ(h.row(25), "File has only one point.  Press any key.") << file;
    h.keys(" ");
    EXPECT_EQ(h.row(5), "          1  Create a New Points File") << file;
  }
}

TEST(PointsDistance, AMissingCoordinateFileIsAFileError) {
  Harness h(bareHarness());
  h.writeFile("DEMO.PT1", "2\r\n1,1,1\r\n2,4,5\r\n");
  openPointsMenu(h);
  // Put in force by hand, since the bare harness comes in from the main menu and not through the
  // geobase menu.
  h.session().state.errorHandlerInForce = ErrorHandler::GeobaseFileErrors;
  h.keys("41");
  h.line("1");
  // The missing DEMO.COO is noticed only after both point numbers are in, so both must be typed to
  // reach the error.
  h.line("2");
  EXPECT_EQ(h.row(25), "Specified file(s) not found on drive A:.  Press any key.");
  // Section 1.44 has no place of its own: the stem is asked again later.
  h.keys(" ");
  EXPECT_EQ(h.session().state.dataFilePrefix, "");
  EXPECT_EQ(h.row(25), "Choose desired option:");
}

// --- points weights ------------------------------------------------------

TEST(PointsWeights, FourPointsGiveFourLinesAndNoCount) {
  Harness h(bareHarness());
  h.writeFile("DEMO.PT1", pointsFileText(numberedPoints(4)));
  openPointsMenu(h);
  h.keys("5");
  EXPECT_EQ(h.row(1).substr(0, 40), "1.45      CREATING A POINTS WEIGHTS FILE");
  EXPECT_EQ(h.row(5), "Points weights files are used in KORA Option 4.1 to 'weight' the");
  EXPECT_EQ(h.row(6), "relative importance of points in a points file for determining");
  EXPECT_EQ(h.row(7), "optimum location in relation to those points.");
  EXPECT_EQ(h.row(25), "Do you want to proceed with this option -- Y/N?");
  h.keys("y");
  // The list stands below the introduction here, so it starts on row 9 and not on row 5.
  EXPECT_EQ(h.row(9), "Here is a list of existing points files:");
  h.keys("1");
  EXPECT_EQ(h.row(5), "Entering weights for 4 points:");
  EXPECT_EQ(h.row(6), "");
  EXPECT_EQ(h.row(7), "For point no 1 , enter the desired weight: ?");
  h.line("10");
  h.line("2.5");
  const int beeps = h.beeps();
  h.line("abc");  // no number: the tone and the question again
  EXPECT_EQ(h.beeps(), beeps + 1);
  // The question is repeated in place: point 3 stays on row 9, its ordinary row.
  EXPECT_EQ(h.row(9), "For point no 3 , enter the desired weight: ?");
  // Zero and negative weights are accepted as typed and written to the file.
  h.line("0");
  h.line("-1");
  EXPECT_EQ(h.row(10), "For point no 4 , enter the desired weight: ? -1");
  EXPECT_EQ(h.row(25), "Are these weights okay as entered -- Y/N?");
  // Any key but N accepts the weights. There is no save question as for points; the extension is
  // asked at once.
  h.keys("{RET}");
  EXPECT_EQ(
      h.row(25),
      "Enter the last character of the filename extension you want:  (ESC to go back)");
  // The key names DEMO.WP1, not DEMO.PT1, so the points file on disk brings no replace question.
  h.keys("1");
  EXPECT_EQ(h.fileBytes("DEMO.WP1"), zoned({" 1 ", " 10 "}) + zoned({" 2 ", " 2.5 "}) +
                                         zoned({" 3 ", " 0 "}) + zoned({" 4 ", "-1 "}));
  EXPECT_EQ(h.row(5), "          1  Create a New Points File");
}

TEST(PointsWeights, NoAtTheOkayQuestionStartsAgainAndNoAtProceedLeaves) {
  Harness h(bareHarness());
  h.writeFile("DEMO.PT1", pointsFileText(numberedPoints(1)));
  openPointsMenu(h);
  h.keys("5y1");
  h.line("3");
  // N goes back to the introduction and its proceed question, not to the first weight, so n can
  // still leave without a file.
  h.keys("N");
  EXPECT_EQ(h.row(5), "Points weights files are used in KORA Option 4.1 to 'weight' the");
  EXPECT_EQ(h.row(25), "Do you want to proceed with this option -- Y/N?");
  h.keys("n");
  EXPECT_EQ(h.row(5), "          1  Create a New Points File");
  EXPECT_FALSE(h.fileExists("DEMO.WP1"));
}

TEST(PointsWeights, TwentyWeightsPageAfterSeventeen) {
  Harness h(bareHarness());
  h.writeFile("DEMO.PT1", pointsFileText(numberedPoints(20)));
  openPointsMenu(h);
  h.keys("5y1");
  // Point i stands on row i + 6, so the 17th weight fills row 23 and the next prompt starts again
  // on row 7 under the same heading.
  for (int i = 1; i <= 17; ++i) {
    h.line(std::to_string(i));
  }
  EXPECT_EQ(h.row(7), "For point no 18 , enter the desired weight: ?");
  EXPECT_EQ(h.row(8), "");
  EXPECT_EQ(h.row(5), "Entering weights for 20 points:");
}

}  // namespace
}  // namespace kora::test
