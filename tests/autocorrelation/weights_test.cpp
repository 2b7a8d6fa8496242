// Contiguity and distance weights, and the weights file.
#include <gtest/gtest.h>

#include "autocorrelation/weights_file.h"
#include "tests/autocorrelation/generated_maps.h"

namespace kora::test {
namespace {

// links() counts a pair from both sides, hence the doubled pair counts below.
TEST(SpatialWeights, GridContiguityCountsEveryPairOnce) {
  struct Case {
    int rows, cols;
  } cases[] = {{1, 1}, {1, 5}, {3, 3}, {4, 7}, {20, 20}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.rows) + "x" + std::to_string(c.cols));
    const RegionTable grid = gridRegions(c.rows, c.cols);
    // A 3 x 3 grid has 3 * 2 + 3 * 2 = 12 pairs sharing an edge and 2 * 2 * 2 = 8 meeting at a
    // corner, so 24 rook links and 40 queen links.
    const long long rookPairs = c.rows * (c.cols - 1) + c.cols * (c.rows - 1);
    const long long diagonalPairs = 2LL * (c.rows - 1) * (c.cols - 1);
    const NeighbourLists rook = rookContiguity(grid), queen = queenContiguity(grid);
    EXPECT_EQ(rook.links(), 2 * rookPairs);
    EXPECT_EQ(queen.links(), 2 * (rookPairs + diagonalPairs));
    EXPECT_TRUE(rook.symmetric());
    EXPECT_TRUE(queen.symmetric());
    // Only the 1 x 1 grid has a region without neighbours.
    EXPECT_EQ(queen.islands().empty(), c.rows * c.cols > 1);
  }
  // The centre of a 3 x 3 grid touches all eight others, by edge four.
  EXPECT_EQ(queenContiguity(gridRegions(3, 3)).of(5), (std::vector<int>{1, 2, 3, 4, 6, 7, 8, 9}));
  EXPECT_EQ(rookContiguity(gridRegions(3, 3)).of(5), (std::vector<int>{2, 4, 6, 8}));
}

TEST(SpatialWeights, RookNeedsAnEdgeInBothRings) {
  // Two triangles on a common point 1 only, and a third sharing the edge
  // 2-3 of the first, listed the other way round.
  RegionTable t;
  // The shared edge runs 2 to 3 in the first ring and 3 to 2 in the third, so edges must be
  // matched whatever their direction.
  t.points = {{1, 2, 3}, {1, 4, 5}, {3, 2, 6}};
  EXPECT_EQ(queenContiguity(t).of(1), (std::vector<int>{2, 3}));
  EXPECT_EQ(rookContiguity(t).of(1), (std::vector<int>{3}));
  EXPECT_TRUE(rookContiguity(t).of(2).empty());
  EXPECT_EQ(rookContiguity(t).islands(), (std::vector<int>{2}));
}

TEST(SpatialWeights, DistanceWeightsAndTheirRefusals) {
  // Centroids on a line at 0, 1, 3, 6.
  const std::vector<double> x{0, 1, 3, 6}, y{0, 0, 0, 0};
  // Region 3 lies 2 from region 2 and 3 from region 4, so it names region 2, while region 2 names
  // region 1. That one-way choice makes the lists asymmetric.
  const NeighbourLists knn = nearestNeighbours(x, y, 1);
  EXPECT_EQ(knn.of(1), (std::vector<int>{2}));
  EXPECT_EQ(knn.of(3), (std::vector<int>{2}));
  EXPECT_EQ(knn.of(4), (std::vector<int>{3}));
  EXPECT_FALSE(knn.symmetric());
  // Region 4 names region 3, so symmetrising adds 4 to the list of region 3.
  const NeighbourLists both = knn.symmetrised();
  EXPECT_TRUE(both.symmetric());
  EXPECT_EQ(both.of(3), (std::vector<int>{2, 4}));
  // Three is the largest count four regions allow: each names all the others, 4 * 3 = 12 links.
  EXPECT_EQ(nearestNeighbours(x, y, 3).links(), 12);

  const NeighbourLists band = distanceBand(x, y, 2);
  EXPECT_EQ(band.of(2), (std::vector<int>{1, 3}));
  // Region 4 is 3 away from its nearest neighbour, beyond the band of 2.
  EXPECT_EQ(band.islands(), (std::vector<int>{4}));
  EXPECT_EQ(distanceBand(x, y, 3).of(4), (std::vector<int>{3}));  // the edge counts

  // A region has only three others to name, so four is refused.
  EXPECT_THROW(nearestNeighbours(x, y, 4), SpatialInputError);
  EXPECT_THROW(nearestNeighbours(x, y, 0), SpatialInputError);
  // The closest two centroids are 1 apart, so this band would link nothing. A band that leaves
  // only some regions without neighbours, as above, is accepted.
  EXPECT_THROW(distanceBand(x, y, 0.5), SpatialInputError);
  EXPECT_THROW(distanceBand(x, y, -1), SpatialInputError);
}

