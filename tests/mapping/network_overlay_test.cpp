// The network overlay: the dialogue, the links on the map and the legend.
#include <gtest/gtest.h>

#include "networks/network_files.h"
#include "tests/mapping/mapping_fixture.h"

namespace kora::test {
namespace {

// A road along the bottom of the town and one up its middle: nodes 1-2-3
// across, 2-4 up; links 1-2 both ways and 2-1 one way (the same road),
// 2-3, 2-4, and a link to node 9, which the network does not have.
const NetworkFile Roads =
    NetworkFile::numbered({1, 5, 9, 5}, {1, 1, 1, 7}, MapScale{1, "km"});
const std::vector<LinkRecord> RoadLinks = {
    {1, 1, 2, 2}, {2, 2, 1, 1}, {3, 2, 3, 2}, {4, 2, 4, 2}, {5, 3, 9, 2}};
// A second network: a diagonal.
const NetworkFile Paths = NetworkFile::numbered({1, 9}, {7, 2}, MapScale{1, "km"});
const std::vector<LinkRecord> PathLinks = {{1, 1, 2, 2}};

struct NetworkRun {
  NetworkRun() : run({"COO", "REG", "PNT", "VAR"}) {
    h.writeFile("DEMOSET.NW1", networkFileText(Roads));
    h.writeFile("DEMOSET.L1A", linkageFileText(RoadLinks));
    h.writeFile("DEMOSET.L1B", linkageFileText({}));
    h.writeFile("DEMOSET.NW2", networkFileText(Paths));
    h.writeFile("DEMOSET.L2A", linkageFileText(PathLinks));
    run.enterSession();
    h.keys("Y");  // overlays
  }
  MappingRun run;
  Harness& h = run.h;
};

TEST(NetworkOverlay, DialogueChoosesNetworksLinkagesAndLabels) {
  NetworkRun n;
  Harness& h = n.h;
  h.keys("nn");  // no variable, no points
  ASSERT_EQ(h.row(1).substr(0, 25), "5.3       NETWORK OVERLAY") << h.screenText();
  EXPECT_EQ(h.row(25), "Do you want to map any networks -- Y/N?");
  h.keys("y");
  EXPECT_EQ(h.row(5), "Here are the available network files:");
  h.keys("2");
  h.keys("1");
  h.keys("2");
  ASSERT_EQ(h.row(5), "Network A:DEMOSET.NW1 has the following link files:")
      << h.screenText();
  EXPECT_EQ(
      h.row(25),
      "Press the last character of the filename extension you want.  (ESC to go back)");
  h.keys("A");
  EXPECT_EQ(h.row(25), "Enter a label for this network (max 15 char): ?");
  h.line("Roads of the river town");
  EXPECT_EQ(h.row(5), "Network A:DEMOSET.NW2 has the following link files:");
  h.keys("A");
  h.line("Paths");
  ASSERT_EQ(h.row(5), "You have selected the following network files:") << h.screenText();
  EXPECT_EQ(h.row(7),
            "     A:DEMOSET.NW1 with links file A:DEMOSET.L1A           Roads of the ri");
  EXPECT_EQ(h.row(8), "     A:DEMOSET.NW2 with links file A:DEMOSET.L2A           Paths");
  h.keys("y");
  ASSERT_EQ(h.row(1).substr(0, 32), "5.4       BASE MAP SPECIFICATION") << h.screenText();
  h.line("");
  h.keys("nnn");
  EXPECT_EQ(h.row(17), "Do you want to label the nodes in the (first) network -- Y/N?");
}

TEST(NetworkOverlay, NetworksInMagentaAndWhiteWithNodeNumbers) {
  NetworkRun n;
  Harness& h = n.h;
  h.keys("nn");
  h.keys("y2");
  h.keys("12");
  h.keys("A");
  h.line("Roads");
  h.keys("A");
  h.line("Paths");
  h.keys("y");
  h.line("");
  h.keys("nnn");
  h.keys("y");  // number the first network's nodes
  ASSERT_TRUE(h.machine().graphics.shown()) << h.screenText();
  // Between nodes 1 and 2 and up from node 2: magenta; the diagonal white.
  EXPECT_EQ(colourAt(h, 3, 1), 2);
  EXPECT_EQ(colourAt(h, 7, 1), 2);
  EXPECT_EQ(colourAt(h, 5, 4), 2);
  EXPECT_EQ(colourAt(h, 3, 5.75f), 3);  // the diagonal from (1, 7) to (9, 2)
  EXPECT_EQ(colourAt(h, 5, 4.5f), 3);   // drawn over the road it crosses
  h.keys("{RET}n");
  EXPECT_EQ(h.graphicsRow(2), "Network Legend:") << h.screenText();
  EXPECT_EQ(h.graphicsRow(5), "         Roads");
  EXPECT_EQ(h.graphicsRow(7), "         Paths");
  const GraphicsScreen& g = h.machine().graphics;
  EXPECT_EQ(g.pixel(0, 36), 2);
  EXPECT_EQ(g.pixel(48, 38), 2);
  EXPECT_EQ(g.pixel(49, 38), 0);
  EXPECT_EQ(g.pixel(24, 52), 3);
}

TEST(NetworkOverlay, OnAThematicMapBlackAndWhiteInTheLegend) {
  NetworkRun n;
  Harness& h = n.h;
  h.keys("y");
  h.line("1");
  h.keys("1y");  // one class
  h.keys("n");   // no points
  h.keys("y1");
  h.keys("1");
  h.keys("A");
  h.line("Roads");
  h.keys("y");
  h.line("");
  h.keys("nnn");
  ASSERT_TRUE(h.machine().graphics.shown()) << h.screenText();
  EXPECT_EQ(colourAt(h, 3, 1), 0);
  EXPECT_EQ(colourAt(h, 5, 4), 0);
  h.keys("{RET}n");  // variable legend
  h.keys("n");       // network legend
  EXPECT_EQ(h.graphicsRow(2), "Network Legend:") << h.screenText();
  EXPECT_EQ(h.machine().graphics.pixel(24, 38), 3);
}

TEST(NetworkOverlay, AnEmptyLinkageDrawsOnlyTheNodeNumbers) {
  for (const bool numbered : {false, true}) {
    NetworkRun n;
    Harness& h = n.h;
    h.keys("nn");
    h.keys("y1");
    h.keys("1");
    h.keys("B");
    h.line("Nodes only");
    h.keys("y");
    h.line("");
    h.keys("nnn");
    h.keys(numbered ? "y" : "n");
    const GraphicsScreen& g = h.machine().graphics;
    ASSERT_TRUE(g.shown()) << h.screenText();
    EXPECT_EQ(colourAt(h, 3, 1), 0);
    // Outside the title's and the banner's text rows.
    int inked = 0;
    for (int y = 8; y <= 183; ++y) {
      for (int x = 5; x <= 314; ++x) {
        inked += g.pixel(x, y) == 2 || g.pixel(x, y) == 3;
      }
    }
    EXPECT_EQ(inked > 0, numbered);
  }
}

TEST(NetworkOverlay, NodeNumbersAboveTheSecondHeaderNumberAreDrawn) {
  // The roads with their nodes numbered 11 to 14 under a header saying 2:
  // the map takes nodes by their place in the file.
  NetworkRun n;
  Harness& h = n.h;
  h.writeFile("DEMOSET.NW1",
              "4,2\r\n11,1,1\r\n12,5,1\r\n13,9,1\r\n14,5,7\r\n1,\"km\"\r\n");
  h.keys("nn");
  h.keys("y1");
  h.keys("1");
  h.keys("A");
  h.line("Roads");
  h.keys("y");
  ASSERT_EQ(h.row(1).substr(0, 32), "5.4       BASE MAP SPECIFICATION") << h.screenText();
  h.line("");
  h.keys("nnn");
  h.keys("y");  // number the nodes
  ASSERT_TRUE(h.machine().graphics.shown()) << h.screenText();
  EXPECT_EQ(colourAt(h, 3, 1), 2);
  EXPECT_EQ(colourAt(h, 5, 4), 2);
  h.keys("{RET}n");
  EXPECT_EQ(h.graphicsRow(5), "         Roads") << h.screenText();
}

TEST(NetworkOverlay, AFileThatCannotBeReadIsSaidAndTheOthersAreDrawn) {
  // A negative node count in the first network: said, left off, and the
  // second network drawn as the first, in magenta.
  NetworkRun n;
  Harness& h = n.h;
  h.writeFile("DEMOSET.NW1", "-1,4\r\n1,1,1\r\n1,\"km\"\r\n");
  h.keys("nn");
  h.keys("y2");
  h.keys("12");
  h.keys("A");
  h.line("Roads");
  h.keys("A");
  h.line("Paths");
  h.keys("y");
  ASSERT_FALSE(h.ended()) << h.screenText();
  EXPECT_EQ(h.row(25), "A:DEMOSET.NW1 cannot be read: left off the map.  Press any key.")
      << h.screenText();
  h.keys(" ");
  ASSERT_EQ(h.row(1).substr(0, 32), "5.4       BASE MAP SPECIFICATION") << h.screenText();
  h.line("");
  h.keys("nnnn");
  ASSERT_TRUE(h.machine().graphics.shown()) << h.screenText();
  EXPECT_EQ(colourAt(h, 3, 5.75f), 2);  // the diagonal from (1, 7) to (9, 2)
  EXPECT_EQ(colourAt(h, 3, 1), 0);      // no road
  h.keys("{RET}n");
  EXPECT_EQ(h.graphicsRow(5), "         Paths") << h.screenText();
  EXPECT_EQ(h.graphicsRow(7), "");
}

}  // namespace
}  // namespace kora::test
