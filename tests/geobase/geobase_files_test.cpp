// The geobase file formats: the coordinate input and coordinate files, the
// region file and its check, read and written without a screen.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "geobase/interaction_file.h"
#include "geobase/map_coordinates.h"
#include "geobase/region_file.h"
#include "platform/numbered_error.h"

namespace kora::test {
namespace {

// Gives 0 when f finishes, so one table column can state both success and the expected error. An
// exception of another type is not caught and fails the test.
int errorRaised(const std::function<void()>& f) {
  try {
    f();
  } catch (const NumberedError& e) {
    return e.number;
  }
  return 0;
}

// Each value after the first on a line starts at the next 14-column zone. " 3 " is three
// characters and needs 11 spaces to get there; " 10 " is four and needs 10.
const std::string Pad11(11, ' ');
const std::string Pad10(10, ' ');

TEST(CoordinateFile, WritesTheNumberFormInPrintZones) {
  MapCoordinates map;
  map.pointCount = 3;
  map.perimeterCount = 3;
  // Entry 0 of label, x and y is a filler, because points are numbered from 1. The labels are out
  // of step with the positions so that writing them by mistake would show in the text.
  map.label = {0, 101, 205, 17};
  map.x = {0, 0, 10, 10};
  map.y = {0, 0, 0, 10};
  map.scaleFactor = 2;
  map.scaleUnit = "km";
  // Points are numbered by position; the labels are not written.
  EXPECT_EQ(coordinateFileText(map), " 3 " + Pad11 + " 3 \r\n" + " 1 " + Pad11 + " 0 " +
                                         Pad11 + " 0 \r\n" + " 2 " + Pad11 + " 10 " +
                                         Pad10 + " 0 \r\n" + " 3 " + Pad11 + " 10 " +
                                         Pad10 + " 10 \r\n" + " 2 " + Pad11 + "km\r\n");
  const MapCoordinates back = parseCoordinateFile(coordinateFileText(map), 1);
  EXPECT_EQ(back.pointCount, 3);
  EXPECT_EQ(back.perimeterCount, 3);
  // The labels 101, 205 and 17 do not survive the round trip; what comes back is the position of
  // each point.
  EXPECT_EQ(back.label, (std::vector<std::int16_t>{0, 1, 2, 3}));
  EXPECT_EQ(back.x, map.x);
  EXPECT_EQ(back.y, map.y);
  EXPECT_EQ(back.scaleFactor, 2.0f);
  EXPECT_EQ(back.scaleUnit, "km");
}

TEST(CoordinateFile, HandEditedFilesThatTheTablesCannotHold) {
  // The header gives the point count, then the perimeter count. Error 9 marks a count out of
  // range, 62 a file that ends before its promised values, and 6 a number too large for its type,
  // such as 40000 in 16 bits or 1E39 in single precision.
  const struct {
    const char* bytes;
    int error;
  } cases[] = {
      {"2 2\r\n1 0 0\r\n2 5 5\r\n1 km\r\n", 0},
      {"2 2\r\n1 0 0\r\n2 5 5\r\n", 62},          // no factor line
      {"3 3\r\n1 0 0\r\n2 5 5\r\n1 km\r\n", 62},  // a point short
      {"-1 0\r\n1 km\r\n", 9},
      {"1000 3\r\n", 9},                         // beyond MaxMapPoints
      {"2 3\r\n1 0 0\r\n2 5 5\r\n1 km\r\n", 9},  // more perimeter points than points
      {"2 2\r\n40000 0 0\r\n2 5 5\r\n1 km\r\n", 6},
      {"1 0\r\n1 1E39 0\r\n1 km\r\n", 6},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(errorRaised([&] { parseCoordinateFile(c.bytes, 1); }), c.error) << c.bytes;
  }
}

TEST(CoordinateInput, ReadsTriplesAndRefusesWhatDoesNotFit) {
  // There is no header here: the points are counted from the triples of label, x and y, so a total
  // that is not a multiple of three runs out in mid-point and raises 62. Commas, spaces and line
  // breaks all separate numbers. Labels may be negative, down to -32768.
  const struct {
    std::string bytes;
    int points;  // -1: raises `error`
    int error;
  } cases[] = {
      {"1, 0, 0\r\n2, 10, 0\r\n3, 10, 10\r\n", 3, 0},
      {"101 0 0 205 10 0 17 10 10", 3, 0},
      {"1 0 0\r\n2 10 0\r\n\x1a garbage", 2, 0},       // Ctrl-Z ends the file
      {"1 0 0\r\n2 10 0\r\n3 10\r\n", -1, 62},         // eight numbers
      {"1 0 0\r\n2 10 0\r\n3 10 10\r\n\r\n", -1, 62},  // an empty line at the end
      {"1 0 0\r\n32768 10 0\r\n3 10 10\r\n", -1, 6},   // label beyond 16 bits
      {"-32769 0 0\r\n", -1, 6},
      {"-32768 0 0\r\n", 1, 0},
      {"1 1E40 0\r\n", -1, 6},  // beyond single precision
  };
  for (const auto& c : cases) {
    if (c.points < 0) {
      EXPECT_EQ(errorRaised([&] { parseCoordinateInput(c.bytes, 1); }), c.error)
          << c.bytes;
    } else {
      EXPECT_EQ(parseCoordinateInput(c.bytes, 1).count(), c.points) << c.bytes;
    }
  }
  // 999 points are the most the table takes. The same text with one more complete triple must
  // raise 9, which shows that the limit is refused and not cut off silently.
  std::string many;
  for (int i = 1; i <= 999; ++i) {
    many += std::to_string(i) + " " + std::to_string(i) + " 0\r\n";
  }
  EXPECT_EQ(parseCoordinateInput(many, 1).count(), 999);
  EXPECT_EQ(errorRaised([&] { parseCoordinateInput(many + "1000 0 0\r\n", 1); }), 9);
}

TEST(RegionFile, WritesAndReadsTheRegions) {
  RegionTable table;
  // This becomes the second number of the header, the largest point count of a region. It is
  // stored apart from the lists, so it has to be set to match them.
  table.maxPoints = 4;
  table.points = {{1, 2, 3, 4}, {4, 3, 5}};
  const std::string text = regionFileText(table);
  EXPECT_EQ(text, " 2 " + Pad11 +
                      " 4 \r\n 1 \r\n 4 \r\n 1 \r\n 2 \r\n 3 \r\n 4 \r\n"
                      " 2 \r\n 3 \r\n 4 \r\n 3 \r\n 5 \r\n");
  const RegionTable back = parseRegionFile(text, 1);
  EXPECT_EQ(back.maxPoints, 4);
  EXPECT_EQ(back.points, table.points);
  // Line breaks do not matter; the region numbers are not used.
  EXPECT_EQ(parseRegionFile("2,3 7,2,1,2 9 3 1 2 3", 1).points,
            (std::vector<std::vector<std::int16_t>>{{1, 2}, {1, 2, 3}}));
  // The second region promises three points and the text ends after two, hence 62. In the next
  // case the count itself is -2, which is refused with 9.
  EXPECT_EQ(errorRaised([&] { parseRegionFile("2 3 1 2 1 2 2 3 1 2", 1); }), 62);
  EXPECT_EQ(errorRaised([&] { parseRegionFile("1 3 1 -2", 1); }), 9);
}

TEST(RegionFile, FaultsAgainstTheMap) {
  RegionTable table;
  table.maxPoints = 3;
  // The highest point named is 12, so the same table passes on a map of 12 points and fails on one
  // of 11.
  table.points = {{1, 2, 3}, {3, 2, 12}};
  ASSERT_TRUE(findRegionFault(table, 12) == std::nullopt);
  auto fault = findRegionFault(table, 11);
  ASSERT_TRUE(fault);
  // Regions are counted from 1 in the fault, although the second one is points[1] in the table.
  EXPECT_EQ(fault->region, 2);
  EXPECT_EQ(fault->point, 12);
  EXPECT_EQ(regionFaultMessage(*fault),
            "*.REG file: region 2 names point 12, not on the map.");
  table.points[0][1] = 0;
  EXPECT_EQ(regionFaultMessage(*findRegionFault(table, 12)),
            "*.REG file: region 1 names point 0, not on the map.");
  // All four points are on the map of 12, so the only fault left is a list longer than maxPoints,
  // still 3.
  table.points = {{1, 2, 3, 4}};  // more points than the header's M
  EXPECT_EQ(regionFaultMessage(*findRegionFault(table, 12)),
            "*.REG file: region 1 has more points than its header says.");
}

TEST(RegionFileCheck, NamesTheFaultOfABrokenFile) {
  // Where parseRegionFile ignores the region numbers, this check looks at them: a second region
  // numbered 5 is a fault, reported by its position as region 2. A region that stops before its
  // point count is called incomplete; one with a count of 6 but four points is called
  // insufficient.
  const struct {
    const char* bytes;
    bool intact;
    const char* fault;
  } cases[] = {
      {"", false, "The *.REG file header is incomplete."},
      {" 3 \r\n", false, "The *.REG file header is incomplete."},
      {"3 4\r\n1\r\n3\r\n1\r\n2\r\n3\r\n2\r\n4\r\n1\r\n2\r\n3\r\n4\r\n", false,
       "Region Number or Number of Points incomplete in region:   3"},
      {"3 4\r\n1 3 1 2 3\r\n5 3 1 2 3\r\n3 3 1 2 3\r\n", false,
       "Region Number or Number of Points incomplete in region:   2"},
      {"2 6\r\n1 3 1 2 3\r\n2 6 1 2 3 4\r\n", false,
       "Number of points insufficient in region:   2"},
      {"2 6\r\n1 3 1 2 3\r\n2\r\n", false,
       "Region Number or Number of Points incomplete in region:   2"},
      {"1 3 1 3 1 2 3\r\n", true, ""},
  };
  for (const auto& c : cases) {
    const RegionFileCheckResult r = checkRegionFileText(c.bytes);
    EXPECT_EQ(r.intact, c.intact) << c.bytes;
    EXPECT_EQ(r.fault, c.fault) << c.bytes;
  }
  // Twelve regions take the region numbers to two digits, which the short files above do not
  // reach.
  std::string twelve = "12 3\r\n";
  for (int r = 1; r <= 12; ++r) {
    twelve += std::to_string(r) + "\r\n3\r\n1\r\n2\r\n3\r\n";
  }
  const RegionFileCheckResult r = checkRegionFileText(twelve);
  EXPECT_TRUE(r.intact);
  EXPECT_EQ(r.regions, 12);
}

TEST(InteractionFile, OneValueALineInFileOrder) {
  InteractionTable t;
  // Three regions need 3 x 4 / 2 = 6 values: the lower triangle row by row, diagonal included.
  t.lower = {1, 2.5f, 1, 0.5f, -3, 1};
  // A positive number carries a space where the minus sign would stand, and a fraction loses its
  // leading zero, so 0.5 is written " .5 ".
  EXPECT_EQ(interactionFileText(t), " 1 \r\n 2.5 \r\n 1 \r\n .5 \r\n-3 \r\n 1 \r\n");
  // Rows 1 and 2 take 1 + 2 = 3 places, so row 3 starts at index 3 and its second value is at 4.
  EXPECT_EQ(InteractionTable::index(3, 2), 4u);
}

}  // namespace
}  // namespace kora::test
