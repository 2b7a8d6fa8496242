// The points file: its exact bytes, and reading hand-edited files.
#include "points/points_file.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/numbered_error.h"
#include "points/points_map_scale.h"
#include "points/points_operations.h"
#include "points/points_weights_file.h"

namespace kora::test {
namespace {

// The error number a call raises, 0 when it raises none.
int errorRaised(const std::function<void()>& f) {
  try {
    f();
  } catch (const NumberedError& e) {
    return e.number;
  }
  return 0;
}

const std::string Pad11(11, ' ');

TEST(PointsFile, WritesCountLineThenOneLinePerPointInPrintZones) {
  PointSet set;
  set.add(3, 4);
  set.add(12.5f, -0.5f);
  set.add(3.7f, 1000000);
  EXPECT_EQ(pointsFileText(set),
            " 3 \r\n"
            " 1 " +
                Pad11 + " 3 " + Pad11 + " 4 \r\n" + " 2 " + Pad11 + " 12.5 " +
                std::string(8, ' ') + "-.5 \r\n" +
                // A single-precision value is written exactly as held; an item
                // wider than its zone pushes the next one to the following zone.
                " 3 " + Pad11 + " 3.700000047683716 " + std::string(9, ' ') +
                " 1000000 \r\n");
  EXPECT_EQ(pointsFileText(PointSet{}), " 0 \r\n");
}

TEST(PointsFile, ReadsBackWhatItWrites) {
  PointSet set;
  for (int i = 1; i <= 48; ++i) {
    set.add(static_cast<float>(i) * 1.1f, -static_cast<float>(i) / 3.0f);
  }
  EXPECT_EQ(parsePointsFile(pointsFileText(set), 1), set);
}

TEST(PointsFile, ReadsHandEditedFiles) {
  const struct {
    const char* bytes;
    std::vector<float> x, y;
  } cases[] = {
      // Stored point numbers are dropped: points go by position.
      {"2\r\n7 1 2\r\n3 5 6\r\n", {1, 5}, {2, 6}},
      // Commas, spaces and line ends in any mix; LF or CR alone.
      {"2,1,1,2\n2 3,4", {1, 3}, {2, 4}},
      {"1\r1\r10\r20\r", {10}, {20}},
      // The count is rounded, halves to even, and trusted: data after the
      // last point is not read.
      {"2.5\r\n1,1,1\r\n2,2,2\r\n3,3,3\r\n", {1, 2}, {1, 2}},
      {"0\r\n", {}, {}},
      // Text where a number belongs reads as 0.
      {"1\r\n1,abc,9\r\n", {0}, {9}},
  };
  for (const auto& c : cases) {
    PointSet set = parsePointsFile(c.bytes, 1);
    EXPECT_EQ(set.x, c.x) << c.bytes;
    EXPECT_EQ(set.y, c.y) << c.bytes;
  }
}

TEST(PointsFile, MalformedFilesRaiseTheirErrors) {
  const struct {
    const char* bytes;
    int error;
  } cases[] = {
      {"", 62},                         // no count at all
      {"3\r\n1,1,1\r\n2,2,2\r\n", 62},  // one point short
      {"2\r\n1,1,1\r\n2,2", 62},        // the last triple cut short
      {"1\r\n1,1,1E39\r\n", 6},         // beyond single precision
      {"40000\r\n", 6},                 // a count beyond 16 bits
      {"-1\r\n", 9},                    // a negative count
  };
  for (const auto& c : cases) {
    EXPECT_EQ(errorRaised([&] { parsePointsFile(c.bytes, 4101); }), c.error) << c.bytes;
  }
}

TEST(CombinePointSets, NoLimitOfFortyEightButNoneBeyondASixteenBitCount) {
  PointSet a;
  a.x.assign(16384, 1.0f);
  a.y.assign(16384, 2.0f);
  PointSet b = a;
  b.x.pop_back();
  b.y.pop_back();
  EXPECT_EQ(combinePointSets(a, b).count(), 32767);
  EXPECT_EQ(errorRaised([&] { combinePointSets(a, a, 4301); }), 6);
}

TEST(MapScale, ReadsTheTrailerAfterTheCoordinateRecords) {
  const struct {
    const char* bytes;
    float factor;
    const char* unit;
  } cases[] = {
      {" 2             2 \r\n 1  0  0\r\n 2  3  4\r\n 2.5           km\r\n", 2.5f, "km"},
      {"1,1\r\n1,5,5\r\n.5,\"miles, statute\"\r\n", 0.5f, "miles, statute"},
      // The unit is typed freely and may have been left empty.
      {"1,1\r\n1,5,5\r\n 3             \r\n", 3, ""},
      {"0,0\r\n1000,metres\r\n", 1000, "metres"},
  };
  for (const auto& c : cases) {
    const MapScale scale = parseMapScale(c.bytes, 1);
    EXPECT_EQ(scale.factor, c.factor) << c.bytes;
    EXPECT_EQ(scale.unit, c.unit) << c.bytes;
  }
  EXPECT_EQ(errorRaised([] { parseMapScale("3,3\r\n1,0,0\r\n2,1,1\r\n", 1); }), 62);
  EXPECT_EQ(errorRaised([] { parseMapScale("-2,3\r\n1,km\r\n", 1); }), 9);
}

TEST(PointsWeightsFile, OneLinePerPointAndReadBackByPosition) {
  const std::vector<float> weights = {10, 2.5f, 0, -1};
  const std::string bytes = pointsWeightsFileText(weights);
  EXPECT_EQ(bytes, " 1 " + Pad11 + " 10 \r\n" + " 2 " + Pad11 + " 2.5 \r\n" + " 3 " +
                       Pad11 + " 0 \r\n" + " 4 " + Pad11 + "-1 \r\n");
  EXPECT_EQ(parsePointsWeightsFile(bytes, 4, 1), weights);
  EXPECT_EQ(parsePointsWeightsFile("9 1\n8 2\n", 2, 1), (std::vector<float>{1, 2}));
  EXPECT_EQ(errorRaised([&] { parsePointsWeightsFile(bytes, 5, 1); }), 62);
}

}  // namespace
}  // namespace kora::test
