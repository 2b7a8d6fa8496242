// Options 1.24 and 1.25: the regional interaction file, and the
// perimeters, areas and centroids with the centroids file.
#include <cstdio>

#include "tests/geobase/geobase_fixture.h"

namespace kora::test {
namespace {

const std::string Pad11(11, ' ');
const char* PrintQuestion = "Do you want to print the screen -- Y/N?";

// A region file whose every region is the points `points`.
std::string sameRegions(int count, const std::vector<int>& points) {
  std::string reg = std::to_string(count) + " " + std::to_string(points.size()) + "\r\n";
  for (int r = 1; r <= count; ++r) {
    reg += std::to_string(r) + "\r\n" + std::to_string(points.size()) + "\r\n";
    for (int p : points) {
      reg += std::to_string(p) + "\r\n";
    }
  }
  return reg;
}

TEST_F(GeobaseTest, InteractionsForThreeRegionsInFileOrder) {
  h.writeFile("DEMO.COO", cooOfLine(3));
  h.writeFile("DEMO.REG", sameRegions(3, {1, 2, 3}));
  openCoordinatesMenu();
  for (int run = 1; run <= 2; ++run) {
    h.keys("4");
    EXPECT_EQ(h.row(1).substr(0, 35), "1.24      REGIONAL INTERACTION FILE");
    EXPECT_EQ(h.row(5),
              "In order to run the gravity model option (see Menu Option 3.2), KORA");
    EXPECT_EQ(h.row(9), "Here are the existing interaction files:");
    EXPECT_EQ(h.row(25), "Do you want to proceed -- Y/N?");
    if (run == 2) {
      // The file of the first run is listed, and replaced only on Y.
      EXPECT_EQ(h.row(12), "DEMO    .IC1") << h.screenText();
      EXPECT_NE(h.row(13).find("Bytes free"), std::string::npos);
    }
    h.keys("y");
    EXPECT_EQ(h.row(25),
              "Press the last character of the filename extension you want :  (ESC to go "
              "back)");
    // Keys no file name can hold are refused before any value is typed.
    for (const char* refused : {"?", "*", " ", "{F1}"}) {
      const int beeps = h.beeps();
      h.keys(refused);
      EXPECT_EQ(h.beeps(), beeps + 1) << refused;
      EXPECT_EQ(h.row(25),
                "Press the last character of the filename extension you want :  (ESC to "
                "go back)");
    }
    h.keys("1");
    if (run == 2) {
      // Asked before any value is typed; N chooses the name again.
      EXPECT_EQ(h.row(25), "A:DEMO.IC1 exists (6 values).  Replace it -- Y/N?");
      h.keys("n");
      EXPECT_EQ(h.row(25), "Press the last character of the filename extension you want :  (ESC to go back)");
      h.keys("1");
      h.keys("y");
    }
    EXPECT_EQ(h.row(4), "Enter the interaction between Regions 2 and 1 :  ?")
        << h.screenText();
    h.line(run == 1 ? "2.5" : "7");
    EXPECT_EQ(h.row(5), "Enter the interaction between Regions 3 and 1 :  ?");
    h.line("-4");
    EXPECT_EQ(h.row(6), "Enter the interaction between Regions 3 and 2 :  ?");
    const int beeps = h.beeps();
    h.line("abc");  // not a number: the tone, and the question again
    EXPECT_EQ(h.beeps(), beeps + 1);
    EXPECT_EQ(h.row(6), "Enter the interaction between Regions 3 and 2 :  ?");
    h.line("0");
    ASSERT_TRUE(atCoordinatesMenu()) << h.screenText();
    EXPECT_EQ(h.fileBytes("DEMO.IC1"),
              run == 1 ? " 1 \r\n 2.5 \r\n 1 \r\n-4 \r\n 0 \r\n 1 \r\n"
                       : " 1 \r\n 7 \r\n 1 \r\n-4 \r\n 0 \r\n 1 \r\n");
  }
}

// A value beyond the single-precision reals: a tone and the question again
// on its row, not the end of the run.
TEST_F(GeobaseTest, AnInteractionBeyondTheRealsIsAskedAgain) {
  h.writeFile("DEMO.COO", cooOfLine(3));
  h.writeFile("DEMO.REG", sameRegions(2, {1, 2, 3}));
  openCoordinatesMenu();
  h.keys("4y1");
  const int beeps = h.beeps();
  h.line("1E39");
  EXPECT_EQ(h.beeps(), beeps + 1);
  EXPECT_EQ(h.row(4), "Enter the interaction between Regions 2 and 1 :  ?")
      << h.screenText();
  EXPECT_EQ(h.row(5), "");
  h.line("3");
  ASSERT_TRUE(atCoordinatesMenu()) << h.screenText();
  EXPECT_EQ(h.fileBytes("DEMO.IC1"), " 1 \r\n 3 \r\n 1 \r\n");
}

TEST_F(GeobaseTest, OneRegionAsksNothingAndManyArePaged) {
  h.writeFile("DEMO.COO", cooOfLine(3));
  h.writeFile("DEMO.REG", sameRegions(1, {1, 2, 3}));
  openCoordinatesMenu();
  h.keys("4");
  h.keys("y");
  h.keys("a");
  ASSERT_TRUE(atCoordinatesMenu()) << h.screenText();
  // A new file gets an upper-case name.
  EXPECT_EQ(h.fileBytes("DEMO.ICA"), " 1 \r\n");

  h.writeFile("DEMO.REG", sameRegions(8, {1, 2, 3}));
  h.keys("4");
  h.keys("y");
  h.keys("b");
  for (int q = 1; q <= 20; ++q) {
    h.line(std::to_string(q));
  }
  // Twenty questions filled rows 4 to 23; the next starts a clean page.
  EXPECT_EQ(h.row(4), "Enter the interaction between Regions 7 and 6 :  ?")
      << h.screenText();
  EXPECT_EQ(h.row(5), "");
  for (int q = 21; q <= 28; ++q) {
    h.line(std::to_string(q));
  }
  ASSERT_TRUE(atCoordinatesMenu());
  // 36 values: the diagonal is 1, the answers run row by row.
  std::string expected;
  int answer = 0;
  for (int i = 1; i <= 8; ++i) {
    for (int j = 1; j < i; ++j) {
      expected.append(" ").append(std::to_string(++answer)).append(" \r\n");
    }
    expected += " 1 \r\n";
  }
  EXPECT_EQ(h.fileBytes("DEMO.ICB"), expected);
}

TEST_F(GeobaseTest, AMissingRegionFileReturnsToTheInteractionListing) {
  h.writeFile("DEMO.COO", cooOfLine(3));
  openCoordinatesMenu(true);
  h.keys("4");
  h.keys("y");
  h.keys("1");
  EXPECT_EQ(h.row(25), "Specified file(s) not found on drive A:.  Press any key.");
  h.keys(" ");
  EXPECT_EQ(h.row(9), "Here are the existing interaction files:") << h.screenText();
  EXPECT_EQ(h.row(25), "Do you want to proceed -- Y/N?");
  h.keys("n");
  ASSERT_TRUE(atCoordinatesMenu());
  h.keys("{RET}");
  EXPECT_TRUE(atGeobaseMenu());
  EXPECT_FALSE(h.fileExists("DEMO.IC1"));
}

// The outline is a 4 x 3 rectangle (points 1 to 4); the regions are a unit
// square, a right triangle, an L of three unit squares and the unit square
// again in the other direction.
class CentroidsTest : public GeobaseTest {
 protected:
  void SetUp() override {
    h.writeFile("DEMO.COO", cooText({{0, 0},
                                     {4, 0},
                                     {4, 3},
                                     {0, 3},
                                     {1, 0},
                                     {1, 1},
                                     {0, 1},
                                     {2, 0},
                                     {2, 1},
                                     {1, 2},
                                     {0, 2}},
                                    4, 1000));
    h.writeFile(
        "DEMO.REG",
        "4 6\r\n1 4 1 5 6 7\r\n2 3 1 2 4\r\n3 6 1 8 9 6 10 11\r\n4 4 7 6 5 1\r\n");
  }
  void startCentroids() {
    openCoordinatesMenu();
    h.keys("5");
    ASSERT_EQ(h.row(5),
              "KORA will compute the following spatial characteristics for your map");
    EXPECT_EQ(h.row(6), "and its regions:");
    EXPECT_EQ(h.row(8), "              perimeter, area and centroids.");
    EXPECT_EQ(h.row(25), "Do you want to proceed -- Y/N?");
    h.keys("y");
  }
};

// A table row: the name at column 3, then the six values.
std::string tableRow(const char* name, double p, double ps, double a, double as,
                     double cx, double cy) {
  char buf[128];
  std::snprintf(buf, sizeof buf, "  %-7s %6.2f %10.2f   %7.2f %10.2f  %8.2f  %8.2f", name,
                p, ps, a, as, cx, cy);
  return buf;
}

TEST_F(CentroidsTest, TheTableOfTheRegionsAndTheMapOutline) {
  startCentroids();
  ASSERT_EQ(h.row(25), PrintQuestion) << h.screenText();
  EXPECT_EQ(h.row(1).substr(0, 53),
            "1.25      CENTROIDS AND OTHER SPATIAL CHARACTERISTICS");
  EXPECT_EQ(h.row(4), "  Region      Perimeter              Area              Centroids");
  EXPECT_EQ(h.row(5),
            "  Number  (Grid)    (Scale)   (Grid)     (Scale)   X-Coord   Y-Coord");
  EXPECT_EQ(h.row(6),
            "  ------  -----------------   ------------------  ------------------");
  EXPECT_EQ(h.row(8), tableRow(" 1", 4, 4000, 1, 1000000, 0.5, 0.5));
  EXPECT_EQ(h.row(9), tableRow(" 2", 12, 12000, 6, 6000000, 1.33, 1));
  EXPECT_EQ(h.row(10), tableRow(" 3", 8, 8000, 3, 3000000, 0.83, 0.83));
  EXPECT_EQ(h.row(11), tableRow(" 4", 4, 4000, 1, 1000000, 0.5, 0.5));
  EXPECT_EQ(h.row(12), "");
  // The whole map is its outline, not the sum of the regions; its area in
  // scale units is too wide for its field.
  EXPECT_EQ(h.row(13),
            "  Total    14.00   14000.00     12.00 % 12000000       2.00      1.50");
  h.keys("n");
  EXPECT_EQ(h.row(25), "Do you want to save the regional centroids to disk -- Y/N?");
  h.keys("n");
  ASSERT_TRUE(atCoordinatesMenu());
  EXPECT_FALSE(h.fileExists("DEMO.PTC"));
}

// A 10 x 10 square (points 1 to 4) with a 2 x 2 hole (points 5 to 8) off
// its centre, kept in one ring by a cut from corner 1 to hole corner 5 and
// back. The perimeter is both boundaries, without the cut run twice; the
// area and centroid are those of the square less the hole, and the second
// region, the hole's own square (an enclave), is measured as usual.
TEST_F(CentroidsTest, ACutToAHoleIsNoPartOfThePerimeter) {
  h.writeFile("DEMO.COO",
              cooText({{0, 0}, {10, 0}, {10, 10}, {0, 10}, {2, 2}, {2, 4}, {4, 4}, {4, 2}},
                      4, 2));
  h.writeFile("DEMO.REG",
              "2 10\r\n1 10 1 5 6 7 8 5 1 2 3 4\r\n2 4 5 8 7 6\r\n");
  startCentroids();
  // Centroid (100 * 5 - 4 * 3) / 96 = 5.0833 on both axes.
  EXPECT_EQ(h.row(8), tableRow(" 1", 48, 96, 96, 384, 5.08, 5.08)) << h.screenText();
  EXPECT_EQ(h.row(9), tableRow(" 2", 8, 16, 4, 16, 3, 3));
}

TEST_F(CentroidsTest, YesSavesTheCentroidsAsAPointsFile) {
  h.writeFile("DEMO.PTC", "old");
  startCentroids();
  h.keys("n");
  h.keys("Y");
  EXPECT_EQ(h.row(25), "A:DEMO.PTC exists.  Replace it -- Y/N?");
  h.keys("Y");
  ASSERT_TRUE(atCoordinatesMenu());
  EXPECT_EQ(h.fileBytes("DEMO.PTC"),
            " 4 \r\n"
            " 1 " +
                Pad11 + " .5 " + std::string(10, ' ') + " .5 \r\n" + " 2 " + Pad11 +
                " 1.333333373069763 " + std::string(9, ' ') + " 1 \r\n" + " 3 " + Pad11 +
                " .8333333134651184 " + std::string(9, ' ') + " .8333333134651184 \r\n" +
                " 4 " + Pad11 + " .5 " + std::string(10, ' ') + " .5 \r\n");
}

TEST_F(CentroidsTest, ARegionWithoutAreaShowsNoCentroidAndIsNotSaved) {
  // Region 2 runs along one line.
  h.writeFile("DEMO.REG", "2 4\r\n1 4 1 5 6 7\r\n2 3 1 5 8\r\n");
  startCentroids();
  EXPECT_EQ(h.row(9),
            "   2        4.00    4000.00      0.00       0.00      none      none");
  h.keys("n");
  h.keys("y");
  EXPECT_EQ(h.row(25),
            "Region 2 has no area and no centroid: *.PTC not saved.  Press any key.");
  h.keys(" ");
  ASSERT_TRUE(atCoordinatesMenu());
  EXPECT_FALSE(h.fileExists("DEMO.PTC"));
}

// A region file of no regions: the blank line still stands before the
// whole map's row.
TEST_F(CentroidsTest, WithoutRegionsTheTotalFollowsOneBlankLine) {
  h.writeFile("DEMO.REG", "0 0\r\n");
  startCentroids();
  ASSERT_EQ(h.row(25), PrintQuestion) << h.screenText();
  EXPECT_EQ(h.row(8), "");
  EXPECT_EQ(h.row(9),
            "  Total    14.00   14000.00     12.00 % 12000000       2.00      1.50");
}

TEST_F(CentroidsTest, TheTablePagesAtSixteenRows) {
  for (int regions : {17, 16}) {
    Harness run(geobaseOnly());
    wireGeobase(run.session());
    run.writeFile("DEMO.COO", cooText({{0, 0}, {1, 0}, {1, 1}, {0, 1}}, 4));
    run.writeFile("DEMO.REG", sameRegions(regions, {1, 2, 3, 4}));
    run.startAtMainMenu();
    run.keys("12A");
    run.line("DEMO");
    run.keys("5y");
    ASSERT_EQ(run.row(25), PrintQuestion);
    auto unit = [](const char* name) { return tableRow(name, 4, 4, 1, 1, 0.5, 0.5); };
    EXPECT_EQ(run.row(8), unit(" 1")) << regions;
    EXPECT_EQ(run.row(23), unit(" 16")) << regions;
    EXPECT_EQ(run.row(24), "") << regions;
    EXPECT_EQ(run.row(3), "") << regions;  // the headings stay in place
    EXPECT_EQ(run.row(4),
              "  Region      Perimeter              Area              Centroids");
    run.keys("n");
    ASSERT_EQ(run.row(25), PrintQuestion);
    EXPECT_EQ(run.row(4),
              "  Region      Perimeter              Area              Centroids");
    if (regions == 17) {
      EXPECT_EQ(run.row(8), unit(" 17"));
      EXPECT_EQ(run.row(9), "");
      EXPECT_EQ(run.row(10), unit("Total"));
    } else {
      EXPECT_EQ(run.row(8), unit("Total")) << run.screenText();
      EXPECT_EQ(run.row(9), "");
    }
    run.keys("nn");
    EXPECT_TRUE(run.row(1).starts_with("1.2       MAP COORDINATES")) << regions;
  }
}

}  // namespace
}  // namespace kora::test
