// The network files menu and its three options through the headless
// console: the screens, the files written, and the answers asked again.
#include <gtest/gtest.h>

#include <string>

#include "frontends/common/thread_workers.h"
#include "networks/network_menu.h"
#include "shell/errors.h"
#include "tests/points/points_test_support.h"

namespace kora::test {
namespace {

// The networks menu at main-menu key 2, the map prefix "A:DEMO", and a
// coordinate file whose trailer is scale 2.5 in miles.
void openNetworkMenu(Harness& h, bool geobaseHandler = false) {
  Session& s = h.session();
  s.mainMenuEntries[2] = runNetworkMenu;
  // The three fields must agree, since the prefix is the drive plus the stem. The names the tests
  // expect, such as A:DEMO.NW4, are this prefix with an extension.
  s.state.defaultDrive = "A:";
  s.state.defaultStem = "DEMO";
  s.state.dataFilePrefix = "A:DEMO";
  h.startAtMainMenu();
  h.keys("2");
  // A failed ASSERT returns from this helper only, not from the test that called it, so the test
  // would go on without the menu and without the handler set below.
  ASSERT_EQ(h.row(1).substr(0, 23), "1.5       NETWORK FILES");
  if (geobaseHandler) {
    s.state.errorHandlerInForce = ErrorHandler::GeobaseFileErrors;
  }
}

const std::string Coo = "1,1\r\n1,0,0\r\n2.5,miles\r\n";

// A network file of nodes at the given x on the line y = 0, scale 1.
std::string lineNetwork(std::initializer_list<float> xs) {
  // The count stands twice in the header and nodes are numbered from 1. For {0, 3, 7} the text is
  // "3,3", then "1,0.000000,0", "2,3.000000,0", "3,7.000000,0" and "1,km", so with scale 1 a
  // distance is simply the difference of two x values.
  std::string text = std::to_string(xs.size()) + "," + std::to_string(xs.size()) + "\r\n";
  int i = 1;
  for (float x : xs) {
    text += std::to_string(i++) + "," + std::to_string(x) + ",0\r\n";
  }
  return text + "1,km\r\n";
}

TEST(NetworkMenu, ShowsItsTextAndOptionsAndReturnLeavesIt) {
  Harness h(bareHarness());
  openNetworkMenu(h);
  EXPECT_EQ(h.row(5), "KORA allows you to create several different network files for a");
  EXPECT_EQ(h.row(15), "finding the shortest path (Option 4.3).");
  EXPECT_EQ(h.row(17), "Please select one of the following options:");
  EXPECT_EQ(h.row(19), "          1  Create a Network File");
  EXPECT_EQ(h.row(21), "          2  Create a Linkage File for an Existing Network File");
  EXPECT_EQ(h.row(23), "          3  Create a Nodes Weights File");
  const int beeps = h.beeps();
  // 4 and 0 lie just outside the options 1 to 3. Each costs one beep and the menu stays up.
  h.keys("40");
  EXPECT_EQ(h.beeps(), beeps + 2);
  EXPECT_EQ(h.row(1).substr(0, 3), "1.5");
  h.keys("{RET}");
  EXPECT_EQ(h.row(25), "Choose desired option:");
}

TEST(NetworkCreation, WritesTheHeaderTwiceTheNodesAndTheCoordinateFileTrailer) {
  Harness h(bareHarness());
  h.writeFile("DEMO.COO", Coo);
  // The old file serves twice: it gives the list an entry to show, and it brings up the question
  // whether to replace it.
  h.writeFile("DEMO.NW4", "old");
  openNetworkMenu(h);
  h.keys("1");
  EXPECT_EQ(h.row(1).substr(0, 31), "1.51      NETWORK FILE CREATION");
  EXPECT_EQ(h.row(25), "Do you want to see a list of existing network files -- Y/N?");
  h.keys("y");
  EXPECT_EQ(h.row(5), "Here is a list of existing network files:");
  EXPECT_EQ(h.row(8), "DEMO    .NW4");
  // A key no file name can hold is refused.
  const int beeps = h.beeps();
  h.keys("*");
  EXPECT_GT(h.beeps(), beeps);
  h.keys("4");
  EXPECT_EQ(h.row(25), "A:DEMO.NW4 exists.  Replace it -- Y/N?");
  h.keys("y");
  EXPECT_EQ(h.row(25), "How many nodes do you want in A:DEMO.NW4?");
  h.line("0");  // below 1: asked again
  // An empty answer is asked again like the 0 before it; the 3 that follows is the count the file
  // ends up with.
  h.line("");
  h.line("3");
  EXPECT_EQ(h.row(5), "Creating network file DEMO.NW4:");
  EXPECT_EQ(h.row(7), "For node no 1 , enter the X,Y coordinates:  ?");
  h.line("0,0");
  h.line("3.5 , -1");
  h.line("x");  // not a number: asked again on the same row
  // One number without a comma is taken as X, and Y becomes 0, which the third node record below
  // confirms.
  h.line("7");
  EXPECT_EQ(h.row(9), "For node no 3 , enter the X,Y coordinates:  ? 7");
  EXPECT_EQ(h.row(25), "Are these all okay as entered -- Y/N?");
  // Return counts as yes at this question: the file is written and the menu comes back.
  h.keys("{RET}");
  // Numbers carry a trailing space and, unless negative, a leading one; a minus sign takes the
  // place of the leading space, hence "-1 ". The last record is the scale and unit copied from
  // DEMO.COO.
  EXPECT_EQ(h.fileBytes("DEMO.NW4"), zoned({" 3 ", " 3 "}) + zoned({" 1 ", " 0 ", " 0 "}) +
                                         zoned({" 2 ", " 3.5 ", "-1 "}) +
                                         zoned({" 3 ", " 7 ", " 0 "}) +
                                         zoned({" 2.5 ", "miles"}));
  EXPECT_EQ(h.row(1).substr(0, 4), "1.5 ");
}

TEST(NetworkCreation, NoAtTheCheckKeepsTheOldFileAndTwentyNodesTakeTwoPages) {
  Harness h(bareHarness());
  h.writeFile("DEMO.COO", Coo);
  h.writeFile("DEMO.NW1", "old");
  openNetworkMenu(h);
  // The keys choose option 1, decline the list, name file 1 and agree to replace it.
  h.keys("1n1y");
  h.line("20");
  for (int i = 1; i <= 16; ++i) {
    h.line(std::to_string(i) + ",1");
  }
  // Node i is asked on row 6 + i, so node 16 is on row 22 and node 17 on row 23. That fills the
  // page, and node 18 starts again on row 7.
  EXPECT_EQ(h.row(22), "For node no 16 , enter the X,Y coordinates:  ? 16,1");
  EXPECT_EQ(h.row(23), "For node no 17 , enter the X,Y coordinates:  ?");
  h.line("17,1");
  // Node 18 is asked on a cleared entry area.
  EXPECT_EQ(h.row(7), "For node no 18 , enter the X,Y coordinates:  ?");
  EXPECT_EQ(h.row(23), "");
  h.line("18,1");
  EXPECT_EQ(h.row(7), "For node no 18 , enter the X,Y coordinates:  ? 18,1");
  EXPECT_EQ(h.row(8), "For node no 19 , enter the X,Y coordinates:  ?");
  h.line("19,1");
  h.line("20,1");
  h.keys("n");
  // Agreeing to the replacement does not yet touch the file. It is written only after the final
  // check, so a no there still leaves the old bytes.
  EXPECT_EQ(h.fileBytes("DEMO.NW1"), "old");
  EXPECT_EQ(h.row(1).substr(0, 4), "1.5 ");
}

TEST(NetworkCreation, AMissingCoordinateFileWritesNothingAndContinuesAtTheOption) {
  Harness h;  // wired: the continue places are registered
  openNetworkMenu(h, true);
  // DEMO.NW1 does not exist, so no replace question comes up and the next line answers the node
  // count.
  h.keys("1n1");
  h.line("1");
  h.line("1,1");
  h.keys("y");
  EXPECT_EQ(h.row(25), "Specified file(s) not found on drive A:.  Press any key.");
  // The trailer cannot be had without the coordinate file, and no partly written network file may
  // be left behind.
  EXPECT_FALSE(h.fileExists("DEMO.NW1"));
  h.keys(" ");
  EXPECT_EQ(h.row(1).substr(0, 31), "1.51      NETWORK FILE CREATION");
}

// The option 1.52 run from the menu: network c1, linkage c2, the links.
void enterLinkage(Harness& h, const std::string& keys, std::initializer_list<const char*> links) {
  h.keys("2");
  ASSERT_EQ(h.row(1).substr(0, 40), "1.52      LINKAGE/DISTANCE FILE CREATION");
  // After the y to proceed, keys such as "1n1" give the network, decline the list and give the
  // linkage. No replace question is answered here, so the linkage file must not exist yet, and
  // each link must be one the dialogue accepts, or the answers fall out of step.
  h.keys("y" + keys);
  h.line(std::to_string(links.size()));
  for (const char* link : links) {
    h.line(link);
  }
}

TEST(LinkageCreation, ThreeNodesInALineGiveTheDocumentedFiles) {
  Harness h(bareHarness());
  ThreadWorkers workers(2);
  // This build runs with worker threads, and the bytes expected below are fixed, so the result
  // must not depend on how the work is shared out.
  h.machine().workers = &workers;
  h.writeFile("DEMO.NW1", lineNetwork({0, 3, 7}));
  openNetworkMenu(h);
  h.keys("2");
  EXPECT_EQ(h.row(5), "Linkage and distance files in KORA are always related to a specific");
  EXPECT_EQ(h.row(8), "Here is a list of the existing network files.");
  EXPECT_EQ(h.row(11), "DEMO    .NW1");
  EXPECT_EQ(h.row(25), "Do you want to proceed -- Y/N?");
  h.keys("y1");
  EXPECT_EQ(h.row(25), "Do you want a list of existing linkage files for this network?");
  // The file is made while the question is already on the screen, so the list has to be read from
  // the disk when it is asked for. In L17 the 1 is the network and the 7 the linkage.
  h.writeFile("DEMO.L17", "0");
  h.keys("y");
  EXPECT_EQ(h.row(8), "Here is a list of linkage files for A:DEMO.NW1");
  EXPECT_EQ(h.row(12), "DEMO    .L17");
  EXPECT_EQ(h.row(24), "The linkage filename will be A:DEMO.L1?");
  h.keys("A");
  EXPECT_EQ(h.row(25), "How many Links will there be in DEMO.L1A?");
  h.line("-1");  // a negative count is asked again
  h.line("2");
  EXPECT_EQ(h.row(5), "Creating linkage file A:DEMO.L1A");
  EXPECT_EQ(h.row(7), "For link no 1 , enter start node, end node & one/two way: ?");
  h.line("1,4,2");  // node 4 is not in the network: asked again
  EXPECT_EQ(h.row(7), "For link no 1 , enter start node, end node & one/two way: ?");
  // A start node below 1 is refused as well. Neither refused line uses up a link number, as the
  // two records written below are numbered 1 and 2.
  h.line("0,2,2");
  h.line("1,2,2");
  h.line("2,3,2");
  EXPECT_EQ(h.row(1).substr(0, 4), "1.5 ");
  EXPECT_EQ(h.fileBytes("DEMO.L1A"), zoned({" 2 "}) + zoned({" 1 ", " 1 ", " 2 ", " 2 "}) +
                                         zoned({" 2 ", " 2 ", " 3 ", " 2 "}));
  // Each link gives two records, one per direction, so two links make the 4 in the header. The
  // distances are 3 - 0 = 3 and 7 - 3 = 4, times the scale of 1.
  EXPECT_EQ(h.fileBytes("DEMO.D1A"), zoned({" 4 ", " 3 "}) + zoned({" 1 ", " 2 ", " 3 "}) +
                                         zoned({" 2 ", " 1 ", " 3 "}) +
                                         zoned({" 2 ", " 3 ", " 4 "}) +
                                         zoned({" 3 ", " 2 ", " 4 "}) + zoned({" 1 ", "km"}));
  // The count comes first, then the matrix row by row with one value a line. Nodes 1 and 3 share
  // no link, so their 7 is the path through node 2: 3 + 4.
  EXPECT_EQ(h.fileBytes("DEMO.X1A"),
            " 3 \r\n 0 \r\n 3 \r\n 7 \r\n 3 \r\n 0 \r\n 4 \r\n 7 \r\n 4 \r\n 0 \r\n");
  // The scratch file belongs to the current directory, not to the map.
  EXPECT_FALSE(h.fileExists("TEMP.$$$"));
}

TEST(LinkageCreation, OneWayGapsAreWarnedOfAndTheFilesKept) {
  Harness h(bareHarness());
  h.writeFile("DEMO.NW1", lineNetwork({0, 3, 7}));
  openNetworkMenu(h);
  // The last number of a link is 2 for both ways and 0 for one way, from start to end. Node 3 can
  // be reached here but not left.
  enterLinkage(h, "1n1", {"1,2,2", "2,3,0"});
  EXPECT_EQ(h.row(5), "Warning!  The network file you created is physically connected but");
  EXPECT_EQ(h.row(8), "optimum location analysis in Option 4.2.");
  // The closed direction still gets its record, with a distance of 1000000 in place of the real 4.
  EXPECT_NE(h.fileBytes("DEMO.D11").find(zoned({" 3 ", " 2 ", " 1000000 "})), std::string::npos);
  // The penalty adds up along a path like any distance: from 3 to 1 it is 1000000 + 3 = 1000003.
  // Values of this size are what mark a node as unreachable in that direction.
  EXPECT_EQ(h.fileBytes("DEMO.X11"),
            " 3 \r\n 0 \r\n 3 \r\n 7 \r\n 3 \r\n 0 \r\n 4 \r\n 1000003 \r\n 1000000 \r\n 0 \r\n");
  h.keys(" ");
  EXPECT_EQ(h.row(1).substr(0, 4), "1.5 ");
  EXPECT_TRUE(h.fileExists("DEMO.L11"));
}

TEST(LinkageCreation, ANetworkInPiecesIsRefusedAndItsThreeFilesDeleted) {
  const struct {
    const char* what;
    std::initializer_list<const char*> links;
  } cases[] = {
      {"1-2 and 3-4", {"1,2,2", "3,4,2"}},
      {"node 3 named by no link", {"1,2,2", "2,4,2"}},
  };
  for (const auto& c : cases) {
    Harness h(bareHarness());
    h.writeFile("DEMO.NW1", lineNetwork({0, 1, 2, 3}));
    // A matrix from an earlier build must go too; otherwise it would stay behind without the
    // linkage it belongs to.
    h.writeFile("DEMO.X11", "an older matrix");
    openNetworkMenu(h);
    enterLinkage(h, "1n1", c.links);
    EXPECT_EQ(h.row(25), "Your network is not connected!  Press any key to continue.") << c.what;
    for (const char* name : {"DEMO.L11", "DEMO.D11", "DEMO.X11", "TEMP.$$$"}) {
      EXPECT_FALSE(h.fileExists(name)) << c.what << " " << name;
    }
    // The network file is input to the option and outlives a refused linkage.
    EXPECT_TRUE(h.fileExists("DEMO.NW1"));
    h.keys(" ");
    EXPECT_EQ(h.row(1).substr(0, 4), "1.5 ") << c.what;
  }
}

TEST(LinkageCreation, NoLinksAndAScaleOfAThousand) {
  Harness h(bareHarness());
  h.writeFile("DEMO.NW1", "2,2\r\n1,0,0\r\n2,3,4\r\n1000,m\r\n");
  openNetworkMenu(h);
  enterLinkage(h, "1n1", {});
  // With no links the distance header and the matrix count are 0, although the network has two
  // nodes: they follow the links, not the network file. The trailer is still written.
  EXPECT_EQ(h.fileBytes("DEMO.L11"), " 0 \r\n");
  EXPECT_EQ(h.fileBytes("DEMO.D11"), zoned({" 0 ", " 0 "}) + zoned({" 1000 ", "m"}));
  EXPECT_EQ(h.fileBytes("DEMO.X11"), " 0 \r\n");
  EXPECT_EQ(h.row(1).substr(0, 4), "1.5 ");
  enterLinkage(h, "1n2", {"1,2,2"});
  // Nodes 0,0 and 3,4 are 5 apart, and the scale of 1000 makes that 5000. The files hold scaled
  // distances.
  EXPECT_EQ(h.fileBytes("DEMO.D12"), zoned({" 2 ", " 2 "}) + zoned({" 1 ", " 2 ", " 5000 "}) +
                                         zoned({" 2 ", " 1 ", " 5000 "}) +
                                         zoned({" 1000 ", "m"}));
  EXPECT_EQ(h.fileBytes("DEMO.X12"), " 2 \r\n 0 \r\n 5000 \r\n 5000 \r\n 0 \r\n");
}

TEST(LinkageCreation, ANetworkWithoutNodesTakesNoLinks) {
  Harness h(bareHarness());
  h.writeFile("DEMO.NW1", "0,0\r\n1,km\r\n");
  openNetworkMenu(h);
  h.keys("2y1n1");
  const int beeps = h.beeps();
  h.line("1");  // no link could name a node: asked again
  EXPECT_GT(h.beeps(), beeps);
  // Zero is a valid number of links, unlike the number of nodes in option 1.51, where 0 is asked
  // again.
  h.line("0");
  EXPECT_EQ(h.fileBytes("DEMO.L11"), " 0 \r\n");
  EXPECT_EQ(h.fileBytes("DEMO.X11"), " 0 \r\n");
}

TEST(LinkageCreation, NoNetworkFileContinuesAtTheOption) {
  Harness h;
  openNetworkMenu(h, true);
  h.keys("2y");
  EXPECT_EQ(h.row(25), "Specified file(s) not found on drive A:.  Press any key.");
  h.keys(" ");
  EXPECT_EQ(h.row(1).substr(0, 40), "1.52      LINKAGE/DISTANCE FILE CREATION");
  h.keys("n");
  EXPECT_EQ(h.row(1).substr(0, 4), "1.5 ");
}

TEST(NodesWeights, OneLinePerNodeAndNoCountLine) {
  Harness h(bareHarness());
  h.writeFile("DEMO.NW3", lineNetwork({0, 1, 2, 3, 4}));
  openNetworkMenu(h);
  h.keys("3");
  EXPECT_EQ(h.row(1).substr(0, 39), "1.53      CREATING A NODES WEIGHTS FILE");
  EXPECT_EQ(h.row(5), "Nodes weights files are used in KORA Option 4.2 to 'weight' the");
  EXPECT_EQ(h.row(25), "Do you want to proceed with this option -- Y/N?");
  h.keys("y");
  EXPECT_EQ(h.row(8), "Here is a list of existing network files:");
  h.keys("3");
  EXPECT_EQ(h.row(5), "Entering weights for 5 nodes:");
  // An empty answer is stored as weight 0 and a negative weight is accepted as it stands; neither
  // is asked again.
  for (const char* w : {"10", "2.5", "", "-1", "7"}) {
    h.line(w);
  }
  EXPECT_EQ(h.row(11), "For node no 5 , enter the desired weight: ? 7");
  h.keys("y");
  EXPECT_EQ(h.row(24), "The nodes weights filename will be A:DEMO.WN?");
  // The number of the weights file is asked only after the weights are confirmed, separately from
  // the network's number.
  h.keys("3");
  EXPECT_EQ(h.fileBytes("DEMO.WN3"), zoned({" 1 ", " 10 "}) + zoned({" 2 ", " 2.5 "}) +
                                         zoned({" 3 ", " 0 "}) + zoned({" 4 ", "-1 "}) +
                                         zoned({" 5 ", " 7 "}));
  EXPECT_EQ(h.row(1).substr(0, 4), "1.5 ");
}

TEST(NodesWeights, NoAtTheCheckStartsAgainAndTwentyWeightsTakeTwoPages) {
  Harness h(bareHarness());
  std::string net = "20,20\r\n";
  for (int i = 1; i <= 20; ++i) {
    // All nodes share one place, as only their count matters to this option.
    net += std::to_string(i) + ",0,0\r\n";
  }
  h.writeFile("DEMO.NW1", net + "1,km\r\n");
  openNetworkMenu(h);
  h.keys("3y1");
  for (int i = 1; i <= 18; ++i) {
    h.line(std::to_string(i));
  }
  EXPECT_EQ(h.row(7), "For node no 18 , enter the desired weight: ? 18");
  h.line("19");
  h.line("20");
  // No starts the whole option again from its opening text, whereas in option 1.51 it goes back to
  // the menu. The second n declines to proceed and leaves.
  h.keys("n");
  EXPECT_EQ(h.row(5), "Nodes weights files are used in KORA Option 4.2 to 'weight' the");
  h.keys("n");
  EXPECT_EQ(h.row(1).substr(0, 4), "1.5 ");
  EXPECT_FALSE(h.fileExists("DEMO.WN1"));
}

TEST(NetworkWiring, GeobaseKeyFiveOpensTheNetworkMenu) {
  Harness h;
  h.startAtMainMenu();
  h.keys("1");
  ASSERT_EQ(h.row(1).substr(0, 3), "1.0");
  // This is the wired route: key 5 on the geobase menu, then the drive letter and the map name,
  // which openNetworkMenu otherwise sets by hand.
  h.keys("5A");
  h.line("DEMO");
  EXPECT_EQ(h.row(1).substr(0, 23), "1.5       NETWORK FILES");
  h.keys("{RET}");
  EXPECT_EQ(h.row(1).substr(0, 3), "1.0");
}

TEST(NetworkWiring, AnErrorInTheMenuContinuesThereThenAtTheGeobaseMenu) {
  Harness h;
  // This entry raises the error without ever opening the menu, so the 1.5 screen seen after the
  // key press can only come from the error handler continuing there.
  h.session().mainMenuEntries[2] = [](Session& s) {
    s.state.errorHandlerInForce = ErrorHandler::GeobaseFileErrors;
    s.state.defaultDrive = "A:";
    s.state.defaultStem = "DEMO";
    s.state.dataFilePrefix = "A:DEMO";
    s.state.sectionLabel = "1.5";
    raiseError(err::DiskFull, 4600);
  };
  h.startAtMainMenu();
  h.keys("2");
  EXPECT_EQ(h.row(25), "Disk full -- cannot save this file.  Press any key.");
  h.keys(" ");
  EXPECT_EQ(h.row(1).substr(0, 23), "1.5       NETWORK FILES");
  h.keys("{RET}");
  // The run began at main-menu key 2, yet Return leads to the geobase menu: a menu reached through
  // the handler does not go back to where the failed call came from.
  EXPECT_EQ(h.row(1).substr(0, 3), "1.0");
}

}  // namespace
}  // namespace kora::test
