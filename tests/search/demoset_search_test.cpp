// A scripted search on the bundled DEMOSET map: the schools (.PT1) inside
// each of the twelve wards, found through the headless console and checked
// against a crossing count of the test's own.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "geobase/map_coordinates.h"
#include "geobase/region_file.h"
#include "points/points_file.h"
#include "tests/search/search_test_support.h"

namespace kora::test {
namespace {

// Even-odd crossings of a ray to the right, in double precision (no DEMOSET
// school stands on a ward's boundary).
bool insideWard(const std::vector<double>& x, const std::vector<double>& y, double px,
                double py) {
  bool in = false;
  const std::size_t n = x.size();
  for (std::size_t i = 0, j = n - 1; i < n; j = i++) {
    if ((y[i] > py) != (y[j] > py) &&
        px < (x[j] - x[i]) * (py - y[i]) / (y[j] - y[i]) + x[i]) {
      in = !in;
    }
  }
  return in;
}

// The schools of each ward, by point number.
std::vector<std::vector<int>> schoolsByWard() {
  const MapCoordinates map = parseCoordinateFile(demosetBytes("DEMOSET.COO"), 1);
  const RegionTable wards = parseRegionFile(demosetBytes("DEMOSET.REG"), 1);
  const PointSet schools = parsePointsFile(demosetBytes("DEMOSET.PT1"), 1);
  std::vector<std::vector<int>> found(static_cast<std::size_t>(wards.count()));
  for (int r = 1; r <= wards.count(); ++r) {
    std::vector<double> x, y;
    for (int p : wards.region(r)) {
      x.push_back(map.X(p));
      y.push_back(map.Y(p));
    }
    for (int i = 1; i <= schools.count(); ++i) {
      if (insideWard(x, y, schools.X(i), schools.Y(i))) {
        found[static_cast<std::size_t>(r - 1)].push_back(i);
      }
    }
  }
  return found;
}

TEST(DemosetSearch, TheSchoolsInsideEachWard) {
  const std::vector<std::vector<int>> expected = schoolsByWard();
  ASSERT_EQ(expected.size(), 12u);
  // Every school stands in exactly one ward.
  std::vector<int> wardsOfSchool(9, 0);
  for (const auto& ward : expected) {
    for (int school : ward) {
      ++wardsOfSchool[static_cast<std::size_t>(school)];
    }
  }
  for (int i = 1; i <= 8; ++i) {
    EXPECT_EQ(wardsOfSchool[static_cast<std::size_t>(i)], 1) << "school " << i;
  }

  Harness h;
  for (const char* ext : {"COO", "REG", "PT1", "PT2"}) {
    h.writeFile(std::string("DEMOSET.") + ext,
                demosetBytes(std::string("DEMOSET.") + ext));
  }
  h.session().state.defaultDrive = "A:";
  h.session().state.defaultStem = "DEMOSET";
  h.session().state.dataFilePrefix = "A:DEMOSET";
  h.startAtMainMenu();
  h.keys("2");
  h.keys("2");
  h.keys("1");
  const PointSet schools = parsePointsFile(demosetBytes("DEMOSET.PT1"), 1);
  std::size_t savedWard = 0;
  for (std::size_t r = 1; r <= 12; ++r) {
    EXPECT_EQ(h.row(24), "Your map has 12  Regions.");
    h.line(std::to_string(r));
    EXPECT_TRUE(h.row(1).starts_with(
        "2.2       POINTS IN A:DEMOSET.PT1 WITHIN REGION NO " + std::to_string(r) + " "))
        << h.row(1);
    std::vector<int> listed;
    for (int row = 7; row <= 22 && !h.row(row).empty(); ++row) {
      listed.push_back(std::stoi(h.row(row).substr(0, 11)));
    }
    EXPECT_EQ(listed, expected[r - 1]) << "ward " << r << screenDump(h);
    h.keys("n");  // no print
    if (listed.empty()) {
      EXPECT_EQ(h.row(9), "   There are no points in this Region.") << "ward " << r;
    } else if (savedWard == 0 && listed.front() != 1) {
      // The first ward whose school is not point 1 is saved as .PT9: its
      // points are numbered anew from 1.
      savedWard = r;
      h.keys("y");
      h.keys("9");
    } else {
      h.keys("n");
    }
    EXPECT_EQ(h.row(25),
              "Do you want to check another region using these points -- Y/N?");
    h.keys(r < 12 ? "y" : "n");
  }
  EXPECT_TRUE(h.row(1).starts_with("2.0       SPATIAL SEARCH"));
  ASSERT_NE(savedWard, 0u);
  PointSet saved;
  for (int school : expected[savedWard - 1]) {
    saved.add(schools.X(school), schools.Y(school));
  }
  EXPECT_EQ(h.fileBytes("DEMOSET.PT9"), pointsFile(saved));
  EXPECT_TRUE(h.fileBytes("DEMOSET.PT9")
                  .starts_with(" " + std::to_string(saved.count()) + " \r\n 1 "));
}

}  // namespace
}  // namespace kora::test
