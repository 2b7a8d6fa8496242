// `kora weights`, `kora moran` and the GAL export on the Columbus map.
#include <gtest/gtest.h>

#include "autocorrelation/weights_file.h"
#include "frontends/common/thread_workers.h"
#include "geobase/polygon_measures.h"
#include "interchange/spatial_commands.h"
#include "points/points_file.h"
#include "tests/interchange/interchange_fixtures.h"

namespace kora::test {
namespace {

// Each test builds its own copy: the constructor imports the map into a temporary drive and adds
// the centroids file, and run() then works on that same directory. Files written by one command
// are therefore there for the next one in the test.
struct ColumbusMap {
  TempDir dir;
  ColumbusMap() {
    const CommandRun run = runCommand(
        true, {Columbus, "A:COLUMBUS", "--drive", "A=" + dir.path().string(), "--plane"});
    // An ASSERT cannot be used in a constructor, because it returns from the function, so this
    // check only records the failure.
    EXPECT_EQ(run.status, 0) << run.complaint;
    // The centroids, as option 1.25 saves them.
    const ImportedMap map(dir, "COLUMBUS");
    // Filled in region order from 1, so entry r - 1 belongs to region r.
    PointSet centroids;
    for (int r = 1; r <= map.regions.count(); ++r) {
      const PolygonMeasures m = polygonMeasures(map.xs(r), map.ys(r));
      centroids.x.push_back(m.centroidX);
      centroids.y.push_back(m.centroidY);
    }
    // The temporary stream closes at the end of this statement, so the file is complete before a
    // command reads it.
    std::ofstream(dir.path() / "COLUMBUS.PTC", std::ios::binary) << pointsFileText(centroids);
  }
  // `args` is a copy because the map name goes in front of it and the drive option behind. Only
  // "moran" makes use of `workers`.
  CommandRun run(const std::string& command, std::vector<std::string> args,
                 Workers* workers = nullptr) const {
    args.insert(args.begin(), "A:COLUMBUS");
    args.push_back("--drive");
    args.push_back("A=" + dir.path().string());
    CommandRun r;
    const CommandOutput out{[&](std::string_view t) { r.said += std::string(t) + "\n"; },
                            [&](std::string_view t) { r.complaint += std::string(t) + "\n"; }};
    if (command == "moran") r.status = runMoran(args, out, workers);
    if (command == "weights") r.status = runWeights(args, out);
    if (command == "export") r.status = runExport(args, out);
    return r;
  }
};

// The number after `key` in a JSON text.
double jsonValue(const std::string& json, const std::string& key) {
  // Finds the first occurrence. Matching both quotes keeps "I" from being found inside a longer
  // key, and the 4 skips two quotes, the colon and the space. A missing key gives -999.
  const auto at = json.find("\"" + key + "\": ");
  return at == std::string::npos ? -999 : std::stod(json.substr(at + key.size() + 4));
}

TEST(SpatialCommands, MoranReportsTheScreensFiguresAndJson) {
  ColumbusMap map;
  const CommandRun text = map.run("moran", {"CRIME"});
  ASSERT_EQ(text.status, 0) << text.complaint;
  EXPECT_NE(text.said.find("  Moran's I = 0.500189             E(I) =-0.020833\n"),
            std::string::npos)
      << text.said;
  EXPECT_NE(text.said.find("  Under normality      0.00856341       5.63     0.0000\n"),
            std::string::npos);
  // Here CRIME is chosen by its number, which counts from 1, instead of by name.
  const CommandRun json = map.run("moran", {"9", "--json", "--lisa", "--seed", "7"});
  ASSERT_EQ(json.status, 0) << json.complaint;
  EXPECT_NEAR(jsonValue(json.said, "I"), 0.500189, 5e-7);
  EXPECT_EQ(jsonValue(json.said, "seed"), 7);
  EXPECT_EQ(jsonValue(json.said, "links"), 236);
  // The map has 49 regions, so this shows that the local figures run to the last one.
  EXPECT_NE(json.said.find("{\"region\": 49, "), std::string::npos);
  // The same numbers on four threads; another start, other permutations.
  ThreadWorkers four(4);
  EXPECT_EQ(map.run("moran", {"9", "--json", "--lisa", "--seed", "7"}, &four).said, json.said);
  EXPECT_NE(map.run("moran", {"9", "--json", "--lisa", "--seed", "8"}).said, json.said);
}

TEST(SpatialCommands, WeightsFileWrittenOnceAndReadBack) {
  ColumbusMap map;
  const CommandRun made = map.run("weights", {"--rook", "--write", "R"});
  ASSERT_EQ(made.status, 0) << made.complaint;
  // Queen contiguity has 236 links on this map; the 36 missing here join regions that meet only at
  // a point.
  EXPECT_NE(made.said.find("200 links"), std::string::npos) << made.said;
  const ImportedMap columbus(map.dir, "COLUMBUS");
  EXPECT_EQ(map.dir.bytes("COLUMBUS.WTR"), weightsFileBytes(rookContiguity(columbus.regions)));
  EXPECT_EQ(map.run("weights", {"--rook", "--write", "R"}).status, 2);
  EXPECT_EQ(map.run("weights", {"--queen", "--write", "R", "--force"}).status, 0);
  const CommandRun viaFile = map.run("moran", {"CRIME", "--weights", "file:R", "--json"});
  EXPECT_NEAR(jsonValue(viaFile.said, "I"), 0.500189, 5e-7);

  const CommandRun gal =
      map.run("export", {(map.dir.path() / "columbus.gal").string(), "--weights", "knn:4"});
  ASSERT_EQ(gal.status, 0) << gal.complaint;
  const std::string galBytes = map.dir.bytes("columbus.gal");
  // The header gives 49 regions, and region 1 then has its four nearest neighbours. One header
  // line and two lines for each region make 1 + 2 * 49 = 99.
  EXPECT_TRUE(galBytes.starts_with("0 49\n1 4\n")) << galBytes;
  EXPECT_EQ(std::count(galBytes.begin(), galBytes.end(), '\n'), 99);
}

TEST(SpatialCommands, BadInputEndsWithAPlainMessage) {
  ColumbusMap map;
  // `message` need only occur somewhere in the complaint, so several cases give just its telling
  // part.
  struct Case {
    const char* command;
    std::vector<std::string> args;
    const char* message;
  } cases[] = {
      {"moran", {"NOPE"}, "kora moran: there is no variable \"NOPE\" in the map\n"},
      {"moran", {"99"}, "kora moran: there is no variable number 99 (the map has 20)\n"},
      {"moran", {"CRIME", "--weights", "file:Z"}, "not found"},
      {"moran", {"CRIME", "--weights", "knn:49"}, "k must lie between 1 and 48"},
      {"moran", {"CRIME", "--weights", "band:0.001"}, "links no two centroids"},
      {"moran", {"CRIME", "--weights", "hex"}, "Unknown weights hex"},
      {"moran", {"CRIME", "--permutations", "x"}, "--permutations wants a whole number"},
      {"moran", {"THOUS"}, "The variable has the same value in every region."},
      {"weights", {}, "give one of --queen, --rook, --knn K and --band D"},
      {"weights", {"--queen", "--write", "QQ"}, "--write wants one character"},
  };
  for (const Case& c : cases) {
    const CommandRun r = map.run(c.command, c.args);
    EXPECT_EQ(r.status, 2) << c.message;
    EXPECT_NE(r.complaint.find(c.message), std::string::npos) << r.complaint;
  }
  // The centroids file is needed for distance weights: a map without one.
  std::filesystem::remove(map.dir.path() / "COLUMBUS.PTC");
  // The removal has to follow the loop, because the band:0.001 case gets its answer from those
  // centroids.
  EXPECT_NE(map.run("moran", {"CRIME", "--weights", "knn:4"}).complaint.find("COLUMBUS.PTC: not found"),
            std::string::npos);
}

}  // namespace
}  // namespace kora::test
