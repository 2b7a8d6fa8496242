// The points overlay: the dialogue, the symbols on the map and the legend.
#include <gtest/gtest.h>

#include "points/points_file.h"
#include "tests/mapping/mapping_fixture.h"

namespace kora::test {
namespace {

struct PointsRun {
  PointsRun() : run({"COO", "REG", "PNT", "PT1", "PT2", "PTC", "VAR"}) {
    run.enterSession();
    h.keys("Y");  // overlays
  }
  // The points dialogue with these extension keys and labels, confirmed.
  void choose(const std::string& keys, const std::vector<std::string>& labels) {
    h.keys("y");
    h.keys(std::to_string(keys.size()));
    h.keys(keys);
    for (const auto& l : labels) {
      h.line(l);
    }
  }
  // Past the network question and the specification, at the map.
  void toMap() {
    h.keys("n");    // no networks
    h.line("");     // no title
    h.keys("nnn");  // grid, regions shown, regions labelled
  }
  MappingRun run;
  Harness& h = run.h;
};

TEST(PointsOverlay, DialogueListsChoosesAndLabels) {
  PointsRun p;
  Harness& h = p.h;
  h.keys("n");  // no variable
  ASSERT_EQ(h.row(1).substr(0, 24), "5.2       POINTS OVERLAY") << h.screenText();
  EXPECT_EQ(h.row(25), "Do you want to map points from a points file -- Y/N?");
  h.keys("y");
  EXPECT_EQ(h.row(5), "Here are the available points files:");
  EXPECT_NE(h.row(8).find("DEMOSET .PT1"), std::string::npos) << h.screenText();
  EXPECT_EQ(h.row(25), "How many of these files do you want to use (1-9)?");
  h.keys("0");
  h.keys("2");
  EXPECT_EQ(h.row(25),
            "File # 1: press last character of filename extension:  (ESC to go back)");
  h.keys("1");
  EXPECT_EQ(h.row(25),
            "File # 2: press last character of filename extension:  (ESC to go back)");
  h.keys("2");
  const int labelRow = 11;  // one below the row the listing left the cursor on
  EXPECT_EQ(h.row(labelRow), "Enter a label (max 15 characters) for A:DEMOSET.PT1: ?")
      << h.screenText();
  h.line("Primary schools of the town");
  h.line("Clinics");
  ASSERT_EQ(h.row(5), "You have selected the following points files:") << h.screenText();
  EXPECT_EQ(h.row(7), "     A:DEMOSET.PT1           Primary schools");
  EXPECT_EQ(h.row(8), "     A:DEMOSET.PT2           Clinics");
  h.keys("n");  // not what I want: the dialogue starts again
  EXPECT_EQ(h.row(25), "Do you want to map points from a points file -- Y/N?");
  p.choose("1", {"Schools"});
  h.keys("y");
  EXPECT_EQ(h.row(1).substr(0, 25), "5.3       NETWORK OVERLAY") << h.screenText();
  h.keys("n");
  h.line("");
  h.keys("n");  // grid
  EXPECT_EQ(h.row(11), "Do you want the map to show the regions -- Y/N?");
  h.keys("nn");
  EXPECT_EQ(h.row(15), "Do you want to label the regions -- Y/N?");
  h.keys("n");
  EXPECT_EQ(h.row(17), "Do you want to label the (first) set of points -- Y/N?");
}

TEST(PointsOverlay, SetsTakeTheirShapesAndColours) {
  PointsRun p;
  Harness& h = p.h;
  h.keys("n");
  p.choose("12C", {"Schools", "Clinics", "Centroids"});
  h.keys("y");
  p.toMap();
  h.keys("y");  // number the first set
  ASSERT_TRUE(h.machine().graphics.shown());
  const PointSet schools = parsePointsFile(demosetBytes("DEMOSET.PT1"), 1);
  const PointSet clinics = parsePointsFile(demosetBytes("DEMOSET.PT2"), 1);
  const PointSet centroids = parsePointsFile(demosetBytes("DEMOSET.PTC"), 1);
  for (int i = 1; i <= schools.count(); ++i) {
    EXPECT_EQ(colourAt(h, schools.X(i), schools.Y(i)), 2) << "school " << i;
  }
  for (int i = 1; i <= clinics.count(); ++i) {
    EXPECT_EQ(colourAt(h, clinics.X(i), clinics.Y(i)), 3) << "clinic " << i;
  }
  for (int i = 1; i <= centroids.count(); ++i) {
    EXPECT_EQ(colourAt(h, centroids.X(i), centroids.Y(i)), 1) << "centroid " << i;
  }
  // A square of white: the pixels diagonally next to a clinic's centre.
  const ScreenPoint c = h.machine().graphics.toPixel(clinics.X(1), clinics.Y(1));
  EXPECT_EQ(h.machine().graphics.pixel(c.x + 1, c.y + 1), 3);

  h.keys("{RET}n");  // proceed, no print: the legend
  EXPECT_EQ(h.graphicsRow(2), "Points Legend:") << h.screenText();
  EXPECT_EQ(h.graphicsRow(5), "         Schools         ( 8 PTS)");
  EXPECT_EQ(h.graphicsRow(7), "         Clinics         ( 5 PTS)");
  EXPECT_EQ(h.graphicsRow(9), "         Centroids       (12 PTS)");
  const GraphicsScreen& g = h.machine().graphics;
  for (int k = 1; k <= 6; ++k) {
    EXPECT_EQ(g.pixel(8 * k, 36), 2) << k;      // discs of set 1 on row 5
    EXPECT_EQ(g.pixel(8 * k + 1, 53), 3) << k;  // squares of set 2 on row 7
    EXPECT_EQ(g.pixel(8 * k, 68), 1) << k;
  }
  EXPECT_EQ(h.graphicsRow(25), "Do you want to print the screen -- Y/N?");
}

TEST(PointsOverlay, OnAThematicMapAllBlackAndWhiteInTheLegend) {
  PointsRun p;
  Harness& h = p.h;
  h.keys("y");
  h.line("1");
  h.keys("1");
  h.keys("y");  // one class
  p.choose("12", {"Schools", "Clinics"});
  h.keys("y");
  h.keys("n");  // no networks
  h.line("");
  h.keys("nnn");  // grid, label regions, label points
  ASSERT_TRUE(h.machine().graphics.shown()) << h.screenText();
  const PointSet schools = parsePointsFile(demosetBytes("DEMOSET.PT1"), 1);
  const PointSet clinics = parsePointsFile(demosetBytes("DEMOSET.PT2"), 1);
  for (int i = 1; i <= schools.count(); ++i) {
    EXPECT_EQ(colourAt(h, schools.X(i), schools.Y(i)), 0) << "school " << i;
  }
  for (int i = 1; i <= clinics.count(); ++i) {
    EXPECT_EQ(colourAt(h, clinics.X(i), clinics.Y(i)), 0) << "clinic " << i;
  }
  h.keys("{RET}n");  // the variable legend first
  EXPECT_EQ(h.graphicsRow(2), "Variable Legend: POPULATION") << h.screenText();
  h.keys("n");
  EXPECT_EQ(h.graphicsRow(2), "Points Legend:");
  const GraphicsScreen& g = h.machine().graphics;
  EXPECT_EQ(g.pixel(8, 36), 3);
  EXPECT_EQ(g.pixel(9, 53), 3);
}

TEST(PointsOverlay, ALargeSetShowsItsCountWithPercent) {
  PointsRun p;
  Harness& h = p.h;
  PointSet many;
  for (int i = 0; i < 120; ++i) {
    many.add(static_cast<float>(i % 10), static_cast<float>(i / 15));
  }
  h.writeFile("DEMOSET.PT9", pointsFileText(many));
  h.keys("n");
  p.choose("9", {"Many"});
  h.keys("y");
  p.toMap();
  h.keys("n");
  h.keys("{RET}n");
  EXPECT_EQ(h.graphicsRow(5), "         Many            (% 120  PTS)") << h.screenText();
}

}  // namespace
}  // namespace kora::test
