// The points menu as the user reaches it, through the geobase menu, and
// where the geobase file-error handler continues after an error in it.
#include <gtest/gtest.h>

#include <filesystem>

#include "shell/errors.h"
#include "tests/points/points_test_support.h"

namespace kora::test {
namespace {

// The whole program with its subsystems wired in, at the points menu
// reached by main-menu key 1, the drive and stem, and geobase key 4.
void reachPointsMenu(Harness& h) {
  h.startAtMainMenu();
  h.keys("1");
  ASSERT_EQ(h.row(1).substr(0, 3), "1.0");
  h.keys("4");
  // The drive is a single key, while the stem is a typed line ended by RETURN.
  h.keys("A");
  h.line("DEMO");
  ASSERT_EQ(h.row(1).substr(0, 22), "1.4       POINTS FILES");
}

TEST(PointsWiring, GeobaseKeyFourOpensThePointsMenuAndReturnLeavesIt) {
  Harness h;
  reachPointsMenu(h);
  h.keys("{RET}");
  EXPECT_EQ(h.row(1).substr(0, 3), "1.0");
  h.keys("{RET}");
  EXPECT_EQ(h.row(25), "Choose desired option:");
}

TEST(PointsWiring, AnErrorInThePointsMenuContinuesThereThenAtTheGeobaseMenu) {
  Harness h;
  // Stands in for a save that fails. The prefix and section label must be set before the error is
  // raised: with label 1.4 the run continues at the points menu.
  h.session().mainMenuEntries[2] = [](Session& s) {
    s.state.errorHandlerInForce = ErrorHandler::GeobaseFileErrors;
    s.state.defaultDrive = "A:";
    s.state.defaultStem = "DEMO";
    s.state.dataFilePrefix = "A:DEMO";
    s.state.sectionLabel = "1.4";
    raiseError(err::DiskFull, 4000);
  };
  h.startAtMainMenu();
  h.keys("2");
  EXPECT_EQ(h.row(25), "Disk full -- cannot save this file.  Press any key.");
  h.keys(" ");
  EXPECT_EQ(h.row(1).substr(0, 22), "1.4       POINTS FILES");
  // A full disk keeps the prefix, unlike a missing file, which empties it.
  EXPECT_EQ(h.session().state.dataFilePrefix, "A:DEMO");
  // RETURN now leads to the geobase menu, although this run never opened it by key.
  h.keys("{RET}");
  EXPECT_EQ(h.row(1).substr(0, 3), "1.0");
  h.keys("{RET}");
  EXPECT_EQ(h.row(25), "Choose desired option:");
}

TEST(PointsWiring, AMissingPointsFileEndsAtTheGeobaseMenuWithTheStemAskedAgain) {
  Harness h;
  reachPointsMenu(h);
  h.session().state.errorHandlerInForce = ErrorHandler::GeobaseFileErrors;
  h.keys("2");  // no points file at all: said before any key is asked
  EXPECT_EQ(h.row(25), "Specified file(s) not found on drive A:.  Press any key.");
  h.keys(" ");
  EXPECT_EQ(h.row(1).substr(0, 3), "1.0");
  EXPECT_EQ(h.session().state.dataFilePrefix, "");
  // With the prefix empty, key 4 asks for the drive again before it opens the points menu.
  h.keys("4");
  EXPECT_EQ(h.row(25), "Enter the drive where your data files are located:");
}

TEST(PointsWiring, ACharacterNamingNoPointsFileIsSaidAndAskedAgain) {
  Harness h;
  // One existing file is needed: with none at all the file error would come before any character
  // is asked for.
  h.writeFile("DEMO.PT1", " 1 \r\n 1             2             3 \r\n");
  reachPointsMenu(h);
  h.keys("2");
  h.keys("9");
  EXPECT_EQ(h.row(25), "There is no file A:DEMO.PT9.  Press any key.");
  h.keys(" ");
  EXPECT_EQ(
      h.row(25),
      "Press the last character of the filename extension you want.  (ESC to go back)");
  // The question is still open after the refusal, so a good character goes straight on to the
  // listing.
  h.keys("1");
  EXPECT_EQ(h.row(5).substr(0, 12), "   Point #  ") << h.screenText();
}

TEST(PointsWiring, AFileEndingTooEarlyIsReportedAndWritesNothing) {
  Harness h;
  // The count line promises three points and only two follow.
  h.writeFile("DEMO.PT1", "3\r\n1,1,1\r\n2,2,2\r\n");
  reachPointsMenu(h);
  h.session().state.errorHandlerInForce = ErrorHandler::GeobaseFileErrors;
  // 3 opens combining and 1 picks the first file, so the error already comes while that file is
  // read.
  h.keys("31");
  EXPECT_EQ(h.row(25), "File has insufficient data.  Press any key.");
  EXPECT_EQ(h.fileBytes("DEMO.PT1"), "3\r\n1,1,1\r\n2,2,2\r\n");
}

TEST(PointsWiring, AnExtensionKeyNoFileNameCanHoldIsRefusedBeforeSaving) {
  for (const char* key : {"{RET}", "{F1}", "?", " ", "*"}) {
    Harness h;
    reachPointsMenu(h);
    h.keys("1");
    h.line("1");
    h.line("2,3");
    h.keys("yy");
    const int beeps = h.beeps();
    h.keys(key);
    EXPECT_EQ(h.beeps(), beeps + 1) << key;
    EXPECT_EQ(h.row(25),
              "Enter the last character of the file extension to save:  (ESC to go back)")
        << key;
    // The directory can be expected empty because this test writes no input file, so even a file
    // under an odd name would be noticed.
    EXPECT_TRUE(std::filesystem::is_empty(h.dir())) << key;
    // The points typed before the refusals are still there and can be saved under a good key.
    h.keys("7");
    EXPECT_TRUE(std::filesystem::exists(h.dir() / "DEMO.PT7")) << key;
  }
}

}  // namespace
}  // namespace kora::test
