// The Columbus neighbourhoods imported as a plane map: the published
// contiguity and Moran's I of CRIME.
#include <gtest/gtest.h>

#include "autocorrelation/spatial_statistics.h"
#include "tests/interchange/interchange_fixtures.h"

namespace kora::test {
namespace {

TEST(ColumbusAutocorrelation, QueenWeightsAndMoransIOfCrime) {
  TempDir dir;
  const CommandRun run =
      runCommand(true, {Columbus, "A:COLUMBUS", "--drive", "A=" + dir.path().string(), "--plane"});
  // Stops here on failure, since the map read next exists only after a successful import.
  ASSERT_EQ(run.status, 0) << run.complaint;
  const ImportedMap map(dir, "COLUMBUS");
  const NeighbourLists queen = queenContiguity(map.regions);
  // Links are counted in both directions, so 236 links are 118 pairs of neighbours.
  EXPECT_EQ(queen.links(), 236);
  EXPECT_TRUE(queen.symmetric());
  EXPECT_TRUE(queen.islands().empty());
  // Guards the fixed index: position 8 from zero is variable number 9.
  ASSERT_EQ(map.variables.names[8], "CRIME");
  const auto& crime = map.variables.values[8];
  const std::vector<double> values(crime.begin(), crime.end());
  const auto g = globalAutocorrelation(values, weightMatrix(queen, Standardisation::Row),
                                       {999, 1, nullptr});
  EXPECT_NEAR(g.I, 0.500189, 5e-7);
  // The expectation depends only on the number of regions: -1 / (49 - 1) = -0.020833.
  EXPECT_NEAR(g.EI, -0.020833, 5e-7);
  EXPECT_NEAR(g.normalI.z, 5.63, 0.005);
  EXPECT_LT(g.pseudoP, 0.002);
}

}  // namespace
}  // namespace kora::test
