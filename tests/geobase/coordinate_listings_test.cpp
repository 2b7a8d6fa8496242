// Options 1.21 and 1.23: the coordinate listings, paged in two columns.
#include <cstdio>

#include "tests/geobase/geobase_fixture.h"

namespace kora::test {
namespace {

const char* PrintQuestion = "Do you want to print the screen -- Y/N?";
// The column heads at columns 1 and 41.
const std::string Heads =
    "   Point #       X-Coord     Y-Coord    "
    "   Point #       X-Coord     Y-Coord";
const std::string Dashes =
    "   ---------------------------------    "
    "   ---------------------------------";

// A listing row: point i of a line map (i, 2 i).
std::string pointRow(int i) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "    %6d    %9.2f   %9.2f", i, static_cast<double>(i),
                static_cast<double>(2 * i));
  return buf;
}

// A point row is 4+6+4+9+3+9 = 35 characters wide, so five spaces put the right-hand point at
// column 41, under the second head.
std::string twoColumns(int left, int right) {
  return pointRow(left) + "     " + pointRow(right);
}

TEST_F(GeobaseTest, ThirtyFourPointsFillOnePageAndAskTwice) {
  h.writeFile("DEMO.COO", cooOfLine(34));
  openCoordinatesMenu();
  h.keys("1");
  EXPECT_EQ(h.row(1).substr(0, 47), "1.21      LIST OF MAP COORDINATES IN A:DEMO.COO");
  EXPECT_EQ(h.row(5), Heads);
  EXPECT_EQ(h.row(6), Dashes);
  ASSERT_EQ(h.row(25), PrintQuestion);
  // Rows 7 to 23 give 17 points a column, filled downwards before the right column starts: 18
  // stands beside 1, and 34 beside 17.
  EXPECT_EQ(h.row(7), twoColumns(1, 18));
  EXPECT_EQ(h.row(23), twoColumns(17, 34));
  EXPECT_EQ(h.row(24), "");
  // The 34 points use up the page exactly, yet the listing still opens another page with heads and
  // no points, and asks there too.
  h.keys("n");
  EXPECT_EQ(h.row(25), PrintQuestion);  // the second question, on an empty page
  EXPECT_EQ(h.row(7), "");
  EXPECT_EQ(h.row(5).substr(0, 12), "   Point #  ");
  h.keys("n");
  EXPECT_TRUE(atCoordinatesMenu());
}

TEST_F(GeobaseTest, TheThirtyFifthPointStandsAloneOnThePageAfter) {
  h.writeFile("DEMO.COO", cooOfLine(35));
  openCoordinatesMenu();
  h.keys("1");
  EXPECT_EQ(h.row(23), twoColumns(17, 34));
  h.keys("n");
  ASSERT_EQ(h.row(25), PrintQuestion);
  // The first page has only 2 x 17 = 34 places, so point 35 starts the left column of the next one
  // with nothing to its right.
  EXPECT_EQ(h.row(7), pointRow(35));
  EXPECT_EQ(h.row(8), "");
  h.keys("n");
  EXPECT_TRUE(atCoordinatesMenu());
}

TEST_F(GeobaseTest, TheRegionalListingShowsARegionInItsOwnOrder) {
  h.writeFile("DEMO.COO", cooOfLine(35));
  // Region 1: points 35 down to 16 (20 points); region 2: a triangle.
  std::string reg = "2 20\r\n1\r\n20\r\n";
  // Descending numbers make the file order differ from the numeric order, so a listing that sorted
  // its points would fail the row checks below.
  for (int p = 35; p >= 16; --p) {
    reg += std::to_string(p) + "\r\n";
  }
  reg += "2\r\n3\r\n1\r\n2\r\n3\r\n";
  h.writeFile("DEMO.REG", reg);
  openCoordinatesMenu();
  h.keys("3");
  EXPECT_EQ(h.row(1).substr(0, 38), "1.23      LIST OF REGIONAL COORDINATES");
  EXPECT_EQ(h.row(5), "There are  2 regions in file A:DEMO.REG");
  EXPECT_EQ(h.row(6), "Enter the region number to list (RETURN to end):  ?");
  // A number beyond the regions clears the two rows and asks again.
  h.line("3");
  EXPECT_EQ(h.row(5), "There are  2 regions in file A:DEMO.REG");
  EXPECT_EQ(h.row(6), "Enter the region number to list (RETURN to end):  ?");
  EXPECT_EQ(h.row(7), "");
  h.line("1");
  ASSERT_EQ(h.row(25), PrintQuestion) << h.screenText();
  // The heads stand one row lower than in the full listing, which leaves rows 8 to 23, sixteen a
  // column.
  EXPECT_EQ(h.row(6), Heads);
  // Sixteen in the left column, four in the right.
  EXPECT_EQ(h.row(8), twoColumns(35, 19));
  // The k-th point of this region is 36 - k. The right column therefore starts with the 17th,
  // point 19, and ends on row 11 with the 20th, point 16.
  EXPECT_EQ(h.row(11), twoColumns(32, 16));
  EXPECT_EQ(h.row(12), pointRow(31));
  EXPECT_EQ(h.row(23), pointRow(20));
  h.keys("n");
  EXPECT_EQ(h.row(25), "Press any key to proceed.");
  h.keys(" ");
  // After the listing the question for a region comes back, with the old rows cleared, until 0 or
  // a bare RETURN ends it.
  EXPECT_EQ(h.row(5), "There are  2 regions in file A:DEMO.REG");
  EXPECT_EQ(h.row(8), "");
  h.line("0");
  EXPECT_TRUE(atCoordinatesMenu());
  h.keys("3");
  h.keys("{RET}");
  EXPECT_TRUE(atCoordinatesMenu());
}

TEST_F(GeobaseTest, ARegionNamingAPointOffTheMapIsReported) {
  h.writeFile("DEMO.COO", cooOfLine(35));
  // Region 2 has the three points 3, 40 and 1, but the map stops at 35. The fault is reported as
  // soon as the option is chosen, before a region number is asked for.
  h.writeFile("DEMO.REG", "2 3\r\n1 3 1 2 3\r\n2 3 3 40 1\r\n");
  openCoordinatesMenu();
  h.keys("3");
  EXPECT_EQ(h.row(25),
            "*.REG file: region 2 names point 40, not on the map.  Press any key.");
  h.keys(" ");
  EXPECT_TRUE(atCoordinatesMenu());
}

}  // namespace
}  // namespace kora::test
