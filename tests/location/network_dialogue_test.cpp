// The network analysis, driven like a user.
#include <gtest/gtest.h>

#include <string>

#include "tests/location/location_test_support.h"
#include "tests/location/network_fixtures.h"

namespace kora::test {
namespace {

// From the menu through the network and linkage "1" and the weights
// question to the count question.
void toLocationCount(Harness& h, bool weights) {
  h.keys("2");
  // A failed ASSERT in a helper returns from the helper alone and the calling test runs on, so the
  // screen text printed here shows where the dialogue really stood.
  ASSERT_EQ(h.row(1).substr(0, 39), "4.2       OPTIMUM LOCATION IN A NETWORK")
      << h.screenText();
  h.keys("1");
  h.keys("1");
  ASSERT_EQ(h.row(25), "Do you want to use a nodes weights file -- Y/N?")
      << h.screenText();
  h.keys(weights ? "y" : "n");
  ASSERT_EQ(h.row(25), "How many locations do you want to choose (1-9):")
      << h.screenText();
}

// Follows one run from the menu and back on nodes 5 apart in a line. The middle node wins with 5 +
// 0 + 5 = 10 against 0 + 5 + 10 = 15 for either end, and the mean is 10 / 3 = 3.33.
TEST(NetworkAnalysis, PathOfThreeNodesFromFirstScreenToScreenB) {
  Harness h;
  writeNetwork(h, lineNetwork(3, 5));
  openLocationMenu(h);
  h.keys("2");
  EXPECT_EQ(h.row(5),
            "KORA finds the optimum node or nodes in a network relative to the");
  EXPECT_EQ(h.row(9), "or inclusion of specific nodes as optimum locations.");
  EXPECT_EQ(h.row(11), "Here are the available network files:");
  EXPECT_EQ(h.row(14), "DEMO    .NW1");
  EXPECT_EQ(
      h.row(25),
      "Press the last character of the filename extension you want.  (ESC to go back)");
  h.keys("1");
  EXPECT_EQ(h.row(11), "Here are the link files for the network you have chosen:");
  EXPECT_EQ(h.row(13), "DEMO    .L11");
  h.keys("1");
  EXPECT_EQ(h.row(11),
            "If you have already created a corresponding nodes weights file (see");
  EXPECT_EQ(h.row(12), "Menu Option 1.5), you can use it to weight the nodes.");
  EXPECT_EQ(h.row(13), "");
  h.keys("n");
  // The count is taken first because the difference is what matters: 0 lies below the range 1-9
  // and x is no digit, so each key sounds once.
  const int beeps = h.beeps();
  h.keys("0x");  // asked again
  EXPECT_EQ(h.beeps(), beeps + 2);
  h.keys("1");
  EXPECT_EQ(h.row(25), "Do you want to force exclusion/inclusion of any nodes -- Y/N?");
  h.keys("n");
  EXPECT_EQ(h.row(5), "Here are the optimum location(s) identified:");
  EXPECT_EQ(h.row(7), "     Site    Optimum Node           Constraints:");
  EXPECT_EQ(h.row(8),
            "     --------------------" + std::string(14, ' ') + "No of optima:  1");
  EXPECT_EQ(h.row(9), "       1            2" + std::string(18, ' ') +
                          "Must exclude:  " + "none excluded.");
  EXPECT_EQ(h.row(10), "     --------------------");  // no include line for one site
  EXPECT_EQ(h.row(11), "");
  EXPECT_EQ(h.row(12), "Aggregate distance of nodes from nearest optimum node =   10.00");
  EXPECT_EQ(h.row(13), "Mean distance of nodes from their nearest optimum node =   3.33");
  EXPECT_EQ(h.row(25), "Do you want to print the screen -- Y/N?");
  h.keys("n");
  EXPECT_EQ(h.row(4), "Here is a list of nodes and their nearest optimum nodes:");
  EXPECT_EQ(h.row(6),
            "Node   Opt Loc  Distance  Node   Opt Loc  Distance  Node   Opt Loc  "
            "Distance");
  EXPECT_EQ(h.row(7), std::string(24, '-') + "  " + std::string(24, '-') + "  " +
                          std::string(24, '-'));
  EXPECT_EQ(h.row(8), "   1      2        5.00");
  EXPECT_EQ(h.row(9), "   2      2        0.00");
  EXPECT_EQ(h.row(10), "   3      2        5.00");
  h.keys("n");
  EXPECT_EQ(h.row(1).substr(0, 3), "4.0");
}

TEST(NetworkAnalysis, WithoutWeightsTheDistancesAreWholeNumbers) {
  Harness h;
  writeNetwork(h, lineNetwork(3, 2.6f));
  openLocationMenu(h);
  toLocationCount(h, false);
  h.keys("1n");
  EXPECT_EQ(h.row(12), "Aggregate distance of nodes from nearest optimum node =    6.00");
  h.keys("n");
  EXPECT_EQ(h.row(8), "   1      2        3.00");
}

TEST(NetworkAnalysis, WeightsFileGivesTheSecondNumberOfEachLine) {
  Harness h;
  writeNetwork(h, lineNetwork(3, 5));
  h.writeFile("DEMO.WN1", nodesWeightsFileText({3, 1, 1}));
  openLocationMenu(h);
  toLocationCount(h, true);
  h.keys("1n");
  // W = 3, 1, 1: node 1 costs 0 + 5 + 10 = 15, node 2 costs 15 + 5 = 20.
  EXPECT_EQ(h.row(9).substr(0, 21), "       1            1");
  EXPECT_EQ(h.row(12), "Aggregate distance of nodes from nearest optimum node =   15.00");
  // The divisor is the total weight 3 + 1 + 1 = 5, not the number of nodes: 15 / 5 = 3.00.
  EXPECT_EQ(h.row(13), "Mean distance of nodes from their nearest optimum node =   3.00");
  h.keys("n");
  EXPECT_EQ(h.row(9), "   2      1        5.00");  // WD / W
}

TEST(NetworkAnalysis, AWeightedDistanceIsTheSinglePrecisionProduct) {
  // Node 1 of weight 50 lies 0.05 from node 2, the only site left: 50 x
  // 0.05 is 2.5 in single precision and rounds to 2 (its double product
  // lies just above 2.5 and would round to 3).
  Harness h;
  writeNetwork(h, lineNetwork(2, 0.05f));
  h.writeFile("DEMO.WN1", nodesWeightsFileText({50, 1}));
  openLocationMenu(h);
  toLocationCount(h, true);
  h.keys("1y");
  h.line("1");
  // With one site just the exclusions are asked for, so the 0 that ends them leads straight to the
  // result.
  h.line("0");
  ASSERT_EQ(h.row(9).substr(0, 21), "       1            2") << h.screenText();
  EXPECT_EQ(h.row(12), "Aggregate distance of nodes from nearest optimum node =    2.00");
  h.keys("n");
  // The list divides the rounded product again, so it shows 0.04 and not the 0.05 of the network.
  EXPECT_EQ(h.row(8), "   1      2        0.04");  // WD / W = 2 / 50
}

// 40000 is above 32767, the largest signed 16-bit number, so a weight held in that width could not
// keep its value.
TEST(NetworkAnalysis, AWeightBeyondSixteenBitsIsTaken) {
  Harness h;
  writeNetwork(h, lineNetwork(3, 5));
  h.writeFile("DEMO.WN1", nodesWeightsFileText({40000, 1, 1}));
  openLocationMenu(h);
  toLocationCount(h, true);
  h.keys("1n");
  // Node 1 carries nearly all the weight: it is the site, 5 + 10 away
  // from the others; TW = 40002.
  ASSERT_EQ(h.row(9).substr(0, 21), "       1            1") << h.screenText();
  EXPECT_EQ(h.row(12), "Aggregate distance of nodes from nearest optimum node =   15.00");
  // 15 / 40002 is about 0.0004, which two decimals show as 0.00.
  EXPECT_EQ(h.row(13), "Mean distance of nodes from their nearest optimum node =   0.00");
}

// No DEMO.WN1 is written here. The keys are typed directly because toLocationCount expects the
// count question, which the missing file keeps from coming up.
TEST(NetworkAnalysis, AMissingWeightsFileIsSaidAndAskedAgain) {
  Harness h;
  writeNetwork(h, lineNetwork(3, 5));
  openLocationMenu(h);
  h.keys("211y");
  EXPECT_EQ(h.row(25), "There is no file A:DEMO.WN1.  Press any key.");
  h.keys(" ");
  EXPECT_EQ(h.row(25), "Do you want to use a nodes weights file -- Y/N?");
}

// Three sites are wanted from three nodes, and excluding node 2 leaves two. The shortage is
// reported after both lists are closed.
TEST(NetworkAnalysis, ExcludingTooManyNodesIsNotEnough) {
  Harness h;
  writeNetwork(h, lineNetwork(3, 5));
  openLocationMenu(h);
  toLocationCount(h, false);
  h.keys("3y");
  EXPECT_EQ(h.row(5),
            "Be careful not to exclude or include more nodes than you should!  If");
  EXPECT_EQ(h.row(8), "gram will just choose the last ones you entered.");
  EXPECT_EQ(h.row(11), "Please specify which nodes are to be EXCLUDED as locations:");
  EXPECT_EQ(h.row(13), "       Exclude node no (0 to exit): ?");
  // Numbers outside 0..Nmax are refused with the tone on the same row.
  for (const char* refused : {"4", "-1", "x"}) {
    // Taking the count anew for each entry ties one tone to each refusal: 4 is beyond the three
    // nodes, -1 is below 0 and x is not a number.
    const int beeps = h.beeps();
    h.line(refused);
    EXPECT_EQ(h.beeps(), beeps + 1) << refused;
    EXPECT_EQ(h.row(13), "       Exclude node no (0 to exit): ?") << refused;
  }
  h.line("2");
  EXPECT_EQ(h.row(13), "       Exclude node no (0 to exit): ?");
  h.line("0");
  EXPECT_EQ(h.row(14), "Please specify which nodes must be INCLUDED as locations:");
  EXPECT_EQ(h.row(16), "       Include node no (0 to exit): ?");
  h.line("");  // RETURN alone ends the list as 0 does
  EXPECT_EQ(h.row(25), "Oops!  Not enough nodes available.  Press any key to continue.");
  h.keys(" ");
  EXPECT_EQ(h.row(1).substr(0, 3), "4.0");
}

TEST(NetworkAnalysis, AForcedNodeIsASiteAndTheConstraintsAreListed) {
  Harness h;
  NetworkFiles f = lineNetwork(6, 1);
  writeNetwork(h, f);
  openLocationMenu(h);
  toLocationCount(h, false);
  h.keys("2y");
  h.line("1");
  h.line("3");
  h.line("0");
  h.line("6");
  h.line("0");
  EXPECT_EQ(h.row(9),
            "       1            6" + std::string(18, ' ') + "Must exclude:  1  3");
  // Forced node 6 starts with node 2, the first candidate the exclusions
  // leave; no other node does better beside it: 1 + 0 + 1 + 2 + 1 + 0.
  EXPECT_EQ(h.row(10),
            "       2            2" + std::string(18, ' ') + "Must include:  6");
  // Beside node 6, node 4 would give 3 + 2 + 1 + 0 + 1 + 0 = 7 and node 5 would give 10, so node 2
  // stays with 5.
  EXPECT_EQ(h.row(13), "Aggregate distance of nodes from nearest optimum node =    5.00");
}

TEST(NetworkAnalysis, OneWayLinkShowsTheWarningAndNoAccess) {
  Harness h;
  NetworkFiles f;
  f.nodes = 3;
  addLink(f, 1, 2, 3);
  addLink(f, 2, 3, 4, false);
  // Row by row, the distances from nodes 1, 2 and 3. Node 3 would have to go against the link to
  // reach node 2, and its entry for node 1 is that same 1000000 plus the 3 between 2 and 1.
  f.matrix = {0, 3, 7, 3, 0, 4, 1000003, 1000000, 0};
  writeNetwork(h, f);
  openLocationMenu(h);
  toLocationCount(h, false);
  h.keys("1y");
  h.line("3");
  h.line("0");
  // The warning takes rows 12 and 13, where a single site otherwise has its two totals.
  EXPECT_EQ(h.row(12),
            "WARNING -- due to directional constraints, not all nodes are acces-");
  EXPECT_EQ(h.row(13),
            "sible from all others; so the above results may not be meaningful!");
  EXPECT_EQ(h.row(14), "");
  // Node 3 may not be a site, and it reaches the others only against the
  // one-way link: both sites leave it without access at the same sum, so
  // the starting site stays.
  EXPECT_EQ(h.row(9),
            "       1            1" + std::string(18, ' ') + "Must exclude:  3");
  h.keys("n");
  EXPECT_EQ(h.row(9), "   2      1        3.00");
  EXPECT_EQ(h.row(10), "   3      1    No access");
}

TEST(NetworkAnalysis, LargeNetworksFillThreeColumnsThenPage) {
  Harness h;
  writeNetwork(h, lineNetwork(50, 1));
  openLocationMenu(h);
  toLocationCount(h, false);
  h.keys("1n");
  // Nodes 25 and 26 tie at 300 + 325 = 625; the lower one is expected.
  EXPECT_EQ(h.row(9).substr(0, 21), "       1           25");
  h.keys("n");
  // A page holds three columns of 16, so nodes 1, 17 and 33 head them at columns 1, 27 and 53, and
  // node 48 closes the page at row 23.
  EXPECT_EQ(cells(h, 8, 53, 15), "  33     25    ");
  EXPECT_EQ(cells(h, 8, 27, 4), "  17");
  EXPECT_EQ(cells(h, 23, 53, 4), "  48");
  EXPECT_EQ(h.row(25), "Do you want to print the screen -- Y/N?");
  h.keys("n");
  EXPECT_EQ(h.row(8), "  49     25       24.00");
  EXPECT_EQ(h.row(9), "  50     25       25.00");
  // Node 3 stood here on the first page, so an empty row shows that the old page was wiped.
  EXPECT_EQ(h.row(10), "");
  h.keys("n");
  EXPECT_EQ(h.row(1).substr(0, 3), "4.0");
}

// The wider columns come two to a page, 16 rows each, so a page lists 32 nodes. Node 75 ties with
// node 76, as 25 does with 26 in the line of 50.
TEST(NetworkAnalysis, AHundredAndFiftyNodesWidenScreenBToTwoColumns) {
  Harness h;
  writeNetwork(h, lineNetwork(150, 1));
  openLocationMenu(h);
  toLocationCount(h, false);
  h.keys("1n");
  ASSERT_EQ(h.row(9).substr(0, 21), "       1           75") << h.screenText();
  h.keys("n");
  EXPECT_EQ(h.row(6), " Node    Opt Loc  Distance   Node    Opt Loc  Distance");
  EXPECT_EQ(h.row(7), std::string(26, '-') + "  " + std::string(26, '-'));
  EXPECT_EQ(h.row(8), "    1      75       74.00      17      75       58.00");
  EXPECT_EQ(h.row(23), "   16      75       59.00      32      75       43.00");
  // Four pages are passed, 4 x 32 = 128 nodes, so the fifth starts at 129. Its second column holds
  // the six nodes 145 to 150 and ends at row 13, which leaves node 135 alone on row 14.
  h.keys("nnnn");  // pages of 32
  EXPECT_EQ(h.row(8), "  129      75       54.00     145      75       70.00");
  EXPECT_EQ(h.row(13), "  134      75       59.00     150      75       75.00");
  EXPECT_EQ(h.row(14), "  135      75       60.00");
}

TEST(NetworkAnalysis, SiteNodesOfFourDigitsEndUnderTheHeadingWithTheShortOnes) {
  // A star of 1000 nodes round node 1000; node 7 is forced beside it.
  NetworkFiles f;
  f.nodes = 1000;
  for (int i = 1; i < f.nodes; ++i) {
    addLink(f, i, f.nodes, 1);
  }
  // Each outer node is 1 from node 1000 and 2 from another outer node, by way of node 1000. The
  // matrix is filled row by row to agree with the links added above.
  for (int i = 1; i <= f.nodes; ++i) {
    for (int j = 1; j <= f.nodes; ++j) {
      f.matrix.push_back(i == j ? 0.0f : i == f.nodes || j == f.nodes ? 1.0f : 2.0f);
    }
  }
  Harness h;
  writeNetwork(h, f);
  openLocationMenu(h);
  toLocationCount(h, false);
  h.keys("2y");
  h.line("0");
  h.line("7");
  h.line("0");
  EXPECT_EQ(h.row(7), "     Site    Optimum Node           Constraints:");
  EXPECT_EQ(h.row(9), "       1            7" + std::string(18, ' ') +
                          "Must exclude:  none excluded.")
      << h.screenText();
  // Node 1000 fills three more positions to the left, so its last digit stays in column 21 under
  // the 7.
  EXPECT_EQ(h.row(10),
            "       2         1000" + std::string(18, ' ') + "Must include:  7");
  EXPECT_EQ(h.row(11), "     --------------------");
  // Nodes 7 and 1000 are sites at distance 0, and the other 998 are each 1 from node 1000.
  EXPECT_EQ(h.row(13), "Aggregate distance of nodes from nearest optimum node =  998.00");
}

TEST(NetworkAnalysis, AnAggregateOfFourDigitsWidensBothTotalsAlike) {
  // Nodes 500 apart: 500 + 0 + 500 from the middle node, a mean of 333.33.
  Harness h;
  writeNetwork(h, lineNetwork(3, 500));
  openLocationMenu(h);
  toLocationCount(h, false);
  h.keys("1n");
  // A fourth digit before the point widens the figure by one position. The mean below widens with
  // it, though 333.33 would fit without, so the decimal points stay in line.
  EXPECT_EQ(h.row(12), "Aggregate distance of nodes from nearest optimum node =  1000.00")
      << h.screenText();
  EXPECT_EQ(h.row(13),
            "Mean distance of nodes from their nearest optimum node =  333.33");
}

}  // namespace
}  // namespace kora::test
