// The bundled DEMOSET map: its files can be made again, byte for byte, by
// running the key scripts through the program, and its regions are valid
// polygons that divide the town without gaps or overlaps.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "geobase/map_coordinates.h"
#include "geobase/polygon_measures.h"
#include "geobase/region_file.h"

namespace kora::test {
namespace {

namespace fs = std::filesystem;

const fs::path Source = KORA_SOURCE_DIR;

std::string bytesOf(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// The DEMOSET files of a directory by name.
std::map<std::string, std::string> demosetFiles(const fs::path& dir) {
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::directory_iterator(dir)) {
    const std::string name = entry.path().filename().string();
    if (name.starts_with("DEMOSET.")) {
      files[name] = bytesOf(entry.path());
    }
  }
  return files;
}

fs::path program() {
  if (const char* dir = std::getenv("KORA_BINARY_DIR")) {
    return fs::path(dir) / "app" / "kora";
  }
  // Run by hand: the test program stands in <build>/tests.
  return fs::read_symlink("/proc/self/exe").parent_path().parent_path() / "app" / "kora";
}

TEST(Demoset, TheScriptsMakeTheCommittedFilesAgain) {
  const fs::path kora = program();
  ASSERT_TRUE(fs::exists(kora)) << "build the kora program first: " << kora;
  const fs::path dir =
      fs::temp_directory_path() / ("kora-demoset-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  fs::copy_file(Source / "data" / "DEMOSET.DAT", dir / "DEMOSET.DAT");
  const std::string command = "sh '" + (Source / "scripts" / "make-demoset.sh").string() +
                              "' '" + kora.string() + "' '" + dir.string() + "'";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;

  const auto made = demosetFiles(dir);
  const auto committed = demosetFiles(Source / "data");
  for (const auto& [name, bytes] : committed) {
    ASSERT_TRUE(made.contains(name)) << name << " is not made by the scripts";
    EXPECT_EQ(made.at(name), bytes) << name << " differs from the committed file";
  }
  for (const auto& [name, bytes] : made) {
    EXPECT_TRUE(committed.contains(name)) << name << " is made but not committed";
  }
  fs::remove_all(dir);
}

// Whether the segments a-b and c-d cross at a point inside both.
bool properlyCross(float ax, float ay, float bx, float by, float cx, float cy, float dx,
                   float dy) {
  auto side = [](float px, float py, float qx, float qy, float rx, float ry) {
    const double v = (static_cast<double>(qx) - px) * (static_cast<double>(ry) - py) -
                     (static_cast<double>(qy) - py) * (static_cast<double>(rx) - px);
    return (v > 0) - (v < 0);
  };
  return side(cx, cy, dx, dy, ax, ay) * side(cx, cy, dx, dy, bx, by) < 0 &&
         side(ax, ay, bx, by, cx, cy) * side(ax, ay, bx, by, dx, dy) < 0;
}

TEST(Demoset, TheWardsAreSimplePolygonsThatFillTheTown) {
  const MapCoordinates map =
      parseCoordinateFile(bytesOf(Source / "data" / "DEMOSET.COO"), 1);
  const RegionTable wards = parseRegionFile(bytesOf(Source / "data" / "DEMOSET.REG"), 1);
  ASSERT_GE(map.pointCount, 60);
  ASSERT_LE(map.pointCount, 150);
  ASSERT_GE(wards.count(), 10);
  ASSERT_LE(wards.count(), 15);
  ASSERT_FALSE(findRegionFault(wards, map.pointCount));

  std::vector<std::int16_t> outline;
  for (int i = 1; i <= map.perimeterCount; ++i) {
    outline.push_back(static_cast<std::int16_t>(i));
  }
  std::vector<std::vector<std::int16_t>> rings = wards.points;
  rings.push_back(outline);
  float wardAreas = 0;
  for (std::size_t r = 0; r < rings.size(); ++r) {
    const auto& ring = rings[r];
    const std::size_t n = ring.size();
    std::vector<float> vx, vy;
    for (std::int16_t p : ring) {
      vx.push_back(map.X(p));
      vy.push_back(map.Y(p));
    }
    for (std::size_t i = 0; i < n; ++i) {
      for (std::size_t j = i + 2; j < n; ++j) {
        if (i == 0 && j == n - 1) {
          continue;  // neighbours through the closing edge
        }
        EXPECT_FALSE(properlyCross(vx[i], vy[i], vx[(i + 1) % n], vy[(i + 1) % n], vx[j],
                                   vy[j], vx[(j + 1) % n], vy[(j + 1) % n]))
            << "ring " << r + 1 << " crosses itself at edges " << i + 1 << " and "
            << j + 1;
      }
    }
    const PolygonMeasures m = polygonMeasures(vx, vy);
    ASSERT_TRUE(m.hasCentroid) << "ring " << r + 1;
    if (r + 1 < rings.size()) {
      wardAreas += m.area;
    } else {
      // Quarter-kilometre coordinates: every area is exact in single
      // precision, so the wards add up to the town exactly.
      EXPECT_EQ(wardAreas, m.area);
    }
  }
}

}  // namespace
}  // namespace kora::test
