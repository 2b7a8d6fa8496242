// Option 1.22: the check of an existing region file, the replace dialogue,
// and the definition of the regions into the region and centre-point files.
#include "tests/geobase/geobase_fixture.h"

namespace kora::test {
namespace {

// Together with " 2 " these eleven spaces make 14 characters, after which the second value starts;
// a longer number takes fewer, as " 2.5 " does with nine.
const std::string Pad11(11, ' ');

// A map of eight points on a line.
class RegionDefinitionTest : public GeobaseTest {
 protected:
  // Eight points set the limits the tests work with: counts from 0 to 8 and point numbers from 1
  // to 8. A test that needs another map writes DEMO.COO again before it opens the menu.
  void SetUp() override { h.writeFile("DEMO.COO", cooOfLine(8)); }
  // From the coordinates menu through the introduction and the check.
  void startDefining() {
    // A failed ASSERT_EQ in here leaves only this helper; the calling test carries on with its
    // next key.
    h.keys("2");
    ASSERT_EQ(h.row(5), "KORA maps are divided into a number of discrete")
        << h.screenText();
    EXPECT_EQ(h.row(1).substr(0, 40), "1.22      A:DEMO REGION DEFINITION      ");
    EXPECT_EQ(h.row(15), "label the regions.");
    EXPECT_EQ(h.row(25), "Press any key to proceed.");
    // Where this key leads depends on DEMO.REG: without the file the number of regions is asked at
    // once, with it the result of the check comes up first.
    h.keys(" ");
  }
  // One region: its count, its points, its centre.
  void defineRegion(const std::vector<int>& points, const char* centre) {
    // Not usable for a region of no points: the program still asks for a starting point then, and
    // the centre would be typed as its answer.
    h.line(std::to_string(points.size()));
    for (int p : points) {
      h.line(std::to_string(p));
    }
    h.line(centre);
  }
};

TEST_F(RegionDefinitionTest, WithoutARegionFileAsksAtOnceAndWritesBothFiles) {
  openCoordinatesMenu(true);
  startDefining();
  EXPECT_EQ(h.row(5), "How many regions will you create? (RETURN to exit):  ?")
      << h.screenText();
  EXPECT_EQ(h.session().state.errorHandlerInForce, ErrorHandler::ProgramWideTrap);
  h.line("2");
  // The two spaces at the end matter: the earlier title, with A:DEMO REGION DEFINITION, had
  // letters in columns 29 and 30, and they must be gone.
  EXPECT_EQ(h.row(1).substr(0, 30), "1.22      DEFINING REGION  1  ");
  EXPECT_EQ(h.row(4), "How many points define this region ?");
  h.line("4");
  EXPECT_EQ(h.row(6), "     Enter a starting point for the region: ?");
  h.line("1");
  EXPECT_EQ(h.row(7), "     Enter the next sequential point: ?");
  h.line("2");
  h.line("6");
  h.line("5");
  EXPECT_EQ(h.row(10), "Enter the coordinates (X,Y) of a point near the centre: ?");
  h.line("2.5,1.5");
  EXPECT_EQ(h.row(1).substr(0, 30), "1.22      DEFINING REGION  2  ");
  defineRegion({2, 3, 4, 8, 7, 6}, "4,3");
  ASSERT_TRUE(atCoordinatesMenu()) << h.screenText();
  // After the number of regions the first line holds 6, the larger of the point counts 4 and 6.
  // Each region then gives its number, its count and its points, one to a line.
  EXPECT_EQ(h.fileBytes("DEMO.REG"),
            " 2 " + Pad11 +
                " 6 \r\n"
                " 1 \r\n 4 \r\n 1 \r\n 2 \r\n 6 \r\n 5 \r\n"
                " 2 \r\n 6 \r\n 2 \r\n 3 \r\n 4 \r\n 8 \r\n 7 \r\n 6 \r\n");
  // The centres carry no region number; only their order ties them to the regions.
  EXPECT_EQ(h.fileBytes("DEMO.PNT"),
            " 2.5 " + std::string(9, ' ') + " 1.5 \r\n" + " 4 " + Pad11 + " 3 \r\n");
  EXPECT_FALSE(h.fileExists("DEMO.$$$"));
}

// A centre coordinate beyond the single-precision reals: a tone and the
// question again on its row, not the end of the run.
TEST_F(RegionDefinitionTest, ACentreBeyondTheRealsIsAskedAgain) {
  openCoordinatesMenu();
  startDefining();
  h.line("1");
  h.line("3");
  for (const char* p : {"1", "2", "3"}) {
    h.line(p);
  }
  const int beeps = h.beeps();
  // 1E39 is above the single-precision limit of about 3.4E38. The 2 is sound but is dropped with
  // it: both coordinates have to be typed again.
  h.line("1E39,2");
  EXPECT_EQ(h.beeps(), beeps + 1);
  EXPECT_EQ(h.row(9), "Enter the coordinates (X,Y) of a point near the centre: ?")
      << h.screenText();
  EXPECT_EQ(h.row(10), "");
  h.line("1,2");
  ASSERT_TRUE(atCoordinatesMenu()) << h.screenText();
  EXPECT_EQ(h.fileBytes("DEMO.PNT"), " 1 " + Pad11 + " 2 \r\n");
}

// A region of no points still asks for its starting point, which is not
// kept: even a hand-made map of no points lets the user answer it.
TEST_F(RegionDefinitionTest, ARegionOfNoPointsTakesAnyStartingPoint) {
  // With no points in the map, no number could pass the usual range check, so the starting point
  // has to be taken unchecked.
  h.writeFile("DEMO.COO", " 0 " + Pad11 + " 0 \r\n 1 " + Pad11 + "km\r\n");
  openCoordinatesMenu();
  startDefining();
  h.line("1");
  h.line("0");
  EXPECT_EQ(h.row(6), "     Enter a starting point for the region: ?");
  h.line("5");
  EXPECT_EQ(h.row(7), "Enter the coordinates (X,Y) of a point near the centre: ?")
      << h.screenText();
  h.line("1,1");
  ASSERT_TRUE(atCoordinatesMenu()) << h.screenText();
  EXPECT_EQ(h.fileBytes("DEMO.REG"), " 1 " + Pad11 + " 0 \r\n 1 \r\n 0 \r\n");
}

TEST_F(RegionDefinitionTest, LeftoversOfAnEarlierRunAreNotTakenIn) {
  // A scratch file from a run that was broken off, and the centre points
  // of an older definition, with no region file.
  h.writeFile("DEMO.$$$", " 1 " + Pad11 + " 3 \r\n 7 \r\n 8 \r\n 1 \r\n");
  h.writeFile("DEMO.PNT", " 1 " + Pad11 + " 1 \r\n 2 " + Pad11 + " 2 \r\n");
  openCoordinatesMenu();
  // Without DEMO.REG there is no replace dialogue to erase the leftovers, so the definition itself
  // must start both files afresh.
  startDefining();
  h.line("1");
  defineRegion({1, 2, 3}, "1,2");
  ASSERT_TRUE(atCoordinatesMenu()) << h.screenText();
  EXPECT_EQ(h.fileBytes("DEMO.REG"),
            " 1 " + Pad11 + " 3 \r\n 1 \r\n 3 \r\n 1 \r\n 2 \r\n 3 \r\n");
  // One line only: the new centre takes the place of the two old ones and is not added after them.
  EXPECT_EQ(h.fileBytes("DEMO.PNT"), " 1 " + Pad11 + " 2 \r\n");
  EXPECT_FALSE(h.fileExists("DEMO.$$$"));
}

TEST_F(RegionDefinitionTest, CountsAndPointsOutsideTheMapAreAskedAgain) {
  openCoordinatesMenu();
  startDefining();
  h.line("1");
  // Nine is one more than the map's eight points. Zero is not in this list because a region of no
  // points is accepted.
  for (const char* count : {"9", "-1"}) {
    const int beeps = h.beeps();
    h.line(count);
    EXPECT_EQ(h.beeps(), beeps + 1) << count;
    EXPECT_EQ(h.row(4), "How many points define this region ?") << count;
    EXPECT_EQ(h.row(5), "") << count;
  }
  h.line("3");
  for (const char* point : {"0", "9", "x"}) {
    h.line(point);
    EXPECT_EQ(h.row(6), "     Enter a starting point for the region: ?") << point;
  }
  h.line("8");
  // The range check holds for the later points too: 9 is refused on row 7, and the 7 typed next
  // takes its place.
  h.line("9");
  EXPECT_EQ(h.row(7), "     Enter the next sequential point: ?");
  h.line("7");
  h.line("6");
  h.line("0,0");
  ASSERT_TRUE(atCoordinatesMenu()) << h.screenText();
  EXPECT_EQ(h.fileBytes("DEMO.REG"),
            " 1 " + Pad11 + " 3 \r\n 1 \r\n 3 \r\n 8 \r\n 7 \r\n 6 \r\n");
}

TEST_F(RegionDefinitionTest, ALongRegionIsEnteredPageByPage) {
  // Replaces the map of SetUp before the menu is opened; with eight points the count 20 would be
  // refused.
  h.writeFile("DEMO.COO", cooOfLine(20));
  openCoordinatesMenu();
  startDefining();
  h.line("1");
  h.line("20");
  for (int p = 1; p <= 18; ++p) {
    h.line(std::to_string(p));
  }
  // Rows 6 to 23 hold the first eighteen answers; the nineteenth question
  // starts a clean page at row 6, under the count question.
  EXPECT_EQ(h.row(4), "How many points define this region ? 20");
  EXPECT_EQ(h.row(6), "     Enter the next sequential point: ?") << h.screenText();
  EXPECT_EQ(h.row(7), "");
  h.line("19");
  h.line("20");
  h.line("10,0");
  ASSERT_TRUE(atCoordinatesMenu()) << h.screenText();
  std::string expected = " 1 " + Pad11 + " 20 \r\n 1 \r\n 20 \r\n";
  for (int p = 1; p <= 20; ++p) {
    expected.append(" ").append(std::to_string(p)).append(" \r\n");
  }
  EXPECT_EQ(h.fileBytes("DEMO.REG"), expected);
}

TEST_F(RegionDefinitionTest, ABrokenFileIsReportedAndKeptOnNo) {
  // The first line promises three regions, but the items stop after two: region 1 with points 1,
  // 2, 3 and region 2 with points 4, 5, 6. The check therefore names region 3.
  const std::string broken = "3 4\r\n1\r\n3\r\n1\r\n2\r\n3\r\n2\r\n3\r\n4\r\n5\r\n6\r\n";
  h.writeFile("DEMO.REG", broken);
  h.writeFile("DEMO.PNT", "1 1\r\n");
  openCoordinatesMenu(true);
  startDefining();
  EXPECT_EQ(h.row(5), "Region Number or Number of Points incomplete in region:   3")
      << h.screenText();
  EXPECT_EQ(h.row(8), "The *.REG file is incomplete or its structure is incorrect as");
  EXPECT_EQ(h.row(10), "files by answering Y(es) to the prompt below.");
  EXPECT_EQ(h.row(12), "Otherwise, if you answer N(o), the files will not be changed.");
  EXPECT_EQ(h.row(14), "to proceed with data entry, analysis and mapping.");
  EXPECT_EQ(h.row(19), "the *.REG and *.PNT file structure.");
  EXPECT_EQ(h.row(25), "Do you want to replace the existing *.REG file? (Y/N):");
  EXPECT_EQ(h.session().state.errorHandlerInForce, ErrorHandler::ProgramWideTrap);
  const int beeps = h.beeps();
  h.keys("x");
  EXPECT_EQ(h.beeps(), beeps + 1);
  EXPECT_EQ(h.row(25), "Do you want to replace the existing *.REG file? (Y/N):");
  h.keys("n");
  ASSERT_TRUE(atCoordinatesMenu()) << h.screenText();
  EXPECT_EQ(h.fileBytes("DEMO.REG"), broken);
  EXPECT_EQ(h.fileBytes("DEMO.PNT"), "1 1\r\n");
}

TEST_F(RegionDefinitionTest, AnIntactFileIsReplacedOnlyAfterTwoYeses) {
  std::string twelve = "12 3\r\n";
  for (int r = 1; r <= 12; ++r) {
    twelve += std::to_string(r) + "\r\n3\r\n1\r\n2\r\n3\r\n";
  }
  h.writeFile("DEMO.REG", twelve);
  h.writeFile("DEMO.PNT", "1 1\r\n");
  openCoordinatesMenu();
  startDefining();
  EXPECT_EQ(h.row(3), "The existing region definition file appears to be intact")
      << h.screenText();
  EXPECT_EQ(h.row(4), "and defines 12 regions.");
  h.keys("y");
  EXPECT_EQ(h.row(25),
            "This will erase the existing *.REG & *.PNT files.  Are you sure? (Y/N):");
  // The first yes alone has erased nothing, so this N still keeps the region file byte for byte.
  h.keys("n");
  ASSERT_TRUE(atCoordinatesMenu());
  EXPECT_EQ(h.fileBytes("DEMO.REG"), twelve);

  h.keys("2");
  h.keys(" ");
  h.keys("Y");
  h.keys("y");
  // The second yes erases both files at once, before any region is typed, so leaving with RETURN
  // at the next question does not bring them back.
  EXPECT_FALSE(h.fileExists("DEMO.REG"));
  EXPECT_FALSE(h.fileExists("DEMO.PNT"));
  EXPECT_EQ(h.row(5), "How many regions will you create? (RETURN to exit):  ?");
  // RETURN writes nothing.
  h.keys("{RET}");
  ASSERT_TRUE(atCoordinatesMenu());
  EXPECT_FALSE(h.fileExists("DEMO.REG"));
  EXPECT_FALSE(h.fileExists("DEMO.PNT"));
  EXPECT_FALSE(h.fileExists("DEMO.$$$"));
}

}  // namespace
}  // namespace kora::test
