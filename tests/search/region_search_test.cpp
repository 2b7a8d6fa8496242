// The search for points in a region, through the headless console: the
// square's and the triangle's points, a second region with the same points,
// paging, region numbers asked again, and maps that name missing points.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "geobase/region_file.h"
#include "shell/number_form.h"
#include "tests/search/search_test_support.h"

namespace kora::test {
namespace {

// One data-file line: the items in the number form, in 14-column print
// zones, ended by CR LF.
std::string zoned(std::initializer_list<double> items) {
  // Each later item starts at the next multiple of 14 columns. A first item " 1 " of 3 characters
  // gives (3 + 13) / 14 * 14 = 14, so the second begins in column 15. A line already 14 long stays
  // at 14, because 27 / 14 is 1.
  std::string line;
  for (double item : items) {
    // Padding comes before an item and not after it, so the first item has none in front and the
    // last is followed directly by CR LF.
    if (!line.empty()) {
      line.resize((line.size() + 13) / 14 * 14, ' ');
    }
    line += numberForm(item);
  }
  return line + "\r\n";
}

// A coordinate file of the points, every one on the perimeter; each line
// labelled by its position unless labels are given.
std::string coordinates(const std::vector<std::pair<float, float>>& points,
                        const std::vector<int>& labels = {}) {
  // The header holds two counts, all points and perimeter points. They are equal because every
  // point is put on the perimeter.
  std::string text =
      zoned({static_cast<double>(points.size()), static_cast<double>(points.size())});
  for (std::size_t i = 0; i < points.size(); ++i) {
    // Labels given must be at least as many as the points, since they are indexed without a check.
    // Without labels the first point is 1, not 0.
    const double label = labels.empty() ? static_cast<double>(i + 1) : labels[i];
    text += zoned({label, points[i].first, points[i].second});
  }
  // The closing line is a number and the unit text. The cut at 3 characters keeps " 1 " and drops
  // its CR LF, so "km" stands on the same line as the number.
  return text + zoned({1}).substr(0, 3) + "km\r\n";
}

// Builds a region file's text from lists of point labels. maxPoints is raised to the longest list,
// so lists of 4 and 3 points need 4. With no lists the loop does not run and the table keeps its
// default.
std::string regions(const std::vector<std::vector<std::int16_t>>& lists) {
  RegionTable table;
  for (const auto& l : lists) {
    table.maxPoints =
        std::max<std::int16_t>(table.maxPoints, static_cast<std::int16_t>(l.size()));
    table.points.push_back(l);
  }
  return regionFileText(table);
}

// The square (0,0) (10,0) (10,10) (0,10) is region 1, the triangle
// (0,0) (10,0) (5,10) region 2.
void writeSquareAndTriangle(Harness& h) {
  // Both regions draw on the same five points and share labels 1 and 2, the bottom edge. Point 5
  // is the triangle's apex and lies on the square's top edge.
  h.writeFile("DEMO.COO", coordinates({{0, 0}, {10, 0}, {10, 10}, {0, 10}, {5, 10}}));
  h.writeFile("DEMO.REG", regions({{1, 2, 3, 4}, {1, 2, 5}}));
}

const char* const RegionPrompt = "Enter the number of the Region you want to search: ?";

TEST(RegionSearch, TheSquaresAndTheTrianglesPointsWithTheSamePoints) {
  Harness h;
  writeSquareAndTriangle(h);
  // Of the nine points only the second, (15,5), is outside the square. The rows expected below
  // therefore skip number 2, which shows that the screen keeps the numbers of the points file.
  h.writeFile(
      "DEMO.PT1",
      pointsFile(
          {{5, 5}, {15, 5}, {0, 0}, {5, 10}, {0, 5}, {5, 0}, {2, 2}, {2.5f, 5}, {1, 9}}));
  openSearchMenu(h);
  h.keys("2");
  EXPECT_EQ(h.row(1).substr(0, 39), "2.2       SEARCH FOR POINTS IN A REGION");
  EXPECT_EQ(h.row(4),
            "This program identifies points from a points file that lie within a");
  EXPECT_EQ(h.row(7), "The program permits you to search only one region at once.");
  EXPECT_EQ(h.row(9), "Here are the available points files:");
  EXPECT_EQ(h.row(12), "DEMO    .PT1");
  h.keys("1");
  EXPECT_EQ(h.row(24), "Your map has 2  Regions.");
  EXPECT_EQ(h.row(25), RegionPrompt);
  h.line("1");
  // The whole row is compared here: 49 characters of title, 24 blanks and the program's name in
  // columns 74 to 79. A region number that shifted the name would fail.
  EXPECT_EQ(h.row(1), "2.2       POINTS IN A:DEMO.PT1 WITHIN REGION NO 1" +
                          std::string(24, ' ') + "KORA/5");
  EXPECT_EQ(h.row(5), "   Point No      X-Coord     Y-Coord");
  EXPECT_EQ(h.row(6), "   ---------------------------------");
  // Inside, vertex, top edge, left edge, bottom edge, inside twice.
  const char* square[] = {
      "          1         5.00        5.00", "          3         0.00        0.00",
      "          4         5.00       10.00", "          5         0.00        5.00",
      "          6         5.00        0.00", "          7         2.00        2.00",
      "          8         2.50        5.00", "          9         1.00        9.00",
  };
  for (int i = 0; i < 8; ++i) {
    EXPECT_EQ(h.row(7 + i), square[i]) << i << screenDump(h);
  }
  // The row after the eighth point must be blank, or a point outside the square would have been
  // listed too.
  EXPECT_EQ(h.row(15), "");
  EXPECT_EQ(h.row(25), "Do you want to print the screen -- Y/N?");
  h.keys("n");
  EXPECT_EQ(h.row(25), "Do you want to save these points in a separate file -- Y/N?");
  h.keys("n");
  EXPECT_EQ(h.row(25), "Do you want to check another region using these points -- Y/N?");
  h.keys("y");
  EXPECT_EQ(h.row(24), "Your map has 2  Regions.");
  // The region prompt came straight back after "y", with no question about the points file, so
  // this second search runs on the points already loaded.
  h.line("2");
  EXPECT_EQ(h.row(1).substr(0, 49), "2.2       POINTS IN A:DEMO.PT1 WITHIN REGION NO 2");
  // The ray through the apex, the apex, the base, under the left edge;
  // (2.5,5) on the left edge is outside by the other edges.
  const char* triangle[] = {
      "          1         5.00        5.00", "          3         0.00        0.00",
      "          4         5.00       10.00", "          6         5.00        0.00",
      "          7         2.00        2.00",
  };
  // The left edge is the line y = 2x. At y = 2 it stands at x = 1, so (2,2) is inside, while (0,5)
  // and (1,9) lie to the left of it and drop out.
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(h.row(7 + i), triangle[i]) << i << screenDump(h);
  }
  EXPECT_EQ(h.row(12), "");
  // The first key declines the print and the second accepts the save, which leads to the list of
  // points filenames. The 7 pressed there becomes the number in the extension PT7.
  h.keys("n");
  h.keys("y");
  EXPECT_EQ(h.row(5), "Here are the points filenames now in use:");
  h.keys("7");
  // Only the second region's points, numbered anew.
  EXPECT_EQ(h.fileBytes("DEMO.PT7"),
            pointsFile({{5, 5}, {0, 0}, {5, 10}, {5, 0}, {2, 2}}));
  EXPECT_EQ(h.row(25), "Do you want to check another region using these points -- Y/N?");
  h.keys("n");
  EXPECT_TRUE(atSearchMenu(h)) << screenDump(h);
}

TEST(RegionSearch, RegionNumbersOutsideTheMapAreAskedAgain) {
  // The entries cover both sides of the valid range 1 to 2, text that is no number, an empty
  // entry, and 99999, which does not fit a 16-bit integer. Each gets a fresh harness, so one entry
  // can't affect the next.
  for (const char* typed : {"0", "3", "-1", "abc", "", "99999"}) {
    Harness h;
    writeSquareAndTriangle(h);
    // (20,20) lies outside both regions, so the accepted region number at the end leads to the
    // message for an empty result.
    h.writeFile("DEMO.PT1", pointsFile({{20, 20}}));
    openSearchMenu(h);
    h.keys("2");
    h.keys("1");
    // Beeps are counted from just before the entry, so that earlier ones can't satisfy the check.
    const int beeps = h.beeps();
    h.line(typed);
    EXPECT_GT(h.beeps(), beeps) << typed;
    EXPECT_EQ(h.row(24), "Your map has 2  Regions.") << typed;
    EXPECT_EQ(h.row(25), RegionPrompt) << typed;
    h.line("2.5");  // rounds to the even neighbour: region 2
    EXPECT_EQ(h.row(1).substr(0, 49), "2.2       POINTS IN A:DEMO.PT1 WITHIN REGION NO 2")
        << typed;
    EXPECT_EQ(h.row(9), "   There are no points in this Region.") << typed;
    h.keys("n");  // no print; no save question with nothing found
    EXPECT_EQ(h.row(25),
              "Do you want to check another region using these points -- Y/N?");
  }
}

TEST(RegionSearch, TwoColumnsOfSixteenThenThePrintQuestion) {
  Harness h;
  writeSquareAndTriangle(h);
  PointSet set;
  // x runs from 0.5 to 8.5 and y from 0.25 to 8.75, so all 35 points are strictly inside the
  // square. A page takes 2 * 16 = 32 of them, which leaves 3 for the second page.
  for (int i = 1; i <= 35; ++i) {
    set.add(static_cast<float>(i % 9) + 0.5f, static_cast<float>(i) / 4.0f);
  }
  h.writeFile("DEMO.PT2", pointsFile(set));
  openSearchMenu(h);
  h.keys("2");
  // The only points file here is PT2 and it is chosen with 2, so the key is the file's number and
  // not its place in the list.
  h.keys("2");
  h.line("1");
  EXPECT_EQ(h.row(7).substr(0, 11), "          1") << screenDump(h);
  EXPECT_EQ(h.row(22).substr(0, 11), "         16");
  // The second column of the table starts 39 characters into the row, with a heading of its own.
  EXPECT_EQ(h.row(5).substr(39), "   Point No      X-Coord     Y-Coord");
  EXPECT_EQ(h.row(7).substr(39, 11), "         17");
  EXPECT_EQ(h.row(22).substr(39, 11), "         32");
  EXPECT_EQ(h.row(23), "");
  EXPECT_EQ(h.row(25), "Do you want to print the screen -- Y/N?");
  h.keys("n");
  // The full row is compared, so this also checks that the first page's right-hand column is gone.
  // Point 33 has x = 33 % 9 + 0.5 = 6.5 and y = 33 / 4 = 8.25.
  EXPECT_EQ(h.row(7), "         33         6.50        8.25") << screenDump(h);
  EXPECT_EQ(h.row(9), "         35         8.50        8.75");
  EXPECT_EQ(h.row(10), "");
  EXPECT_EQ(h.row(25), "Do you want to print the screen -- Y/N?");
}

TEST(RegionSearch, AMapNamingAPointItDoesNotHoldIsReported) {
  // In the second case the map has four points, as many as the region names, but the fourth is
  // labelled 7. Checking the label against the count alone would let it pass.
  const struct {
    const char* what;
    std::string coo;
    std::string reg;
    const char* message;
  } cases[] = {
      {"a point number beyond the map", coordinates({{0, 0}, {10, 0}, {10, 10}}),
       regions({{1, 2, 3}, {1, 2, 9}}),
       "*.REG file: region 2 names point 9, not on the map.  Press any key."},
      {"a label the coordinate file lacks",
       coordinates({{0, 0}, {10, 0}, {10, 10}, {0, 10}}, {1, 2, 3, 7}),
       regions({{1, 2, 3, 4}}),
       "*.REG file: region 1 names point 4, not on the map.  Press any key."},
  };
  for (const auto& c : cases) {
    Harness h;
    h.writeFile("DEMO.COO", c.coo);
    h.writeFile("DEMO.REG", c.reg);
    h.writeFile("DEMO.PT1", pointsFile({{1, 1}}));
    openSearchMenu(h);
    // The message stands here before any points file is chosen, so the regions are checked against
    // the map on entry to the search.
    h.keys("2");
    EXPECT_EQ(h.row(25), c.message) << c.what << screenDump(h);
    h.keys(" ");
    EXPECT_TRUE(atSearchMenu(h)) << c.what;
  }
}

TEST(RegionSearch, LabelsOfTheCoordinateFileNameTheVertices) {
  // The lines stand in another order than their labels: each vertex is
  // the point of its label, not of its line.
  Harness h;
  // By label the vertices run (0,0), (10,0), (10,10), (0,10), which is the square. Taken in line
  // order they would form a bow-tie with its diagonals crossing at (5,5).
  h.writeFile("DEMO.COO",
              coordinates({{10, 10}, {0, 0}, {0, 10}, {10, 0}}, {3, 1, 4, 2}));
  h.writeFile("DEMO.REG", regions({{1, 2, 3, 4}}));
  h.writeFile("DEMO.PT1", pointsFile({{5, 5}, {20, 5}}));
  openSearchMenu(h);
  h.keys("2");
  h.keys("1");
  h.line("1");
  EXPECT_EQ(h.row(7), "          1         5.00        5.00") << screenDump(h);
  EXPECT_EQ(h.row(8), "");
}

TEST(RegionSearch, AMapWithoutRegionsSaysSo) {
  Harness h;
  h.writeFile("DEMO.COO", coordinates({{0, 0}, {10, 0}, {10, 10}}));
  h.writeFile("DEMO.REG", regions({}));
  h.writeFile("DEMO.PT1", pointsFile({{1, 1}}));
  openSearchMenu(h);
  h.keys("2");
  // Unlike the report of a missing point, this message comes only after the points file has been
  // chosen.
  h.keys("1");
  EXPECT_EQ(h.row(25), "Your map has no regions to search.  Press any key.");
  h.keys(" ");
  EXPECT_TRUE(atSearchMenu(h));
}

}  // namespace
}  // namespace kora::test
