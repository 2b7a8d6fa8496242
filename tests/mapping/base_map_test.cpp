// Loading the base map: the extent rules, slots by point number, the
// region and centre-point files, and the errors of short files.
#include "mapping/base_map.h"

#include <gtest/gtest.h>

#include <string>

#include "mapping/locations.h"
#include "platform/numbered_error.h"

namespace kora::test {
namespace {

// A region file with one triangle over points 1, 2, 3, and its centre.
const std::string OneTriangle = "1,3\r\n1\r\n3\r\n1\r\n2\r\n3\r\n";
const std::string OneCentre = "1,1\r\n";

std::string coordinates(const std::string& header, const std::string& records) {
  return header + "\r\n" + records + "1,\"m\"\r\n";
}

TEST(BaseMapExtent, StartsFromTheFirstPointRead) {
  struct Case {
    const char* what;
    std::string records;
    float xMin, xMax, yMin, yMax;
  } cases[] = {
      {"near the origin", "1,2,3\r\n2,10,4\r\n3,5,20\r\n", 2, 10, 3, 20},
      {"all negative", "1,-2,-3\r\n2,-10,-4\r\n3,-5,-20\r\n", -10, -2, -20, -3},
      {"in metres far from the origin",
       "1,2600000,1200000\r\n2,2612000,1200500\r\n3,2605000,1209000\r\n", 2600000,
       2612000, 1200000, 1209000},
      {"a repeated number widens the extent with both records",
       "1,2,3\r\n1,30,40\r\n3,5,6\r\n", 2, 30, 3, 40},
  };
  for (const auto& c : cases) {
    const BaseMap m = parseBaseMap(coordinates("3,3", c.records), OneTriangle, OneCentre);
    EXPECT_EQ(m.extent.xMin, c.xMin) << c.what;
    EXPECT_EQ(m.extent.xMax, c.xMax) << c.what;
    EXPECT_EQ(m.extent.yMin, c.yMin) << c.what;
    EXPECT_EQ(m.extent.yMax, c.yMax) << c.what;
  }
}

TEST(BaseMapExtent, SlotsAreChosenByTheRecordsOwnNumbers) {
  // Point 1 twice: the later record holds the slot; point 2 never named
  // stays at (0, 0); a record naming point 9 of 3 is left out.
  const BaseMap m = parseBaseMap(coordinates("3,3", "1,2,3\r\n1,7,8\r\n9,500,600\r\n"),
                                 OneTriangle, OneCentre);
  EXPECT_EQ(m.X(1), 7);
  EXPECT_EQ(m.Y(1), 8);
  EXPECT_EQ(m.X(2), 0);
  EXPECT_EQ(m.Y(2), 0);
  EXPECT_FALSE(m.hasPoint(9));
  EXPECT_EQ(m.extent.xMax, 7);  // the record of point 9 does not count
  EXPECT_EQ(m.extent.aspect(), (7.0f - 2.0f) / (8.0f - 3.0f));
}

TEST(BaseMapExtent, AFlatMapStillHasAnArea) {
  // All points on one horizontal line: the height takes the width.
  const BaseMap flat = parseBaseMap(coordinates("3,3", "1,0,5\r\n2,4,5\r\n3,8,5\r\n"),
                                    OneTriangle, OneCentre);
  EXPECT_EQ(flat.extent.width(), 8);
  EXPECT_EQ(flat.extent.height(), 8);
  // All points in one place: one world unit each way.
  const BaseMap dot = parseBaseMap(coordinates("3,3", "1,5,5\r\n2,5,5\r\n3,5,5\r\n"),
                                   OneTriangle, OneCentre);
  EXPECT_EQ(dot.extent.width(), 1);
  EXPECT_EQ(dot.extent.height(), 1);
}

TEST(BaseMap, ReadsRegionsCentresAndOnlyTheCoordinateRecords) {
  const std::string regions =
      "2,4\r\n1\r\n3\r\n1\r\n2\r\n3\r\n2\r\n4\r\n1\r\n3\r\n4\r\n2\r\n";
  // The coordinate file's trailer is not read: here it is not even there.
  const BaseMap m = parseBaseMap("4,4\r\n1,0,0\r\n2,10,0\r\n3,10,10\r\n4,0,10\r\n",
                                 regions, "3,2\r\n7,8\r\n99,99\r\n");
  ASSERT_EQ(m.regionCount(), 2);
  EXPECT_EQ(m.maxVertices, 4);
  EXPECT_EQ(m.region(1), (std::vector<std::int16_t>{1, 2, 3}));
  EXPECT_EQ(m.region(2), (std::vector<std::int16_t>{1, 3, 4, 2}));
  EXPECT_EQ(m.centreXOf(2), 7);
  EXPECT_EQ(m.centreYOf(2), 8);
  EXPECT_EQ(m.perimeterCount, 4);
  EXPECT_FALSE(m.partialSelection);
  EXPECT_EQ(m.regionShown, (std::vector<bool>{false, false}));
}

TEST(BaseMap, AShortOrBrokenFileRaisesItsErrorAtItsOwnLocation) {
  const std::string coo = coordinates("3,3", "1,0,0\r\n2,1,0\r\n3,0,1\r\n");
  struct Case {
    const char* what;
    std::string coo, reg, pnt;
    int number, location;
  } cases[] = {
      {"coordinates end early", "3,3\r\n1,0,0\r\n", OneTriangle, OneCentre, 62,
       maploc::ReadCoordinateFile},
      {"point count beyond 16 bits", "40000,3\r\n", OneTriangle, OneCentre, 6,
       maploc::ReadCoordinateFile},
      {"negative point count", "-1,0\r\n", OneTriangle, OneCentre, 9,
       maploc::ReadCoordinateFile},
      {"regions end early", coo, "1,3\r\n1\r\n3\r\n1\r\n", OneCentre, 62,
       maploc::ReadRegionFile},
      {"too few centre points", coo, OneTriangle, "1\r\n", 62,
       maploc::ReadRegionCentreFile},
  };
  for (const auto& c : cases) {
    try {
      parseBaseMap(c.coo, c.reg, c.pnt);
      ADD_FAILURE() << c.what << ": no error";
    } catch (const NumberedError& e) {
      EXPECT_EQ(e.number, c.number) << c.what;
      EXPECT_EQ(e.location, c.location) << c.what;
    }
  }
}

}  // namespace
}  // namespace kora::test
