// The geobase menu and the coordinates and regions menu: what they show,
// which keys they take, when they ask for the drive and stem, and when the
// coordinate set they hold is read again.
#include "tests/geobase/geobase_fixture.h"

namespace kora::test {
namespace {

TEST_F(GeobaseTest, GeobaseMenuShowsItsOptionsInItsColours) {
  start();
  h.keys("1");
  ASSERT_TRUE(atGeobaseMenu()) << h.screenText();
  const char* lines[] = {
      "          1  Prepare Map Data File for KORA",
      "          2  Display Coordinates & Define Regions",
      "          3  Create/Analyze Regional Variables File",
      "          4  Create/Edit Points File",
      "          5  Create Network File",
  };
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(h.row(5 + 2 * i), lines[i]);
  }
  EXPECT_EQ(h.row(14), "");
  EXPECT_EQ(h.machine().screen.foreground(), 15);
  EXPECT_EQ(h.machine().screen.background(), 2);
  EXPECT_EQ(h.machine().screen.border(), 2);
  // 0, 6, letters and options nobody has filled are asked again; nothing
  // asks for the drive.
  for (const char* key : {"0", "6", "x", "3", "4", "5", "{F1}"}) {
    const int beeps = h.beeps();
    h.keys(key);
    EXPECT_TRUE(atGeobaseMenu()) << key;
    EXPECT_EQ(h.beeps(), beeps + 1) << key;
  }
  h.keys("{RET}");
  EXPECT_EQ(h.row(25), "Choose desired option:");
  EXPECT_EQ(h.machine().screen.background(), 2);  // the main menu keeps the colours
}

TEST_F(GeobaseTest, CoordinatesMenuAsksForTheStemOnceAndReturnsStepByStep) {
  h.writeFile("DEMO.COO", cooOfLine(3));
  openCoordinatesMenu();
  ASSERT_TRUE(atCoordinatesMenu()) << h.screenText();
  EXPECT_EQ(h.session().state.dataFilePrefix, "A:DEMO");
  const char* lines[] = {
      "          1  List Map Coordinates",
      "          2  Define Regions",
      "          3  List Map Coordinates by Region",
      "          4  Create Regional Interaction File",
      "          5  Calculate Centroids and Other Spatial Characteristics",
  };
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(h.row(5 + 2 * i), lines[i]);
  }
  for (const char* key : {"0", "9", "x"}) {
    h.keys(key);
    EXPECT_TRUE(atCoordinatesMenu()) << key;
  }
  // After a listing the menu is shown with its own label and title.
  h.keys("1");
  h.keys("n");
  EXPECT_TRUE(atCoordinatesMenu()) << h.screenText();
  h.keys("{RET}");
  EXPECT_TRUE(atGeobaseMenu());
  h.keys("2");  // the stem is kept: straight to the menu
  EXPECT_TRUE(atCoordinatesMenu());
  h.keys("{RET}{RET}");
  EXPECT_EQ(h.row(25), "Choose desired option:");
}

TEST_F(GeobaseTest, TheSetIsHeldUntilThePointsOrNetworksMenuIsEntered) {
  Session& s = h.session();
  int visits = 0;
  s.geobaseMenuEntries[3] = [&](Session&) { ++visits; };
  s.geobaseMenuEntries[4] = [&](Session&) { ++visits; };
  h.writeFile("DEMO.COO", cooText({{1, 1}, {2, 2}, {3, 3}}, 3));
  openCoordinatesMenu();
  h.keys("{RET}");
  // A new file on disk is not seen while the set is held, also after the
  // variables menu...
  h.writeFile("DEMO.COO", cooText({{7, 7}, {8, 8}, {9, 9}}, 3));
  h.keys("3");
  h.keys("2");
  h.keys("1");
  EXPECT_EQ(h.row(7), "         1         1.00        1.00") << h.screenText();
  h.keys("n{RET}");
  // ...but the points menu discards it, and the next visit reads the file.
  h.keys("4");
  h.keys("2");
  h.keys("1");
  EXPECT_EQ(h.row(7), "         1         7.00        7.00") << h.screenText();
  EXPECT_EQ(visits, 2);
}

TEST_F(GeobaseTest, AMissingCoordinateFileUnderTheTrapIsReportedAndTheRunGoesOn) {
  openCoordinatesMenu();
  ASSERT_FALSE(h.ended()) << h.screenText();
  EXPECT_EQ(h.row(25), "Specified file(s) not found on drive A:.  Press any key.");
  h.keys(" ");
  EXPECT_TRUE(atGeobaseMenu()) << h.screenText();
}

TEST_F(GeobaseTest, AMissingCoordinateFileLeadsBackToTheGeobaseMenu) {
  openCoordinatesMenu(true);
  EXPECT_EQ(h.row(25), "Specified file(s) not found on drive A:.  Press any key.");
  EXPECT_TRUE(h.row(1).starts_with("1.2       MAP COORDINATES"));
  h.keys(" ");
  // Not the same failing menu again: the geobase menu, where the next
  // option asks for the drive and stem so a mistyped stem can be put right.
  ASSERT_TRUE(atGeobaseMenu()) << h.screenText();
  EXPECT_EQ(h.session().state.dataFilePrefix, "");
  h.writeFile("DEMO2.COO", cooOfLine(3));
  h.keys("2");
  EXPECT_EQ(h.row(25), "Enter the drive where your data files are located:");
  h.keys("A");
  h.line("DEMO2");
  EXPECT_TRUE(atCoordinatesMenu()) << h.screenText();
}

TEST_F(GeobaseTest, AFileErrorInAnOptionReturnsToTheCoordinatesMenu) {
  h.writeFile("DEMO.COO", cooOfLine(3));
  openCoordinatesMenu(true);
  h.keys("3");  // the regional listing, with no region file
  EXPECT_EQ(h.row(25), "Specified file(s) not found on drive A:.  Press any key.");
  h.keys(" ");
  ASSERT_TRUE(atCoordinatesMenu()) << h.screenText();
  EXPECT_EQ(h.session().state.dataFilePrefix, "A:DEMO");
  // The continue place runs the menus down to the geobase menu and back
  // to the main menu.
  h.keys("{RET}");
  EXPECT_TRUE(atGeobaseMenu());
  h.keys("{RET}");
  EXPECT_EQ(h.row(25), "Choose desired option:");
}

}  // namespace
}  // namespace kora::test