TEST(WeightsFile, WritesTheLayoutOfTheRegionFileAndReadsItBack) {
  RegionTable t;
  t.points = {{1, 2, 3}, {1, 4, 5}, {3, 2, 6}};
  const NeighbourLists queen = queenContiguity(t);
  const std::string bytes = weightsFileBytes(queen);
  // The header holds the region count and the longest list's length. Each region follows with its
  // number, its neighbour count and its neighbours, so region 1 reads 1, 2, 2, 3.
  EXPECT_EQ(bytes,
            " 3             2 \r\n"
            " 1 \r\n 2 \r\n 2 \r\n 3 \r\n"
            " 2 \r\n 1 \r\n 1 \r\n"
            " 3 \r\n 1 \r\n 1 \r\n");
  EXPECT_EQ(parseWeightsFile(bytes, "A:T.WTQ").lists, queen.lists);
  // By hand: everything on one line, neighbours in any order.
  EXPECT_EQ(parseWeightsFile("3,2,1,2,3,2,2,1,1,3,1,1", "A:T.WTQ").lists, queen.lists);
}

TEST(WeightsFile, RefusesAFileThatNamesWhatIsNotThere) {
  struct Case {
    const char* bytes;
    const char* message;
  } cases[] = {
      {"3,2,1,2,2,3,2,1,1,3,1", "A:T.WTQ is incomplete or unreadable at region 3."},
      {"3,2,1,2,2,3,2,1,1,3,1,7", "A:T.WTQ: region 3 names region 7, not on the map."},
      {"3,2,1,2,0,3,2,1,1,3,1,1", "A:T.WTQ: region 1 names region 0, not on the map."},
      {"3,2,1,2,2,3,5,1,1,3,1,1", "A:T.WTQ: region 2 is numbered 5."},
      {"3,1,1,2,2,3,2,1,1,3,1,1", "A:T.WTQ: region 1 has 2 neighbours, beyond the file's limit."},
      {"3,2,1,2,1,3,2,1,1,3,1,1", "A:T.WTQ: region 1 is named its own neighbour."},
      {"3,2,1,2,3,3,2,1,1,3,1,1", "A:T.WTQ: region 1 names a neighbour twice."},
      {"", "A:T.WTQ is incomplete or unreadable at its header."},
      {"0,0", "A:T.WTQ holds no regions."},
  };
  // The whole message is compared, with the name passed in, because it must tell the user which
  // region to correct.
  for (const Case& c : cases) {
    try {
      parseWeightsFile(c.bytes, "A:T.WTQ");
      // Without this line a file that was wrongly accepted would pass the test unnoticed.
      ADD_FAILURE() << "read " << c.bytes;
    } catch (const SpatialInputError& e) {
      EXPECT_EQ(std::string(e.what()), c.message) << c.bytes;
    }
  }
}

TEST(WeightsFile, GalTextListsEveryRegion) {
  RegionTable t;
  t.points = {{1, 2, 3}, {1, 4, 5}, {7, 8, 9}};
  // The first line gives the region count. Region 3 shares no point, and its count of 0 is still
  // followed by an empty neighbour line.
  EXPECT_EQ(galText(queenContiguity(t)), "0 3\n1 1\n2\n2 1\n1\n3 0\n\n");
}

}  // namespace
}  // namespace kora::test
