// The interchange search: its choices against a search that recomputes
// every trial total, small networks with known answers, and the OR-Library
// p-median instances against their published optima.
#include "location/network_location.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <random>

#include "frontends/common/thread_workers.h"
#include "tests/location/pmed_instances.h"

namespace kora::test {
namespace {

NetworkProblem networkOf(int n, std::vector<float> dm, int sites) {
  NetworkProblem p;
  p.nodes = n;
  p.dm = std::move(dm);
  p.w.assign(static_cast<std::size_t>(n), 1);
  p.status.assign(static_cast<std::size_t>(n), NodeStatus::Candidate);
  p.sites = sites;
  return p;
}

// The search exactly as described, every trial total computed afresh.
std::vector<int> plainSearch(const NetworkProblem& p) {
  std::vector<int> sites = startingSites(p);
  if (static_cast<int>(sites.size()) < p.sites) {
    return {};
  }
  NetworkTotal best = totalOf(p, sites);
  auto status = [&](int i) { return p.status[static_cast<std::size_t>(i - 1)]; };
  auto isSite = [&](int i) {
    return std::find(sites.begin(), sites.end(), i) != sites.end();
  };
  bool changed = true;
  while (changed) {
    changed = false;
    for (int i = 1; i <= p.nodes; ++i) {
      if (isSite(i) || status(i) == NodeStatus::Excluded) {
        continue;
      }
      int chosen = -1;
      for (std::size_t j = 0; j < sites.size(); ++j) {
        if (status(sites[j]) == NodeStatus::Forced) {
          continue;
        }
        std::vector<int> trial = sites;
        trial[j] = i;
        const NetworkTotal t = totalOf(p, trial);
        if (t < best) {
          best = t;
          chosen = static_cast<int>(j);
        }
      }
      if (chosen >= 0) {
        sites[static_cast<std::size_t>(chosen)] = i;
        changed = true;
      }
    }
  }
  return sites;
}

TEST(NetworkLocation, MakesTheChoicesOfTheSearchThatRecomputesEveryTrial) {
  std::minstd_rand random(11);
  ThreadWorkers workers(3);
  for (int round = 0; round < 300; ++round) {
    // Every third round has weighted distances beyond 32 bits.
    const bool wide = round % 3 == 2;
    const int n = 2 + static_cast<int>(random() % 14);
    NetworkProblem p = networkOf(n, {}, 1 + static_cast<int>(random() % 4));
    const auto size = static_cast<std::size_t>(n);
    p.dm.resize(size * size);
    for (std::size_t i = 0; i < size; ++i) {
      for (std::size_t j = 0; j < size; ++j) {
        // Small integers make ties common; some pairs have no access, and
        // some distances have halves for the weighted rounding.
        const auto r = random() % 40;
        p.dm[i * size + j] = i == j ? 0.0f
                             : r == 0
                                 ? 1000000.0f + static_cast<float>(random() % 5)
                                 : static_cast<float>(r % 9) * (wide ? 100000.0f : 1.0f) +
                                       (r % 3 == 0 ? 0.5f : 0.0f);
      }
    }
    for (std::size_t i = 0; i < size; ++i) {
      // Some nodes without weight.
      p.w[i] = static_cast<std::int32_t>(random() % 5 * (wide ? 8000 : 1));
      const auto st = random() % 8;
      p.status[i] = st == 0   ? NodeStatus::Excluded
                    : st == 1 ? NodeStatus::Forced
                              : NodeStatus::Candidate;
    }
    const NetworkResult r = locateInNetwork(p);
    const std::vector<int> expected = plainSearch(p);
    ASSERT_EQ(r.enoughNodes, !expected.empty()) << "round " << round;
    EXPECT_EQ(r.sites, expected) << "round " << round;
    // Trials side by side on the workers choose the same.
    const NetworkResult onWorkers = locateInNetwork(p, {}, &workers);
    EXPECT_EQ(onWorkers.sites, expected) << "round " << round;
    EXPECT_EQ(onWorkers.best, r.best) << "round " << round;
    if (r.enoughNodes) {
      EXPECT_EQ(r.best, totalOf(p, r.sites)) << "round " << round;
    }
  }
}

TEST(NetworkLocation, PathOfThreeNodesChoosesTheMiddle) {
  // Links 1-2 and 2-3 of length 5.
  const NetworkResult r = locateInNetwork(networkOf(3, {0, 5, 10, 5, 0, 5, 10, 5, 0}, 1));
  ASSERT_TRUE(r.enoughNodes);
  EXPECT_EQ(r.sites, (std::vector<int>{2}));
  EXPECT_EQ(r.best, (NetworkTotal{0, 10}));
  EXPECT_EQ(r.assigned, (std::vector<int>{2, 2, 2}));
  EXPECT_EQ(r.totalWeight, 3);
  EXPECT_FALSE(r.directionalGap);
}

TEST(NetworkLocation, NotEnoughNodesWhenTooManyAreExcluded) {
  NetworkProblem p = networkOf(4, std::vector<float>(16, 1.0f), 3);
  p.status[0] = NodeStatus::Excluded;
  p.status[2] = NodeStatus::Excluded;
  EXPECT_EQ(startingSites(p), (std::vector<int>{2, 4}));
  EXPECT_FALSE(locateInNetwork(p).enoughNodes);
}

TEST(NetworkLocation, AForcedNodeStaysASiteWhateverItCosts) {
  // Six nodes on a line 1 apart; node 5 forced with two sites. Alone the
  // best pair would be 2 and 5 or similar; node 5 must be in any case, and
  // with the nearest pair at the far end it still stays.
  const int n = 6;
  std::vector<float> dm;
  for (int i = 1; i <= n; ++i) {
    for (int j = 1; j <= n; ++j) {
      dm.push_back(static_cast<float>(std::abs(i - j)));
    }
  }
  NetworkProblem p = networkOf(n, dm, 2);
  p.status[4] = NodeStatus::Forced;
  p.w = {9, 9, 9, 1, 0, 1};  // the demand sits at the start of the line
  const NetworkResult r = locateInNetwork(p);
  ASSERT_TRUE(r.enoughNodes);
  EXPECT_EQ(r.sites[0], 5);  // forced nodes come first among the starting sites
  EXPECT_EQ(r.sites[1], 2);
  // Forcing more nodes than sites takes the lowest-numbered ones.
  p.status[0] = p.status[2] = NodeStatus::Forced;
  EXPECT_EQ(startingSites(p), (std::vector<int>{1, 3}));
}

TEST(NetworkLocation, NoAccessIsWorseThanAnyDistanceAndNeverOverflows) {
  EXPECT_EQ(weightedDistance(1000000.0f, 1), NoAccess);
  EXPECT_EQ(weightedDistance(1000003.0f, 32767), NoAccess);
  EXPECT_EQ(weightedDistance(1000000.0f, 0), 0);  // no demand at that node
  // The product is a single-precision real: 32766967233 is held as the
  // nearest float, 32766967808; weights beyond 16 bits take part too.
  EXPECT_EQ(weightedDistance(999999.0f, 32767), 32766967808LL);
  EXPECT_EQ(weightedDistance(999999.0f, 41500), 41499959296LL);
  EXPECT_EQ(weightedDistance(2.5f, 1), 2);  // halves to the even neighbour
  EXPECT_EQ(weightedDistance(3.5f, 1), 4);
  EXPECT_EQ(weightedDistance(2.6f, 3), 8);
  // Node 3 reaches node 1 and 2 only against a one-way link: from site 3
  // both have no access, so the search takes the site that leaves one node
  // cut off, not the one with the smaller sum.
  const NetworkResult r = locateInNetwork(
      networkOf(3, {0, 4, 1000004, 4, 0, 1000000, 1000004, 1000000, 0}, 1));
  EXPECT_TRUE(r.directionalGap);
  EXPECT_EQ(r.sites, (std::vector<int>{1}));
  EXPECT_EQ(r.best, (NetworkTotal{1, 4}));
}

TEST(NetworkLocation, PmedInstancesReachTheirTotalsAndNeverBeatTheOptimum) {
  for (const char* name : {"pmed1", "pmed6", "pmed11", "pmed16", "pmed21"}) {
    const PmedInstance inst = loadPmed(name);
    ASSERT_GT(inst.problem.nodes, 0)
        << name << ": instance not found in " << referenceDir();
    ASSERT_GT(inst.optimum, 0) << name;
    ASSERT_LE(inst.p, 9) << name;
    const NetworkResult r = locateInNetwork(inst.problem);
    ASSERT_TRUE(r.enoughNodes) << name;
    EXPECT_EQ(r.best, totalOf(inst.problem, r.sites)) << name;
    ThreadWorkers workers(4);
    EXPECT_EQ(locateInNetwork(inst.problem, {}, &workers).sites, r.sites) << name;
    EXPECT_EQ(r.best.cutOff, 0) << name;
    EXPECT_GE(r.best.sum, inst.optimum) << name;
    std::printf("%s n=%d p=%d total=%lld optimum=%lld gap=%.2f%%\n", name,
                inst.problem.nodes, inst.p, static_cast<long long>(r.best.sum),
                inst.optimum,
                100.0 * static_cast<double>(r.best.sum - inst.optimum) /
                    static_cast<double>(inst.optimum));
  }
}

}  // namespace
}  // namespace kora::test
