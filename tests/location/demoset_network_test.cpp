// The DEMOSET road network: the best two nodes for its nodes weights, and
// a route through it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "location/network_location.h"
#include "networks/network_files.h"
#include "shell/picture.h"
#include "shell/rounding.h"
#include "tests/location/location_test_support.h"

namespace kora::test {
namespace {

// The five files go in byte for byte under their own names, so the dialogue works on the same data
// that demosetProblem parses directly.
void copyDemosetNetwork(Harness& h) {
  for (const char* name :
       {"DEMOSET.NW1", "DEMOSET.L11", "DEMOSET.D11", "DEMOSET.X11", "DEMOSET.WN1"}) {
    h.writeFile(name, demosetFile(name));
  }
}

// Sets up by hand the problem the dialogue has to reach from the keys 11y and 2n, so that its
// screens can be checked against a direct call of locateInNetwork. The matrix is parsed first
// because the weights parser needs its node count.
NetworkProblem demosetProblem() {
  const DistanceMatrix m = parseDistanceMatrixFile(demosetFile("DEMOSET.X11"), 1);
  NetworkProblem p;
  p.nodes = m.count;
  p.dm = m.values;
  for (float w : parseNodesWeightsFile(demosetFile("DEMOSET.WN1"), m.count, 1)) {
    p.w.push_back(static_cast<std::int32_t>(roundHalfEven(w)));
  }
  p.status.assign(static_cast<std::size_t>(p.nodes), NodeStatus::Candidate);
  p.sites = 2;
  return p;
}

TEST(DemosetNetwork, TheBestTwoNodesForTheNodesWeights) {
  const NetworkProblem p = demosetProblem();
  ASSERT_GE(p.nodes, 3);
  // Every pair of nodes tried: the search may stop above the best pair (it
  // is a heuristic: here the pair it keeps is within 1 % of it), never
  // below.
  NetworkTotal best{1 << 30, 0};
  // Starting b at a + 1 tries each unordered pair once and no node with itself: three nodes give
  // 1-2, 1-3 and 2-3.
  for (int a = 1; a <= p.nodes; ++a) {
    for (int b = a + 1; b <= p.nodes; ++b) {
      best = std::min(best, totalOf(p, {a, b}));
    }
  }
  const NetworkResult r = locateInNetwork(p);
  ASSERT_TRUE(r.enoughNodes);
  EXPECT_GE(r.best, best);
  EXPECT_LE(static_cast<double>(r.best.sum), 1.01 * static_cast<double>(best.sum));
  // Scores the returned sites again, so a total that does not belong to them fails even within the
  // 1 % margin.
  EXPECT_EQ(r.best, totalOf(p, r.sites));
  std::printf("DEMOSET road network: sites %d and %d, total %lld; best pair total %lld\n",
              r.sites[0], r.sites[1], static_cast<long long>(r.best.sum),
              static_cast<long long>(best.sum));
  EXPECT_FALSE(r.directionalGap);

  Harness h;
  copyDemosetNetwork(h);
  openLocationMenu(h, "DEMOSET");
  h.keys("2");
  EXPECT_EQ(h.row(14), "DEMOSET .NW1");
  h.keys("11y");
  h.keys("2n");
  ASSERT_EQ(h.row(5), "Here are the optimum location(s) identified:") << h.screenText();
  for (int j = 0; j < 2; ++j) {
    EXPECT_EQ(h.row(9 + j).substr(0, 21),
              formatPicture("       #          ###",
                            {j + 1, r.sites[static_cast<std::size_t>(j)]}))
        << j;
  }
  // The weighted total is wider than its picture: both totals take two
  // positions more, so that it reads in full above the mean.
  const double sum = static_cast<double>(r.best.sum);
  // Two sites fill rows 9 and 10, so the totals stand one row lower than after a single site.
  EXPECT_EQ(h.row(13), "Aggregate distance of nodes from nearest optimum node =  " +
                           formatPicture("#####.##", {sum}));
  EXPECT_EQ(h.row(14),
            "Mean distance of nodes from their nearest optimum node = " +
                formatPicture("#####.##", {sum / static_cast<double>(r.totalWeight)}));
  h.keys("n");
  // One column of the list holds 16 nodes, rows 8 to 23, so reading from column 1 alone suits a
  // network of at most that many.
  for (int i = 1; i <= p.nodes; ++i) {
    EXPECT_EQ(
        cells(h, 7 + i, 1, 11),
        formatPicture("  ##     ##", {i, r.assigned[static_cast<std::size_t>(i - 1)]}))
        << i;
  }
  h.keys("n");
  EXPECT_EQ(h.row(1).substr(0, 3), "4.0");
}

TEST(DemosetNetwork, ARouteAcrossTheTownMatchesTheMatrix) {
  const DistanceMatrix m = parseDistanceMatrixFile(demosetFile("DEMOSET.X11"), 1);
  Harness h;
  copyDemosetNetwork(h);
  openLocationMenu(h, "DEMOSET");
  h.keys("311");
  h.line("1");
  const int last = m.count;
  // The list runs down 16 rows and then 26 columns to the right: node 20 would stand at row 8 + 19
  // % 16 = 11, column 1 + 26 * 1 = 27.
  EXPECT_EQ(cells(h, 8 + (last - 1) % 16, 1 + 26 * ((last - 1) / 16), 24),
            formatPicture(" ##      ##    #####.## ", {1, last, m.at(1, last)}));
  h.keys("ny");
  h.line(std::to_string(last));
  EXPECT_EQ(h.row(5), "The shortest path from node  1  to node  " + std::to_string(last) +
                          "  is as follows:");
  // Just the two ends of the route are compared, node 1 at the left and the last node at the
  // right; the nodes between are left open.
  const std::string route = h.row(8);
  EXPECT_EQ(route.substr(0, 5), "    1");
  EXPECT_EQ(route.substr(route.size() - std::to_string(last).size()),
            std::to_string(last));
  EXPECT_EQ(h.row(13),
            "Total distance in km = " + formatPicture("#####.##", {m.at(1, last)}));
}

}  // namespace
}  // namespace kora::test
