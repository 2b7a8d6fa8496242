// The route search and the shortest path report.
#include "location/shortest_path.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "tests/location/location_test_support.h"
#include "tests/location/network_fixtures.h"
#include "tests/location/pmed_instances.h"
#include "tests/location/shortest_path_reference.h"

namespace kora::test {
namespace {

// The node count and the records are given separately, so a case can hold a record naming a node
// beyond highestNode, such as {2, 7, 1} in a file of two nodes. The records keep the order given,
// because a later record of a pair replaces an earlier one.
DistanceFile distancesOf(int nodes, std::initializer_list<DistanceRecord> records) {
  DistanceFile d;
  d.highestNode = static_cast<std::int16_t>(nodes);
  d.records = records;
  return d;
}

// Copies the route texts into plain strings, node i + 1 at index i, so that one comparison with a
// vector of strings checks their count, order and wording together.
std::vector<std::string> texts(const Routes& r) {
  std::vector<std::string> out;
  for (std::size_t i = 0; i < r.path.size(); ++i) {
    out.push_back(r.path[i]);
  }
  return out;
}

// The queue-based search against the node-by-node one on the dense table,
// from every source: the bits of every distance and every route text.
void expectSameAsNodeByNode(const DistanceFile& file, int nodes, const std::string& name) {
  // Both tables come from the same records and the same node count, which may differ from
  // file.highestNode. A failed ASSERT below leaves this helper but not the calling test, which
  // goes on to its next network.
  const DirectDistanceTable direct = directDistanceTable(file, nodes);
  const DenseDirectDistances dense = denseDirectDistances(file, nodes);
  for (int source = 1; source <= nodes; ++source) {
    const Routes r = routesFrom(direct, source);
    const DenseRoutes want = denseRoutesFrom(dense, source);
    // The sizes must agree before the loop, which indexes r.distance by the length of
    // want.distance.
    ASSERT_EQ(r.distance.size(), want.distance.size()) << name;
    for (std::size_t i = 0; i < want.distance.size(); ++i) {
      // Comparing bits is stricter than comparing floats: 0 and -0 are equal as floats but not as
      // bits, and a sum that rounded differently in its last place also shows.
      ASSERT_EQ(std::bit_cast<std::uint32_t>(r.distance[i]),
                std::bit_cast<std::uint32_t>(want.distance[i]))
          << name << ", source " << source << ", node " << i + 1 << ": " << r.distance[i]
          << " against " << want.distance[i];
    }
    ASSERT_EQ(texts(r), want.path) << name << ", source " << source;
  }
}

TEST(RouteSearch, RouteTextsAndDistances) {
  const struct {
    const char* name;
    DistanceFile file;
    int source;
    // Left empty, this marks a case whose result is too long to write out; the loop below then
    // checks two chosen entries instead of the whole vectors.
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
      {"a route whose sum passes OneWayPenalty is no route",
       distancesOf(3, {{1, 2, 600000}, {2, 3, 600000}}),
       1,
       {0, 600000, 1000000},
       {" 1", " 1 > 2", ""}},
      {"of two routes of one length the one through the lower node is shown",
       distancesOf(4, {{1, 3, 1}, {1, 2, 1}, {3, 4, 1}, {2, 4, 1}}),
       1,
       {0, 1, 1, 2},
       {" 1", " 1 > 2", " 1 > 3", " 1 > 2 > 4"}},
      {"a record naming a node beyond the table is left out",
       distancesOf(2, {{1, 2, 2}, {2, 1, 2}, {2, 7, 1}}),
       2,
       {2, 0},
       {" 2 > 1", " 2"}},
      {"node numbers of two digits",
       [] {
         DistanceFile d = distancesOf(12, {});
         // The links run upwards only, 1 to 2 up to 11 to 12. From source 10 the nodes 11 and 12
         // can be reached, while nodes 1 to 9 cannot.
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
    // The table is sized by highestNode, so in the two-node case the record {2, 7, 1} falls
    // outside it. In the case of two equal routes, nodes 2 and 3 both stand at 1 and both offer
    // node 4 the length 2; the route through node 2 is expected because it comes first and an
    // equal sum does not replace it.
    const Routes r = routesFrom(directDistanceTable(c.file, c.file.highestNode), c.source);
    if (c.distance.empty()) {
      // Index 11 is node 12 and index 0 is node 1, which no link leads back to.
      EXPECT_EQ(r.path[11], " 10 > 11 > 12") << c.name;
      EXPECT_EQ(r.distance[0], 1000000) << c.name;
      continue;
    }
    EXPECT_EQ(r.distance, c.distance) << c.name;
    EXPECT_EQ(texts(r), c.path) << c.name;
  }
}

// Small networks with many ties: whole lengths from 0 to 3, lengths that
// 32-bit sums round, -0, long links whose sums reach OneWayPenalty, one-way
// links (the reverse record holds OneWayPenalty), several records for one
// pair, records from a node to itself, and a matrix count one above or
// below the distance file's. A pair without a record is OneWayPenalty in
// the dense table and absent from the lists: the same routes show that
// T(u) + OneWayPenalty never wins.
TEST(RouteSearch, SameAsTheNodeByNodeSearchOnGeneratedNetworks) {
  // A fixed seed, with remainders instead of library distributions, gives the same networks on
  // each run, so the trial number in a failure message is enough to find the network again.
  std::mt19937 rng(25);
  // The first four entries must stay 0, 1, 2 and 3: three trials in four draw from that prefix
  // alone. Among the rest, 999999 + 1 lands exactly on OneWayPenalty and 600000 + 600000 goes past
  // it.
  const float lengths[] = {0, 1, 2, 3, 0.1f, 0.2f, 0.3f, 0.7f, -0.0f, 600000, 999999,
                           OneWayPenalty, 2 * OneWayPenalty};
  for (int trial = 0; trial < 2000; ++trial) {
    const int nmax = 1 + static_cast<int>(rng() % 12);
    // Between 0 and 3 * nmax links, each adding two records; with few links some nodes stay cut
    // off.
    const int links = static_cast<int>(rng() % static_cast<unsigned>(3 * nmax + 1));
    // Most networks use the lengths up to 3; some use all.
    const std::size_t kinds = trial % 4 == 0 ? std::size(lengths) : 4;
    DistanceFile file;
    file.highestNode = static_cast<std::int16_t>(nmax);
    const auto node = [&] { return static_cast<std::int16_t>(1 + rng() % static_cast<unsigned>(nmax)); };
    for (int k = 0; k < links; ++k) {
      const std::int16_t a = node();
      // One draw in eight forces a record from a node to itself; node() can also return a by
      // chance.
      const std::int16_t b = rng() % 8 == 0 ? a : node();
      const float d = lengths[rng() % kinds];
      file.records.push_back({a, b, d});
      // The reverse record follows the forward one. When a pair is drawn again, the new records
      // replace both directions, so a OneWayPenalty here can also close a way that an earlier link
      // had opened.
      file.records.push_back({b, a, rng() % 10 == 0 ? OneWayPenalty : d});
    }
    int nodes = nmax;
    if (trial % 7 == 0) {
      // Even multiples of 7 add a node that no record names; odd ones drop the highest node, and
      // the records naming it must then be left out. With nmax 1 the count becomes 0 and no source
      // is searched.
      nodes = nmax + (trial % 2 == 0 ? 1 : -1);
    }
    expectSameAsNodeByNode(file, nodes, "network " + std::to_string(trial));
  }
}

// The OR-Library graphs (whole lengths, many routes of one length) and the
// DEMOSET road network.
TEST(RouteSearch, SameAsTheNodeByNodeSearchOnReferenceNetworks) {
  for (const char* name : {"pmed1", "pmed6"}) {
    std::ifstream in(referenceDir() + "/pmed/" + name + ".txt");
    int n = 0, edges = 0, p = 0;
    in >> n >> edges >> p;
    // If the file cannot be read, n stays 0 and the comparison would pass without searching from a
    // single source.
    ASSERT_GT(n, 0) << name;
    DistanceFile file;
    file.highestNode = static_cast<std::int16_t>(n);
    for (int e = 0; e < edges; ++e) {
      int i = 0, j = 0;
      float cost = 0;
      in >> i >> j >> cost;
      // An edge line stands for both directions, so it becomes two records. A later line for the
      // same pair then replaces both, as it does in loadPmed.
      file.records.push_back({static_cast<std::int16_t>(i), static_cast<std::int16_t>(j), cost});
      file.records.push_back({static_cast<std::int16_t>(j), static_cast<std::int16_t>(i), cost});
    }
    expectSameAsNodeByNode(file, n, name);
  }
  const DistanceFile demoset = parseDistanceFile(demosetFile("DEMOSET.D11"), 1);
  // Guards against a comparison that passes because the parsed file is empty.
  ASSERT_GT(demoset.highestNode, 2);
  expectSameAsNodeByNode(demoset, demoset.highestNode, "DEMOSET");
}

// Negative lengths (a hand-edited file): every node is settled once, so
// the search ends even round a cycle of negative length, and each node's
// distance is the 32-bit sum along the route shown.
TEST(RouteSearch, NegativeLengthsEndWithRoutesThatAddUp) {
  // 2 and 3 form a cycle of length -10: node 2 keeps the route it was
  // settled by.
  const Routes cycle = routesFrom(
      directDistanceTable(distancesOf(3, {{1, 2, 1}, {2, 3, -5}, {3, 2, -5}}), 3), 1);
  // Node 2 is settled at 1 and gives node 3 the distance 1 - 5 = -4. The way back offers node 2
  // the sum -9, which must not reopen it. denseRoutesFrom does reopen a settled node on a smaller
  // sum, so this test does not compare against it.
  EXPECT_EQ(cycle.distance, (std::vector<float>{0, 1, -4}));
  EXPECT_EQ(texts(cycle), (std::vector<std::string>{" 1", " 1 > 2", " 1 > 2 > 3"}));
  // A one-way link is not travelled backwards even from a node below 0.
  const Routes oneWay = routesFrom(
      directDistanceTable(distancesOf(3, {{1, 2, -3}, {2, 3, OneWayPenalty}}), 3), 1);
  // Node 2 stands at -3, and -3 + 1000000 = 999997 is below OneWayPenalty. Taken as an ordinary
  // length, the closed link would pass for a route.
  EXPECT_EQ(texts(oneWay)[2], "");

  std::mt19937 rng(7);
  for (int trial = 0; trial < 500; ++trial) {
    const int n = 2 + static_cast<int>(rng() % 10);
    DistanceFile file;
    file.highestNode = static_cast<std::int16_t>(n);
    for (int k = 0; k < 3 * n; ++k) {
      // Each record is one direction only, and a node may be drawn twice. The lengths run from -5
      // to 3; the remainder is cast to int before 5 is taken off, since 0 - 5 in unsigned
      // arithmetic would wrap to a huge number.
      file.records.push_back({static_cast<std::int16_t>(1 + rng() % static_cast<unsigned>(n)),
                              static_cast<std::int16_t>(1 + rng() % static_cast<unsigned>(n)),
                              static_cast<float>(static_cast<int>(rng() % 9) - 5)});
    }
    const DirectDistanceTable direct = directDistanceTable(file, n);
    // Serves only to look up the length of a single step by its two nodes.
    const DenseDirectDistances dense = denseDirectDistances(file, n);
    const int source = 1 + static_cast<int>(rng() % static_cast<unsigned>(n));
    const Routes r = routesFrom(direct, source);
    for (int t = 1; t <= n; ++t) {
      const std::string text = r.path[static_cast<std::size_t>(t - 1)];
      if (text.empty()) {
        EXPECT_EQ(r.distance[static_cast<std::size_t>(t - 1)], OneWayPenalty);
        continue;
      }
      // The route's nodes, the first the source, each step a link.
      std::vector<int> route;
      // Cuts the text at each " >". In " 1 > 2 > 3" the first cut is at 2, giving " 1", and the
      // search resumes at 4 with " 2 > 3"; stoi skips the leading blank. At the last node next is
      // npos, and substr stops at the end of the text.
      for (std::size_t at = 0; at < text.size();) {
        const std::size_t next = text.find(" >", at);
        route.push_back(std::stoi(text.substr(at, next - at)));
        at = next == std::string::npos ? text.size() : next + 2;
      }
      ASSERT_EQ(route.front(), source) << text;
      ASSERT_EQ(route.back(), t) << text;
      // A route longer than n nodes would have to visit some node twice, as one going round a
      // negative cycle does.
      ASSERT_LE(route.size(), static_cast<std::size_t>(n)) << text;
      float sum = 0;
      for (std::size_t k = 1; k < route.size(); ++k) {
        const float d = dense.at(route[k - 1], route[k]);
        // A pair without a record reads as OneWayPenalty in the dense table, so this also catches
        // a step between nodes that have no link.
        ASSERT_LT(d, OneWayPenalty) << text;
        // Adds from the source onwards in 32-bit floats, the order in which a search extends its
        // routes, so the exact comparison below is fair.
        sum = d + sum;
      }
      EXPECT_EQ(sum, r.distance[static_cast<std::size_t>(t - 1)]) << text;
    }
  }
}

// Three nodes 1-2-3 with links of grid length 3 and 4 on a map of scale 2:
// the files hold 6 and 8 map units.
NetworkFiles threeNodes(bool oneWay) {
  // The matrix is written row by row, the from node choosing the row: 14 is 6 + 8 for the way from
  // 1 to 3.
  NetworkFiles f;
  f.nodes = 3;
  f.scale = {2, "km"};
  addLink(f, 1, 2, 6);
  addLink(f, 2, 3, 8, !oneWay);
  f.matrix = {0, 6, 14, 6, 0, 8, 14, 8, 0};
  if (oneWay) {
    // Row 3 has no way out. Its entry to node 1 is the penalty plus the 6 of link 2-1, so an entry
    // without a path can lie above 1000000 as well as on it.
    f.matrix = {0, 6, 14, 6, 0, 8, 1000006, 1000000, 0};
  }
  return f;
}

// Needs the location menu open and a network of three nodes, since it checks that count on the
// screen. The keys choose option 3, then the first network file and its first link file.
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
    // The count is taken afresh for each entry, so each refusal must add exactly one beep and
    // leave the question standing.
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
  // The route is 6 + 8 = 14 map units, and at scale 2 that is 7 grid units.
  EXPECT_EQ(h.row(11), "Total distance in grid units =     7.00");
  EXPECT_EQ(h.row(13), "Total distance in km =    14.00");
  h.keys("n");
  h.line("1");  // the source itself
  EXPECT_EQ(h.row(8), "    1");
  EXPECT_EQ(h.row(11), "Total distance in grid units =     0.00");
  h.keys("n");
  h.line("9");  // refused on the bottom line
  EXPECT_EQ(h.row(25), "Enter destination node desired (0 to quit): ?");
  // 0 steps back one level at a time: from the destination to the source question, and from there
  // to the location menu.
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
  // The n moves on from the table and the y answers the question about the actual paths.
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
  // The first n moves on from the table; the second is the answer No.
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
  // The third column begins with node 33, so a column holds 16 nodes and a page 48. Nodes 49 and
  // 50 are left for the next page. On a line with links of length 1 the distance is the difference
  // of the numbers, 50 - 33 = 17.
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
  // Three pages on, the table starts at node 97. Row 15 is its eighth line, which holds 97 + 7 =
  // 104 and, 16 nodes further in the second column, 120, the source itself.
  EXPECT_EQ(h.row(15), " 120      104       16.00    120      120        0.00");
}

}  // namespace
}  // namespace kora::test
