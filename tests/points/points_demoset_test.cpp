// The points files of the bundled DEMOSET map: every point stands inside
// the town, and the weights file serves its points file.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "points/points_file.h"
#include "points/points_weights_file.h"
#include "shell/data_file.h"

namespace kora::test {
namespace {

const std::filesystem::path Data = std::filesystem::path(KORA_SOURCE_DIR) / "data";

std::string bytesOf(const std::string& name) {
  std::ifstream in(Data / name, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// The outline of the map: the perimeter points of the coordinate file, in
// order.
struct Outline {
  std::vector<float> x, y;
};

Outline townOutline() {
  DataFileReader in(bytesOf("DEMOSET.COO"), 1);
  const int n = in.readInteger();
  const int perimeter = in.readInteger();
  Outline outline;
  for (int i = 1; i <= n; ++i) {
    in.readNumber();
    const float x = in.readReal();
    const float y = in.readReal();
    if (i <= perimeter) {
      outline.x.push_back(x);
      outline.y.push_back(y);
    }
  }
  return outline;
}

// Crossing count of a ray to the right of the point.
bool inside(const Outline& o, float px, float py) {
  bool in = false;
  const std::size_t n = o.x.size();
  for (std::size_t i = 0, j = n - 1; i < n; j = i++) {
    if ((o.y[i] > py) != (o.y[j] > py) &&
        px < (o.x[j] - o.x[i]) * (py - o.y[i]) / (o.y[j] - o.y[i]) + o.x[i]) {
      in = !in;
    }
  }
  return in;
}

TEST(DemosetPoints, EveryPointStandsInsideTheTown) {
  const Outline outline = townOutline();
  ASSERT_GE(outline.x.size(), 3u);
  for (const char* name : {"DEMOSET.PT1", "DEMOSET.PT2"}) {
    const PointSet set = parsePointsFile(bytesOf(name), 1);
    ASSERT_GE(set.count(), 2) << name;
    ASSERT_LE(set.count(), MaxPoints) << name;
    for (int i = 1; i <= set.count(); ++i) {
      EXPECT_TRUE(inside(outline, set.X(i), set.Y(i))) << name << " point " << i;
    }
  }
}

TEST(DemosetPoints, TheWeightsFileHasOneLinePerSchool) {
  const int n = parsePointsFile(bytesOf("DEMOSET.PT1"), 1).count();
  const std::string weights = bytesOf("DEMOSET.WP1");
  EXPECT_EQ(static_cast<int>(std::count(weights.begin(), weights.end(), '\n')), n);
  for (float w : parsePointsWeightsFile(weights, n, 1)) {
    EXPECT_GT(w, 0);
  }
}

}  // namespace
}  // namespace kora::test
