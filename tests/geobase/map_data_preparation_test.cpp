// Option 1.1: the coordinate input file becomes the coordinate file; a
// faulty input file gets the data error screen and writes nothing.
#include "tests/geobase/geobase_fixture.h"

namespace kora::test {
namespace {

// A three-character number such as " 3 " and these eleven spaces fill 14 columns, so the next
// value starts in column 15; " 10 " is one character longer and takes Pad10.
const std::string Pad11(11, ' ');
const std::string Pad10(10, ' ');

// The rows name A:DEMO.DAT, so a caller must have chosen drive A and the stem DEMO, and must not
// yet have pressed the key that leaves the screen.
void expectDataErrorScreen(const Harness& h) {
  EXPECT_EQ(h.row(1).substr(0, 30), "1.1       DATAFILE PREPARATION");
  EXPECT_EQ(h.row(5),
            "Sorry!  There appears to be something wrong with your original data");
  EXPECT_EQ(h.row(6), "file (A:DEMO.DAT).  Please check that you entered all the data");
  EXPECT_EQ(h.row(7),
            "correctly and that there is nothing extraneous in the file.  In par-");
  EXPECT_EQ(h.row(10), "extra characters to the file when you saved it.");
  EXPECT_EQ(h.row(25), "Press any key to proceed.");
}

// No DEMO.COO is on the disk here, so the replace question does not come and the Y leads straight
// to the perimeter question.
TEST_F(GeobaseTest, ConvertsTheExampleIntoTheCoordinateFile) {
  h.writeFile("DEMO.DAT", "1, 0, 0\r\n2, 10, 0\r\n3, 10, 10\r\n");
  firstOption("1");
  EXPECT_EQ(h.row(5), "KORA is going to read the A:DEMO.DAT file you have previously");
  EXPECT_EQ(h.row(6), "created and convert it to A:DEMO.COO, which is easier for KORA");
  EXPECT_EQ(h.row(7), "to use.");
  EXPECT_EQ(h.row(9),
            "In order for KORA to accept your *.DAT file, it must conform to the");
  EXPECT_EQ(h.row(15), "extraneous data in the file.");
  EXPECT_EQ(h.row(25), "Are you ready to proceed -- Y/N?");
  h.keys("y");
  EXPECT_EQ(h.row(17),
            "KORA needs to know how many of the points contained in your *.DAT");
  EXPECT_EQ(h.row(18), "file are located on the perimeter of the map.");
  EXPECT_EQ(h.row(20), "How many points are on the map perimeter? ?");
  EXPECT_EQ(h.row(25), "");
  // Fewer than three: a tone and the question again on the same row.
  int beeps = h.beeps();
  h.line("2");
  EXPECT_EQ(h.beeps(), beeps + 1);
  EXPECT_EQ(h.row(20), "How many points are on the map perimeter? ?");
  EXPECT_EQ(h.row(21), "");
  h.line("3");
  EXPECT_EQ(h.row(17),
            "KORA also needs to know what scale and scale unit to associate with");
  EXPECT_EQ(h.row(18), "your map.");
  EXPECT_EQ(h.row(20), "Enter the scale unit (kilometres, miles, etc.): ?");
  h.line("km");
  EXPECT_EQ(h.row(22), "How many scale units are equal to one map grid unit: ?");
  // All but the factor has been answered by now; the coordinate file may appear only after that
  // last answer.
  EXPECT_FALSE(h.fileExists("DEMO.COO"));
  h.line("2");
  ASSERT_TRUE(atGeobaseMenu()) << h.screenText();
  // The first line holds two counts, both 3 here; then comes one line per point with its label, X
  // and Y. The last line has the factor before the unit, though the unit was asked first.
  EXPECT_EQ(h.fileBytes("DEMO.COO"), " 3 " + Pad11 + " 3 \r\n" + " 1 " + Pad11 + " 0 " +
                                         Pad11 + " 0 \r\n" + " 2 " + Pad11 + " 10 " +
                                         Pad10 + " 0 \r\n" + " 3 " + Pad11 + " 10 " +
                                         Pad10 + " 10 \r\n" + " 2 " + Pad11 + "km\r\n");
  // A finished conversion leaves this handler in force; after an N at the first question the
  // program-wide trap is still there.
  EXPECT_EQ(h.session().state.errorHandlerInForce, ErrorHandler::GeobaseFileErrors);
}

TEST_F(GeobaseTest, SlipsAtTheQuestionsAreAskedAgainAndTheHelpSpeaksOfTriples) {
  // A label that is no number is one item of its own: three points.
  h.writeFile("DEMO.DAT", "abc 0 0\r\n2 10 0\r\n3 10 10\r\n");
  h.writeFile("DEMO.COO", "old");
  firstOption("1");
  EXPECT_EQ(h.row(10),
            "following standards:  (1) each point on your map must be represented");
  EXPECT_EQ(h.row(11),
            "by three -- and only three -- numbers (its label, its X-coordinate");
  EXPECT_EQ(h.row(12),
            "and its Y-coordinate); (2) all points defining the outer perimeter of the");
  // Only Y or N decides the question whose yes replaces the coordinate file.
  int beeps = h.beeps();
  h.keys("e");
  EXPECT_EQ(h.beeps(), beeps + 1);
  EXPECT_EQ(h.row(25), "Are you ready to proceed -- Y/N?");
  h.keys("Y");
  // A file whose first item is no count is named without one.
  EXPECT_EQ(h.row(25), "A:DEMO.COO exists.  Replace it -- Y/N?");
  h.keys("y");
  // Leading digits do not save 3abc, and 1e40 is above the largest single-precision real, about
  // 3.4E38.
  for (const char* refused : {"abc", "3abc", "1e40"}) {
    beeps = h.beeps();
    h.line(refused);
    EXPECT_EQ(h.beeps(), beeps + 1) << refused;
    EXPECT_EQ(h.row(20), "How many points are on the map perimeter? ?") << refused;
  }
  h.line("3");
  h.line("km");
  // The factor must be above zero, and a bare RETURN is no answer here, although the scale unit
  // may be left empty.
  for (const char* refused : {"abc", "0", "-2", "1e40", ""}) {
    beeps = h.beeps();
    h.line(refused);
    EXPECT_EQ(h.beeps(), beeps + 1) << refused;
    EXPECT_EQ(h.row(22), "How many scale units are equal to one map grid unit: ?")
        << refused;
    // The replacement has already been agreed to, yet the old bytes must stay until a factor is
    // accepted.
    EXPECT_EQ(h.fileBytes("DEMO.COO"), "old") << refused;
  }
  h.line("0.5");
  ASSERT_TRUE(atGeobaseMenu()) << h.screenText();
  // The 19 characters are the whole first line: 3 for the first number, 11 spaces, 3 for the
  // second number and 2 for the line end.
  EXPECT_EQ(h.fileBytes("DEMO.COO").substr(0, 19), " 3 " + Pad11 + " 3 \r\n");
  EXPECT_NE(h.fileBytes("DEMO.COO").find(" .5 " + std::string(10, ' ') + "km"),
            std::string::npos);
}

TEST_F(GeobaseTest, AFaultyInputFileShowsTheDataErrorScreenAndWritesNothing) {
  std::string thousand;
  // One point over the limit of 999. The labels fit in 16 bits and X stays between 0 and 96, so
  // the number of points is the only fault.
  for (int i = 1; i <= 1000; ++i) {
    thousand += std::to_string(i) + "," + std::to_string(i % 97) + ",5\r\n";
  }
  // Each case has a single fault: in the first the last triple lacks its Y, and the label 40000 is
  // above 32767, the largest signed 16-bit number.
  const struct {
    const char* name;
    std::string dat;
  } cases[] = {
      {"eight numbers", "1 0 0\r\n2 10 0\r\n3 10\r\n"},
      {"an empty line at the end", "1 0 0\r\n2 10 0\r\n3 10 10\r\n\r\n"},
      {"a label beyond 16 bits", "1 0 0\r\n40000 10 0\r\n3 10 10\r\n"},
      {"more than 999 points", thousand},
  };
  for (const auto& c : cases) {
    Harness run(geobaseOnly());
    wireGeobase(run.session());
    run.writeFile("DEMO.DAT", c.dat);
    run.writeFile("DEMO.COO", "old");
    run.startAtMainMenu();
    run.keys("1");
    run.keys("1");
    run.keys("A");
    run.line("DEMO");
    run.keys("y");
    run.keys("y");  // replace the coordinate file
    // The error screen follows the two yeses directly: these faults are found before the perimeter
    // question is asked.
    expectDataErrorScreen(run);
    EXPECT_EQ(run.session().state.errorHandlerInForce, ErrorHandler::GeobaseFileErrors)
        << c.name;
    run.keys(" ");
    EXPECT_TRUE(run.row(1).starts_with("1.0       GEOBASE FORMATION")) << c.name;
    EXPECT_EQ(run.fileBytes("DEMO.COO"), "old") << c.name;
  }
}

TEST_F(GeobaseTest, MorePerimeterPointsThanPointsIsADataError) {
  std::string dat;
  for (int i = 1; i <= 25; ++i) {
    dat += std::to_string(i) + " " + std::to_string(i) + " 0\r\n";
  }
  h.writeFile("DEMO.DAT", dat);
  firstOption("1");
  h.keys("y");
  // A count below three is asked again, but one above the number of points, here 30 against 25,
  // ends the dialogue with the data error screen.
  h.line("30");
  expectDataErrorScreen(h);
  h.keys(" ");
  EXPECT_TRUE(atGeobaseMenu());
  EXPECT_FALSE(h.fileExists("DEMO.COO"));
}

TEST_F(GeobaseTest, NoAtTheReplaceQuestionKeepsTheCoordinateFile) {
  const std::string old = cooText({{1, 1}, {2, 2}, {3, 3}, {4, 4}}, 3);
  h.writeFile("DEMO.COO", old);
  h.writeFile("DEMO.DAT", "1 0 0\r\n2 10 0\r\n3 10 10\r\n");
  firstOption("1");
  h.keys("y");
  EXPECT_EQ(h.row(25), "A:DEMO.COO exists (4 points).  Replace it -- Y/N?");
  h.keys("n");
  EXPECT_FALSE(h.screenContains("How many points are on the map perimeter")) << h.screenText();
  EXPECT_EQ(h.fileBytes("DEMO.COO"), old);
}

TEST_F(GeobaseTest, NoAtTheFirstQuestionLeavesEverythingAlone) {
  h.writeFile("DEMO.DAT", "1 0 0 2 1 0 3 1 1");
  firstOption("1");
  h.keys("n");
  EXPECT_TRUE(atGeobaseMenu());
  EXPECT_FALSE(h.fileExists("DEMO.COO"));
  EXPECT_EQ(h.session().state.errorHandlerInForce, ErrorHandler::ProgramWideTrap);
}

TEST_F(GeobaseTest, AMissingInputFileUnderTheGeobaseHandlerStartsTheDialogueAgain) {
  firstOption("1", true);
  // The missing file is reported only after this Y; the introduction is shown without it.
  h.keys("y");
  EXPECT_EQ(h.row(25), "Specified file(s) not found on drive A:.  Press any key.");
  // After the key the option begins again at its introduction and not at the menu, so it takes an
  // N to get out.
  h.keys(" ");
  EXPECT_EQ(h.row(5), "KORA is going to read the A:DEMO.DAT file you have previously");
  EXPECT_EQ(h.row(25), "Are you ready to proceed -- Y/N?");
  h.keys("N");
  ASSERT_TRUE(atGeobaseMenu()) << h.screenText();
  h.keys("{RET}");
  EXPECT_EQ(h.row(25), "Choose desired option:");
}

TEST_F(GeobaseTest, TheCoordinatesMenuReadsTheNewlyConvertedFile) {
  h.writeFile("DEMO.COO", cooText({{1, 1}, {2, 2}, {3, 3}}, 3));
  // Opening the menu on the old map first lets the program hold its points; without this step the
  // listing below would prove nothing about reading the file anew.
  openCoordinatesMenu();
  h.keys("{RET}");
  // Labels are dropped: the points are numbered 1, 2, 3 by position.
  h.writeFile("DEMO.DAT", "101 5 5\r\n205 6 5\r\n17 6 6\r\n");
  h.keys("1");
  h.keys("y");
  EXPECT_EQ(h.row(25), "A:DEMO.COO exists (3 points).  Replace it -- Y/N?");
  h.keys("y");
  h.line("3");
  h.line("miles, statute");  // the first field of the line is the unit
  h.line("1");
  EXPECT_TRUE(h.fileBytes("DEMO.COO").ends_with(" 1 " + Pad11 + "miles\r\n"));
  h.keys("2");
  h.keys("1");
  // Points still held from the old map would show 1.00 and 1.00 here. Point n stands on row n + 6,
  // which puts point 3 on row 9.
  EXPECT_EQ(h.row(7), "         1         5.00        5.00") << h.screenText();
  EXPECT_EQ(h.row(9), "         3         6.00        6.00");
}

// No unit typed: the factor line ends after the factor, and the file must
// still be readable by the coordinates menu and the options after it.
TEST_F(GeobaseTest, AnEmptyScaleUnitStillGivesAReadableCoordinateFile) {
  h.writeFile("DEMO.DAT", "1 0 0\r\n2 4 0\r\n3 4 3\r\n");
  firstOption("1");
  h.keys("y");
  h.line("3");
  h.line("");
  h.line("2");
  ASSERT_TRUE(atGeobaseMenu()) << h.screenText();
  // The padding after the factor is written even when no unit follows it.
  EXPECT_TRUE(h.fileBytes("DEMO.COO").ends_with(" 2 " + Pad11 + "\r\n"));
  h.keys("2");
  ASSERT_TRUE(atCoordinatesMenu()) << h.screenText();
  h.keys("1");
  EXPECT_EQ(h.row(9), "         3         4.00        3.00") << h.screenText();
}

}  // namespace
}  // namespace kora::test
