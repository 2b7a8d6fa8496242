// The route search and the shortest path report.
#include "location/shortest_path.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/location/location_test_support.h"
#include "tests/location/network_fixtures.h"

namespace kora::test {
namespace {

DistanceFile distancesOf(int nodes, std::initializer_list<DistanceRecord> records) {
  DistanceFile d;
  d.highestNode = static_cast<std::int16_t>(nodes);
  d.records = records;
  return d;
}

TEST(RouteSearch, RouteTextsAndDistances) {
  const struct {
    const char* name;
    DistanceFile file;
    int source;
    std::vector<float> distance;
    std::vector<std::string> path;
  } cases[] = {
      {"a path 1-2-3 of lengths 3 and 4",
       distancesOf(3, {{1, 2, 3}, {2, 1, 3}, {2, 3, 4}, {3, 2, 4}}),
       1,
       {0, 3, 7},
       {" 1", " 1 > 2", " 1 > 2 > 3"}},
      {"2-3 one-way: node 3 reaches nothing",
       distancesOf(3, {{1, 2, 3}, {2, 1, 3}, {2, 3, 4}, {3, 2, 1000000}}),
       3,
       {1000000, 1000000, 0},
       {"", "", " 3"}},
      {"a link of length 0 is part of the route",
       distancesOf(3, {{1, 2, 0}, {2, 1, 0}, {2, 3, 5}, {3, 2, 5}}),
       1,
       {0, 0, 5},
       {" 1", " 1 > 2", " 1 > 2 > 3"}},
      {"the last record of a pair counts",
       distancesOf(3, {{1, 3, 1},
                       {3, 1, 1},
                       {1, 2, 9},
                       {2, 1, 9},
                       {1, 3, 20},
                       {3, 1, 20},
                       {2, 3, 1},
                       {3, 2, 1}}),
       1,
       {0, 9, 10},
       {" 1", " 1 > 2", " 1 > 2 > 3"}},
      {"a record naming a node beyond the table is left out",
       distancesOf(2, {{1, 2, 2}, {2, 1, 2}, {2, 7, 1}}),
       2,
       {2, 0},
       {" 2 > 1", " 2"}},
      {"node numbers of two digits",
       [] {
         DistanceFile d = distancesOf(12, {});
         for (std::int16_t i = 1; i < 12; ++i) {
           d.records.push_back({i, static_cast<std::int16_t>(i + 1), 1});
         }
         return d;
       }(),
       10,
       {},
       {}},
  };
  for (const auto& c : cases) {
    const Routes r = routesFrom(directDistanceTable(c.file, c.file.highestNode), c.source);
    if (c.distance.empty()) {
      EXPECT_EQ(r.path[11], " 10 > 11 > 12") << c.name;
      EXPECT_EQ(r.distance[0], 1000000) << c.name;
      continue;
    }
    EXPECT_EQ(r.distance, c.distance) << c.name;
    EXPECT_EQ(r.path, c.path) << c.name;
  }
}

// Three nodes 1-2-3 with links of grid length 3 and 4 on a map of scale 2:
// the files hold 6 and 8 map units.
NetworkFiles threeNodes(bool oneWay) {
  NetworkFiles f;
  f.nodes = 3;
  f.scale = {2, "km"};
  addLink(f, 1, 2, 6);
  addLink(f, 2, 3, 8, !oneWay);
  f.matrix = {0, 6, 14, 6, 0, 8, 14, 8, 0};
  if (oneWay) {
    f.matrix = {0, 6, 14, 6, 0, 8, 1000006, 1000000, 0};
  }
  return f;
}

void toSourceQuestion(Harness& h) {
  h.keys("3");
  ASSERT_EQ(h.row(1).substr(0, 41), "4.3       SHORTEST PATH THROUGH A NETWORK")
      << h.screenText();
  h.keys("11");
  ASSERT_EQ(h.row(5), "There are 3 nodes in the network.") << h.screenText();
}

TEST(ShortestPath, TableRoutesAndTotalsInGridAndMapUnits) {
  Harness h;
  writeNetwork(h, threeNodes(false));
  openLocationMenu(h);
  h.keys("3");
  EXPECT_EQ(h.row(5),
            "KORA finds the shortest path from any specified node in a network to");
  EXPECT_EQ(h.row(8), "work was defined.");
  EXPECT_EQ(h.row(10), "Here are the available network files:");
  EXPECT_EQ(h.row(13), "DEMO    .NW1");
  h.keys("1");
  EXPECT_EQ(h.row(10), "Here are the link files for the network you have chosen:");
  EXPECT_EQ(h.row(12), "DEMO    .L11");
  h.keys("1");
  EXPECT_EQ(h.row(5), "There are 3 nodes in the network.");
  EXPECT_EQ(h.row(7), "Enter the number of the source node (0 to quit): ?");
  for (const char* refused : {"4", "-1", "x"}) {
    const int beeps = h.beeps();
    h.line(refused);
    EXPECT_EQ(h.beeps(), beeps + 1) << refused;
    EXPECT_EQ(h.row(7), "Enter the number of the source node (0 to quit): ?") << refused;
  }
  h.line("1");
  EXPECT_EQ(h.row(5),
            "From    To          Grid  From    To          Grid  From    To          "
            "Grid");
  EXPECT_EQ(h.row(6),
            "Node    Node    Distance  Node    Node    Distance  Node    Node    "
            "Distance");
  EXPECT_EQ(h.row(8), "  1       1        0.00");
  EXPECT_EQ(h.row(9), "  1       2        6.00");
  EXPECT_EQ(h.row(10), "  1       3       14.00");
  h.keys("n");
  EXPECT_EQ(h.row(25), "Do you want to see the actual paths taken -- Y/N?");
  h.keys("y");
  EXPECT_EQ(h.row(25), "Enter destination node desired (0 to quit): ?");
  h.line("3");
  EXPECT_EQ(h.row(5), "The shortest path from node  1  to node  3  is as follows:");
  EXPECT_EQ(h.row(8), "    1 > 2 > 3");
  EXPECT_EQ(h.row(11), "Total distance in grid units =     7.00");
  EXPECT_EQ(h.row(13), "Total distance in km =    14.00");
  h.keys("n");
  h.line("1");  // the source itself
  EXPECT_EQ(h.row(8), "    1");
  EXPECT_EQ(h.row(11), "Total distance in grid units =     0.00");
  h.keys("n");
  h.line("9");  // refused on the bottom line
  EXPECT_EQ(h.row(25), "Enter destination node desired (0 to quit): ?");
  h.line("0");
  EXPECT_EQ(h.row(5), "There are 3 nodes in the network.");
  h.line("0");
  EXPECT_EQ(h.row(1).substr(0, 3), "4.0");
}

TEST(ShortestPath, OneWayLinkHasNoPathBack) {
  Harness h;
  writeNetwork(h, threeNodes(true));
  openLocationMenu(h);
  toSourceQuestion(h);
  h.line("3");
  EXPECT_EQ(h.row(8), "  3       1     No Path");
  EXPECT_EQ(h.row(9), "  3       2     No Path");
  EXPECT_EQ(h.row(10), "  3       3        0.00");
  h.keys("ny");
  h.line("1");
  EXPECT_EQ(h.row(5), "There is no path from node  3  to node  1 .");
  EXPECT_EQ(h.row(6), "");
  h.keys("n");
  EXPECT_EQ(h.row(25), "Enter destination node desired (0 to quit): ?");
}

TEST(ShortestPath, NoAtThePathsQuestionAsksForTheSourceAgain) {
  Harness h;
  writeNetwork(h, threeNodes(false));
  openLocationMenu(h);
  toSourceQuestion(h);
  h.line("2");
  h.keys("nn");
  EXPECT_EQ(h.row(5), "There are 3 nodes in the network.");
  EXPECT_EQ(h.row(7), "Enter the number of the source node (0 to quit): ?");
}

TEST(ShortestPath, FiftyNodesArePaged) {
  Harness h;
  writeNetwork(h, lineNetwork(50, 1));
  openLocationMenu(h);
  h.keys("311");
  h.line("50");
  EXPECT_EQ(cells(h, 8, 53, 24), " 50      33       17.00 ");
  h.keys("n");
  EXPECT_EQ(h.row(8), " 50      49        1.00");
  EXPECT_EQ(h.row(9), " 50      50        0.00");
  EXPECT_EQ(h.row(5).substr(0, 26), "From    To          Grid  ");
}

TEST(ShortestPath, AHundredAndTwentyNodesWidenTheTableToTwoColumns) {
  Harness h;
  writeNetwork(h, lineNetwork(120, 1));
  openLocationMenu(h);
  h.keys("311");
  h.line("120");
  EXPECT_EQ(h.row(5), " From     To          Grid   From     To          Grid");
  EXPECT_EQ(h.row(6), " Node     Node    Distance   Node     Node    Distance");
  EXPECT_EQ(h.row(8), " 120        1      119.00    120       17      103.00");
  h.keys("nnn");  // pages of 32
  EXPECT_EQ(h.row(15), " 120      104       16.00    120      120        0.00");
}

}  // namespace
}  // namespace kora::test
