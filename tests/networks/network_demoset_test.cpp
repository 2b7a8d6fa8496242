// The networks of the bundled DEMOSET map: the roads join the ward centres
// with a few one-way streets, the bus line serves the places of points
// file 1, every node reaches every other respecting the directions, and
// the weights serve the road network.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "networks/distance_matrix_build.h"
#include "networks/network_files.h"
#include "points/points_file.h"
#include "shell/data_file.h"

namespace kora::test {
namespace {

const std::filesystem::path Data = std::filesystem::path(KORA_SOURCE_DIR) / "data";

std::string bytesOf(const std::string& name) {
  std::ifstream in(Data / name, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The ward centres: one X, Y pair a line, one line per ward.
PointSet wardCentres() {
  DataFileReader in(bytesOf("DEMOSET.PNT"), 1);
  PointSet set;
  while (!in.atEnd()) {
    const float x = in.readReal();
    set.add(x, in.readReal());
  }
  return set;
}

TEST(NetworkDemoset, NodesStandAtTheTownsPlaces) {
  const struct {
    const char* network;
    PointSet places;
  } cases[] = {{"DEMOSET.NW1", wardCentres()},
               {"DEMOSET.NW2", parsePointsFile(bytesOf("DEMOSET.PT1"), 1)}};
  for (const auto& c : cases) {
    const NetworkFile net = parseNetworkFile(bytesOf(c.network), 1);
    const PointSet& places = c.places;
    ASSERT_EQ(net.recordCount(), places.count()) << c.network;
    for (int i = 1; i <= places.count(); ++i) {
      EXPECT_EQ(net.nodes[static_cast<std::size_t>(i - 1)],
                (NetworkNode{static_cast<std::int16_t>(i), places.X(i), places.Y(i)}))
          << c.network << " node " << i;
    }
    EXPECT_EQ(net.scale.unit, "km");
  }
}

TEST(NetworkDemoset, LinkagesAreConnectedAndTheirFilesAgree) {
  const struct {
    const char* tail;
    const char* network;
    int oneWayAtLeast;
  } cases[] = {{"11", "DEMOSET.NW1", 2}, {"21", "DEMOSET.NW2", 8}};
  for (const auto& c : cases) {
    const std::vector<LinkRecord> links =
        parseLinkageFile(bytesOf(std::string("DEMOSET.L") + c.tail), 1);
    int oneWay = 0;
    for (const LinkRecord& link : links) {
      oneWay += link.twoWay() ? 0 : 1;
    }
    EXPECT_GE(oneWay, c.oneWayAtLeast) << c.tail;
    const DistanceFile distances = parseDistanceFile(bytesOf(std::string("DEMOSET.D") + c.tail), 1);
    EXPECT_EQ(distances.records.size(), 2 * links.size()) << c.tail;
    const DistanceMatrix m =
        parseDistanceMatrixFile(bytesOf(std::string("DEMOSET.X") + c.tail), 1);
    EXPECT_EQ(m.count, parseNetworkFile(bytesOf(c.network), 1).highestNode) << c.tail;
    for (const float v : m.values) {
      EXPECT_LT(v, OneWayPenalty) << c.tail;  // no warning: every node reaches every other
    }
  }
  const std::vector<float> weights = parseNodesWeightsFile(bytesOf("DEMOSET.WN1"), 12, 1);
  EXPECT_EQ(weights.size(), 12u);
}

}  // namespace
}  // namespace kora::test
