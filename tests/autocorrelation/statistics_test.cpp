// The spatial statistics against a dense computation from the textbook
// definitions, against the exact moments over every permutation of a small
// map, and the permutation p-values across thread counts.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numeric>

#include "autocorrelation/spatial_statistics.h"
#include "frontends/common/thread_workers.h"
#include "tests/autocorrelation/dense_reference.h"
#include "tests/autocorrelation/generated_maps.h"

namespace kora::test {
namespace {

// Each call starts its own stream, so the same n and s give the same values.
std::vector<double> randomValues(std::size_t n, std::uint64_t s) {
  TestStream stream(s);
  std::vector<double> v(n);
  // Skewed values with a trend across the map, so that b2 and I matter.
  for (std::size_t i = 0; i < n; ++i) {
    // The exponential lies between 1 and about 7.39, and the trend adds 0.01 per region, so the
    // last of 400 regions gets 3.99 on top.
    v[i] = std::exp(2 * stream.next()) + 0.01 * static_cast<double>(i);
  }
  return v;
}

// The tolerance is relative above 1 and absolute below it: a wanted 250 may be off by 2.5e-8, a
// wanted 0.02 by 1e-10. Without the floor of 1, a wanted value near zero would leave no room for
// rounding.
void expectClose(double got, double want, const char* what) {
  EXPECT_NEAR(got, want, 1e-10 * std::max(1.0, std::fabs(want))) << what;
}

struct MapCase {
  const char* name;
  NeighbourLists lists;
};

std::vector<MapCase> generatedMaps() {
  std::vector<MapCase> maps;
  maps.push_back({"queen 1x5", queenContiguity(gridRegions(1, 5))});
  maps.push_back({"rook 3x4", rookContiguity(gridRegions(3, 4))});
  maps.push_back({"queen 20x20", queenContiguity(gridRegions(20, 20))});
  // One stream serves the random maps in turn, so adding or reordering a size changes the
  // centroids of the maps after it.
  TestStream s(7);
  for (std::size_t n : {6u, 37u, 150u, 400u}) {
    std::vector<double> x(n), y(n);
    for (std::size_t i = 0; i < n; ++i) {
      x[i] = 10 * s.next();
      y[i] = 10 * s.next();
    }
    maps.push_back({"4 nearest", nearestNeighbours(x, y, 4)});
    // The centroids lie in a 10 x 10 square, so the small maps need the wider radius to have
    // neighbours at all, while 1.2 keeps the lists of the large maps short.
    maps.push_back({"band", distanceBand(x, y, n < 50 ? 4.0 : 1.2)});
  }
  // Islands: the last region of a grid cut off.
  NeighbourLists cut = rookContiguity(gridRegions(4, 4));
  // Region 16 has to go from both sides. Regions 12 and 15 name it, and if they kept it the map
  // would have one-way links to a region without neighbours.
  for (auto& l : cut.lists) std::erase(l, 16);
  // Lists are indexed from 0 but hold region numbers from 1, so region 16 is list 15.
  cut.lists[15].clear();
  maps.push_back({"rook 4x4 with an island", cut});
  return maps;
}

TEST(SpatialStatistics, MatchTheDenseReferenceOnGeneratedMaps) {
  for (const MapCase& m : generatedMaps()) {
    for (bool row : {true, false}) {
      SCOPED_TRACE(std::string(m.name) + " n=" + std::to_string(m.lists.count()) +
                   (row ? " row" : " binary"));
      // The region count doubles as the stream's start, so both weightings of a map are tested on
      // the same values.
      const auto values = randomValues(static_cast<std::size_t>(m.lists.count()),
                                       static_cast<std::uint64_t>(m.lists.count()));
      const WeightMatrix w =
          weightMatrix(m.lists, row ? Standardisation::Row : Standardisation::Binary);
      const DenseFigures ref = denseFigures(denseWeights(m.lists, row), values);
      // With 0 permutations only the closed formulas run, which is all the dense reference can
      // confirm.
      const auto g = globalAutocorrelation(values, w, {0, 1, nullptr});
      expectClose(g.I, ref.I, "I");
      expectClose(g.EI, ref.EI, "E(I)");
      expectClose(g.normalI.variance, ref.varNormal, "Var(I) normality");
      expectClose(g.randomI.variance, ref.varRandom, "Var(I) randomisation");
      expectClose(g.normalI.z, (ref.I - ref.EI) / std::sqrt(ref.varNormal), "z");
      expectClose(g.C, ref.C, "C");
      expectClose(g.normalC.variance, ref.varCNormal, "Var(C) normality");
      expectClose(g.randomC.variance, ref.varCRandom, "Var(C) randomisation");
      const auto local = localAutocorrelation(values, w, {0, 1, nullptr});
      for (std::size_t i = 0; i < ref.local.size(); ++i) {
        expectClose(local.I[i], ref.local[i], "I(i)");
      }
      if (row && m.lists.islands().empty()) {
        // Row-standardised: the mean of the local statistics is I.
        expectClose(std::accumulate(local.I.begin(), local.I.end(), 0.0) /
                        static_cast<double>(local.I.size()),
                    g.I, "mean I(i)");
      }
    }
  }
}

// Under randomisation every ordering of the values is equally likely, so
// the expectation and variance of I and C are those over all 720 orderings
// of six values.
TEST(SpatialStatistics, RandomisationMomentsAreThoseOfEveryPermutation) {
  TestStream s(3);
  std::vector<double> x(6), y(6);
  for (std::size_t i = 0; i < 6; ++i) {
    x[i] = s.next();
    y[i] = s.next();
  }
  for (bool row : {true, false}) {
    // A one-way link makes w(i, j) differ from w(j, i), so a variance formula that assumes
    // symmetric weights would fail here.
    const NeighbourLists lists = nearestNeighbours(x, y, 2);  // not symmetric
    const Dense dense = denseWeights(lists, row);
    // The six values must differ: next_permutation skips repeated orderings, and one equal pair
    // would leave 360 instead of 720.
    std::vector<double> values{3, 1, 4, 1.5, 9, 2.6};
    const auto g = globalAutocorrelation(
        values, weightMatrix(lists, row ? Standardisation::Row : Standardisation::Binary),
        {0, 1, nullptr});
    std::vector<double> order = values;
    // next_permutation stops after the last ordering in ascending sequence, so only a sorted start
    // visits them all.
    std::sort(order.begin(), order.end());
    double sumI = 0, sumI2 = 0, sumC = 0, sumC2 = 0;
    int count = 0;
    do {
      const DenseFigures f = denseFigures(dense, order);
      sumI += f.I;
      sumI2 += f.I * f.I;
      sumC += f.C;
      sumC2 += f.C * f.C;
      ++count;
    } while (std::next_permutation(order.begin(), order.end()));
    ASSERT_EQ(count, 720);
    const double meanI = sumI / count, meanC = sumC / count;
    EXPECT_NEAR(meanI, g.EI, 1e-12);
    // The 720 orderings are the whole population, not a sample, so the mean square is divided by
    // 720 and not by 719.
    EXPECT_NEAR(sumI2 / count - meanI * meanI, g.randomI.variance, 1e-12);
    EXPECT_NEAR(meanC, 1.0, 1e-12);
    EXPECT_NEAR(sumC2 / count - meanC * meanC, g.randomC.variance, 1e-12);
  }
}

TEST(SpatialStatistics, PermutationsAreTheSameAtAnyThreadCountAndRun) {
  const NeighbourLists lists = queenContiguity(gridRegions(12, 15));
  const WeightMatrix w = weightMatrix(lists, Standardisation::Row);
  auto values = randomValues(180, 11);
  // The run without workers is the yardstick for the threaded runs below.
  const auto one = globalAutocorrelation(values, w, {499, 42, nullptr});
  const auto localOne = localAutocorrelation(values, w, {499, 42, nullptr});
  for (int threads : {2, 3, 8}) {
    ThreadWorkers workers(threads);
    const auto g = globalAutocorrelation(values, w, {499, 42, &workers});
    // The comparison is exact, not within a tolerance. The permutations drawn and the order in
    // which their results are summed must therefore not depend on how the work is split among
    // threads.
    EXPECT_EQ(g.pseudoP, one.pseudoP) << threads;
    EXPECT_EQ(g.permutedMean, one.permutedMean) << threads;
    const auto local = localAutocorrelation(values, w, {499, 42, &workers});
    EXPECT_EQ(local.p, localOne.p) << threads;
    EXPECT_EQ(local.cluster, localOne.cluster) << threads;
  }
  // Another number gives other permutations; p-values are multiples of
  // 1 / (permutations + 1).
  const auto other = globalAutocorrelation(values, w, {499, 43, nullptr});
  EXPECT_NE(other.permutedMean, one.permutedMean);
  // With 499 permutations the step is 1/500, so a p-value of 0.02 gives 10 here and any other
  // multiple gives a whole number too.
  EXPECT_DOUBLE_EQ(std::round(one.pseudoP * 500), one.pseudoP * 500);
  // The permuted I centre on E(I).
  EXPECT_NEAR(one.permutedMean, one.EI, 4 * std::sqrt(one.randomI.variance / 499));
}

TEST(SpatialStatistics, ClustersFollowTheQuadrantOfSignificantRegions) {
  // Two blocks of a 10 x 10 grid, high on the left and low on the right,
  // one high region inside the low block and one low inside the high.
  const NeighbourLists lists = queenContiguity(gridRegions(10, 10));
  std::vector<double> v(100);
  // Regions are numbered by rows, so r % 10 is the column: columns 0 to 4 hold 10 to 12, columns 5
  // to 9 hold 1 or 2. The small variation keeps the blocks from being constant.
  for (int r = 0; r < 100; ++r) v[static_cast<std::size_t>(r)] = (r % 10) < 5 ? 10 + r % 3 : 1 + r % 2;
  // Index 77 is row 7, column 7, in the low block; index 31 below is row 3, column 1, in the high
  // one.
  v[77] = 30;
  v[31] = 1;
  const auto local =
      localAutocorrelation(v, weightMatrix(lists, Standardisation::Row), {999, 1, nullptr});
  // Indexes 13 and 58 lie inside their blocks and touch neither odd region, so their own value and
  // all their neighbours agree. In the names the region's own level comes first, then that of its
  // neighbours.
  EXPECT_EQ(local.cluster[13], HighHigh);
  EXPECT_EQ(local.cluster[58], LowLow);
  EXPECT_EQ(local.cluster[77], HighLow);
  EXPECT_EQ(local.cluster[31], LowHigh);
  for (std::size_t i = 0; i < 100; ++i) {
    if (local.cluster[i] != NotSignificant) {
      EXPECT_LE(local.p[i], ClusterLevel);
    }
  }
}

TEST(SpatialStatistics, RefusesWhatHasNoStatistic) {
  const NeighbourLists lists = rookContiguity(gridRegions(2, 2));
  const WeightMatrix w = weightMatrix(lists, Standardisation::Row);
  // Four empty lists make a map of four islands, whose weights total zero.
  NeighbourLists none;
  none.lists.resize(4);
  NeighbourLists single;
  single.lists.resize(1);
  struct Case {
    const char* what;
    std::vector<double> values;
    const WeightMatrix matrix;
  } cases[] = {
      {"no spread", {2, 2, 2, 2}, w},
      {"every region an island", {1, 2, 3, 4}, weightMatrix(none, Standardisation::Row)},
      {"a single region", {1}, weightMatrix(single, Standardisation::Row)},
      {"values for another map", {1, 2, 3}, w},
  };
  // Each case would put a zero in a denominator or pair values with the wrong regions, so both
  // functions must throw rather than return a figure.
  for (const Case& c : cases) {
    EXPECT_THROW(globalAutocorrelation(c.values, c.matrix, {9, 1, nullptr}), SpatialInputError)
        << c.what;
    EXPECT_THROW(localAutocorrelation(c.values, c.matrix, {9, 1, nullptr}), SpatialInputError)
        << c.what;
  }
}

}  // namespace
}  // namespace kora::test
