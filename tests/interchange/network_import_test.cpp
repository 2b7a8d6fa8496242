// kora import-network: line layers made here become networks; the files
// are read back, and compared with the same links typed at the menus.
#include <gtest/gtest.h>

#include <cmath>

#include "frontends/common/thread_workers.h"
#include "interchange/road_network.h"
#include "networks/network_files.h"
#include "networks/network_menu.h"
#include "tests/interchange/interchange_fixtures.h"
#include "tests/points/points_test_support.h"

namespace kora::test {
namespace {

CommandRun importNetwork(const fs::path& dir, const std::string& file,
                         std::vector<std::string> more = {}) {
  std::vector<std::string> args{file, "A:MAP", "--drive", "A=" + dir.string()};
  args.insert(args.end(), more.begin(), more.end());
  CommandRun run;
  const CommandOutput out{
      [&](std::string_view t) { run.said += std::string(t) + "\n"; },
      [&](std::string_view t) { run.complaint += std::string(t) + "\n"; }};
  ThreadWorkers workers(2);
  run.status = runImportNetwork(args, out, &workers);
  return run;
}

std::string line(std::initializer_list<std::pair<double, double>> points) {
  std::string wkt = "LINESTRING (";
  for (const auto& [x, y] : points) {
    char t[80];
    std::snprintf(t, sizeof t, "%s%.17g %.17g", wkt.back() == '(' ? "" : ",", x, y);
    wkt += t;
  }
  return wkt + ")";
}

TestFeature road(std::initializer_list<std::pair<double, double>> points,
                 const std::string& oneway = "no") {
  return {line(points), {}, {{"oneway", oneway}}};
}

// A typed map: a square from (-1, -1) to (5, 5), scale 2.5 miles.
const std::string SquareMap =
    "4,4\r\n1,-1,-1\r\n2,5,-1\r\n3,5,5\r\n4,-1,5\r\n2.5,miles\r\n";

bool said(const CommandRun& run, const std::string& text) {
  return run.said.find(text) != std::string::npos;
}

// The network and linkage files read back.
struct ImportedNetwork {
  NetworkFile network;
  std::vector<LinkRecord> links;
  DistanceFile distances;
  ImportedNetwork(const TempDir& dir, char c = '1') {
    network = parseNetworkFile(dir.bytes(std::string("MAP.NW") + c), 0);
    links = parseLinkageFile(dir.bytes(std::string("MAP.L") + c + "1"), 0);
    distances = parseDistanceFile(dir.bytes(std::string("MAP.D") + c + "1"), 0);
  }
  std::pair<float, float> node(int i) const {
    return {network.nodes[static_cast<std::size_t>(i - 1)].x,
            network.nodes[static_cast<std::size_t>(i - 1)].y};
  }
  // The distance of the record from a to b.
  float distance(int a, int b) const {
    for (const DistanceRecord& r : distances.records) {
      if (r.from == a && r.to == b) return r.distance;
    }
    return -1;
  }
};

TEST(NetworkImport, StraightLinesGiveTheFilesOfTheSameLinksTypedAtTheMenu) {
  // A square with a diagonal, one side one-way, and a spur, in straight
  // one-segment lines drawn in both directions.
  Harness h(bareHarness());
  TempDir layer;
  writeLayer(layer / "roads.shp", {road({{0, 0}, {3, 0}}), road({{3, 4}, {3, 0}}, "yes"),
                                   road({{3, 4}, {0, 4}}), road({{0, 0}, {0, 4}}),
                                   road({{0, 0}, {3, 4}}), road({{3, 4}, {4.5, 4.75}})});
  h.writeFile("MAP.COO", SquareMap);
  const CommandRun run =
      importNetwork(h.dir(), layer / "roads.shp", {"--oneway", "oneway=yes"});
  ASSERT_EQ(run.status, 0) << run.complaint;
  EXPECT_TRUE(
      said(run, "Network A:MAP.NW1: 5 nodes; linkage A:MAP.L11: 6 links, 1 one-way"))
      << run.said;
  EXPECT_TRUE(said(run, "taken as they are (A:MAP.IMP")) << run.said;
  const std::vector<LinkRecord> links = parseLinkageFile(h.fileBytes("MAP.L11"), 0);
  ASSERT_EQ(links.size(), 6u);

  // The same links typed through option 1.52 as linkage 2 of network 1.
  Session& s = h.session();
  s.mainMenuEntries[2] = runNetworkMenu;
  s.state.defaultDrive = "A:";
  s.state.defaultStem = "MAP";
  s.state.dataFilePrefix = "A:MAP";
  h.startAtMainMenu();
  h.keys("2");
  ASSERT_EQ(h.row(1).substr(0, 23), "1.5       NETWORK FILES");
  h.keys("2y1n2");
  h.line(std::to_string(links.size()));
  for (const LinkRecord& l : links) {
    h.line(std::to_string(l.start) + "," + std::to_string(l.end) + "," +
           std::to_string(l.direction));
  }
  ASSERT_EQ(h.row(1).substr(0, 4), "1.5 ") << h.screenText();
  for (const char* kind : {"L", "D", "X"}) {
    EXPECT_EQ(h.fileBytes(std::string("MAP.") + kind + "11"),
              h.fileBytes(std::string("MAP.") + kind + "12"))
        << kind;
  }
  // The one-way side runs as it was drawn, from (3, 4) to (3, 0); the scale
  // makes its 4 grid units 10 miles.
  const NetworkFile net = parseNetworkFile(h.fileBytes("MAP.NW1"), 0);
  EXPECT_EQ(net.scale.factor, 2.5f);
  EXPECT_EQ(net.scale.unit, "miles");
  const auto at = [&](int node) {
    const auto& record = net.nodes[static_cast<std::size_t>(node - 1)];
    return std::make_pair(record.x, record.y);
  };
  const LinkRecord oneWay = links[1];
  EXPECT_EQ(oneWay.direction, 1);
  EXPECT_EQ(at(oneWay.start), std::make_pair(3.0f, 4.0f));
  EXPECT_EQ(at(oneWay.end), std::make_pair(3.0f, 0.0f));
  EXPECT_NE(h.fileBytes("MAP.D11").find(
                zoned({" " + std::to_string(oneWay.start) + " ",
                       " " + std::to_string(oneWay.end) + " ", " 10 "})),
            std::string::npos);
}

TEST(NetworkImport, AChainBetweenJunctionsIsOneLinkOfItsLengthAlongTheVertices) {
  TempDir dir;
  // An L-shaped street whose second vertex another street meets, a square
  // loop hanging from its end, and a street crossing it between vertices
  // (no junction: a bridge), which is a piece of its own.
  writeLayer(
      dir / "roads.geojson",
      {road({{0, 0}, {1, 0}, {2, 0}, {2, 1}}), road({{1, -1}, {1, 0}}),
       road({{2, 1}, {2, 2}, {3, 2}, {3, 1}, {2, 1}}), road({{1.5, -0.5}, {1.5, 0.5}})},
      0);
  const CommandRun run =
      importNetwork(dir.path(), dir / "roads.geojson", {"--snap", "0"});
  ASSERT_EQ(run.status, 0) << run.complaint;
  const ImportedNetwork n(dir);
  // Nodes: the ends (0,0), (2,1), (1,-1), the shared vertex (1,0), and two
  // put into the loop so that it is three links between distinct nodes.
  ASSERT_EQ(n.network.nodes.size(), 6u);
  EXPECT_EQ(n.node(1), std::make_pair(0.0f, 0.0f));
  EXPECT_EQ(n.node(2), std::make_pair(1.0f, 0.0f));
  EXPECT_EQ(n.node(3), std::make_pair(2.0f, 1.0f));
  ASSERT_EQ(n.links.size(), 6u);
  EXPECT_EQ(n.distance(1, 2), 1.0f);
  EXPECT_EQ(n.distance(2, 3), 2.0f);  // along (2,0), not the straight 1.414
  EXPECT_EQ(n.distance(3, 2), 2.0f);
  float loop = 0;
  for (std::size_t k = 3; k < 6; ++k)
    loop += n.distance(n.links[k].start, n.links[k].end);
  EXPECT_EQ(loop, 4.0f);
  EXPECT_TRUE(said(run, "2 nodes put inside parallel roads and closed loops"))
      << run.said;
  EXPECT_TRUE(
      said(run, "left out: 1 piece not connected to the largest (2 nodes, 1 link"))
      << run.said;

  // Two streets between the same junctions: the longer gets a node, so
  // the matrix keeps the shorter as the direct distance.
  TempDir twice;
  writeLayer(
      twice / "roads.geojson",
      {road({{0, 0}, {0, 3}, {4, 3}}), road({{0, 0}, {4, 3}}), road({{4, 3}, {0, 0}})},
      0);
  ASSERT_EQ(importNetwork(twice.path(), twice / "roads.geojson").status, 0);
  const ImportedNetwork p(twice);
  EXPECT_EQ(p.network.nodes.size(), 3u);
  ASSERT_EQ(p.links.size(), 3u);
  EXPECT_EQ(p.distance(1, 3), 5.0f);
  const DistanceMatrix m = parseDistanceMatrixFile(twice.bytes("MAP.X11"), 0);
  EXPECT_EQ(m.at(1, 3), 5.0f);
}

TEST(NetworkImport, EndsWithinTheSnappingDistanceAreOneJunction) {
  struct Case {
    std::vector<std::string> options;
    std::size_t nodes;
    std::string summary;
  };
  const Case cases[] = {
      {{}, 4, "left out: no piece; the network is connected"},
      {{"--snap", "0.0001"}, 4, "vertices closer than 0.0001 grid units (0.0001 km)"},
      {{"--snap", "0"},
       3,
       "left out: 1 piece not connected to the largest (2 nodes, 1 link, 10.00 km)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.summary);
    TempDir dir;
    // Three streets meeting at (10, 10), the second's end 1e-6 off: apart,
    // the first and third are the larger piece.
    writeLayer(dir / "roads.shp",
               {road({{0, 10}, {10, 10}}), road({{10.000001, 10}, {20, 10}}),
                road({{10, 10}, {10, 10.001}})});
    std::ofstream(dir / "MAP.COO")
        << "4,4\r\n1,0,0\r\n2,30,0\r\n3,30,30\r\n4,0,30\r\n1,km\r\n";
    const CommandRun run = importNetwork(dir.path(), dir / "roads.shp", c.options);
    ASSERT_EQ(run.status, 0) << run.complaint;
    EXPECT_TRUE(said(run, c.summary)) << run.said;
    EXPECT_EQ(ImportedNetwork(dir).network.nodes.size(), c.nodes);
  }
}

TEST(NetworkImport, OneWayConditionsFollowTheDirectionEachLineIsDrawn) {
  struct Case {
    std::vector<std::string> options;
    std::vector<int> directions;  // per link
  };
  const Case cases[] = {
      {{}, {2, 2, 2}},
      {{"--oneway", "oneway=yes"}, {1, 2, 2}},
      {{"--oneway", "oneway=YES", "--oneway", "oneway=1"}, {1, 2, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.options.size());
    TempDir dir;
    writeLayer(dir / "roads.gpkg", {road({{0, 0}, {1, 0}}, "yes"), road({{2, 0}, {1, 0}}),
                                    road({{3, 0}, {2, 0}}, "1")});
    const CommandRun run = importNetwork(dir.path(), dir / "roads.gpkg", c.options);
    ASSERT_EQ(run.status, 0) << run.complaint;
    const ImportedNetwork n(dir);
    ASSERT_EQ(n.links.size(), 3u);
    for (std::size_t k = 0; k < 3; ++k) {
      EXPECT_EQ(n.links[k].direction, c.directions[k]) << k;
      // Against a one-way link the reverse record is the penalty.
      const float back = n.distance(n.links[k].end, n.links[k].start);
      EXPECT_EQ(back, c.directions[k] == 1 ? OneWayPenalty : 1.0f) << k;
    }
    // The third line runs from (3, 0) to (2, 0): its link starts there.
    EXPECT_EQ(n.node(n.links[2].start), std::make_pair(3.0f, 0.0f));
    EXPECT_EQ(said(run, "Warning!  The network file you created is physically connected"),
              (c.directions != std::vector<int>{2, 2, 2}));
  }
}

TEST(RoadNetworkBuild, RepeatedStraightSegmentsAreOneLinkTravelledAsEitherAllows) {
  struct Case {
    const char* what;
    bool firstOneWay, secondOneWay, secondReversed;
    bool oneWay;  // the link made of the two
  };
  const Case cases[] = {
      {"two one-way, the same way", true, true, false, true},
      {"two one-way, opposite ways", true, true, true, false},
      {"one-way and two-way", true, false, false, false},
  };
  for (const Case& c : cases) {
    RoadLine a{{0, 1}, {0, 0}, c.firstOneWay};
    RoadLine b{{0, 1}, {0, 0}, c.secondOneWay};
    if (c.secondReversed) b.x = {1, 0};
    const RoadNetwork net = buildRoadNetwork({a, b}, {});
    ASSERT_EQ(net.links.size(), 1u) << c.what;
    EXPECT_EQ(net.links[0].oneWay, c.oneWay) << c.what;
    EXPECT_EQ(net.links[0].start, 1) << c.what;  // as the first line runs
    EXPECT_EQ(net.duplicatesMerged, 1) << c.what;
  }
}

TEST(NetworkImport, ThePlacementOfTheImportedMapPutsTheNodesOnItsGrid) {
  // Two squares of longitude and latitude imported as a map (projected to
  // a plane of its own); roads along their edges, one leaving the map at
  // its top and one wholly beyond it.
  TempDir dir;
  const double x0 = 10, y0 = 50;
  const auto square = [](double x, double y) {
    const std::string ring =
        line({{x, y}, {x + 0.1, y}, {x + 0.1, y + 0.1}, {x, y + 0.1}, {x, y}});
    return "POLYGON ((" + ring.substr(std::string("LINESTRING (").size()) + ")";
  };
  writeLayer(dir / "wards.geojson", {{square(x0, y0), {}}, {square(x0 + 0.1, y0), {}}},
             4326);
  ASSERT_EQ(runCommand(true, {dir / "wards.geojson", "A:MAP", "--drive",
                              "A=" + dir.path().string()})
                .status,
            0);
  writeLayer(dir / "roads.gpkg",
             {TestFeature{line({{x0, y0}, {x0 + 0.1, y0}, {x0 + 0.2, y0}}), {}},
              TestFeature{line({{x0 + 0.1, y0}, {x0 + 0.15, y0 + 0.15}}), {}},
              TestFeature{line({{x0 + 1, y0 + 1}, {x0 + 1.1, y0 + 1}}), {}}},
             4326);
  const CommandRun run = importNetwork(dir.path(), dir / "roads.gpkg");
  ASSERT_EQ(run.status, 0) << run.complaint;
  EXPECT_TRUE(said(run, "put through the map's projection (+proj=laea")) << run.said;
  EXPECT_TRUE(said(run, "1 line outside it left out, 1 cut at its edge")) << run.said;
  const ImportedNetwork n(dir);
  const MapCoordinates map = parseCoordinateFile(dir.bytes("MAP.COO"), 0);
  // The nodes of the road along the bottom are corners of the map.
  int corners = 0;
  float top = -HUGE_VALF;
  for (int i = 1; i <= map.pointCount; ++i) {
    top = std::max(top, map.Y(i));
    for (const NetworkNode& node : n.network.nodes) {
      corners += map.X(i) == node.x && map.Y(i) == node.y ? 1 : 0;
    }
  }
  EXPECT_EQ(n.network.nodes.size(), 4u);
  EXPECT_EQ(corners, 3);
  EXPECT_EQ(n.network.scale.unit, "km");
  EXPECT_NEAR(n.distance(1, 2), 7.2, 0.1);  // a tenth of a degree of longitude at 50 N
  // The road to the north-east is cut at the top of the map's extent.
  EXPECT_EQ(n.node(4).second, top);
}

TEST(NetworkImport, ALayerTooLargeForANetworkGetsTheRemedyAndWritesNothing) {
  // A comb: a spine of 16,400 segments and a tooth at every vertex make
  // 32,802 nodes.
  TempDir dir;
  std::vector<TestFeature> comb;
  std::string spine = "LINESTRING (";
  for (int i = 0; i <= 16400; ++i) {
    spine += (i ? "," : "") + std::to_string(i) + " 0";
    comb.push_back({line({{i, 0}, {i, 1}}), {}, {{"highway", "service"}}});
  }
  comb.push_back({spine + ")", {}, {{"highway", "primary"}}});
  writeLayer(dir / "roads.shp", comb);
  const CommandRun run = importNetwork(dir.path(), dir / "roads.shp");
  EXPECT_EQ(run.status, 2);
  EXPECT_NE(
      run.complaint.find("makes 32,802 nodes and 32,801 links, more nodes than a network "
                         "can number (32,767): take fewer roads with --where on the road "
                         "class, for example --where \"highway IN ("),
      std::string::npos)
      << run.complaint;
  for (const std::string& name : dir.names())
    EXPECT_EQ(name.rfind("roads.", 0), 0u) << name;
  // The remedy works.
  const CommandRun fewer =
      importNetwork(dir.path(), dir / "roads.shp", {"--where", "highway = 'primary'"});
  ASSERT_EQ(fewer.status, 0) << fewer.complaint;
  EXPECT_TRUE(said(fewer, "2 nodes; linkage A:MAP.L11: 1 link,")) << fewer.said;
}

TEST(NetworkImport, BadInputIsOneLineAndExitTwoAndAnExistingNetworkStays) {
  TempDir dir;
  writeLayer(dir / "roads.shp", {road({{0, 0}, {1, 0}})});
  std::ofstream(dir / "MAP.NW1") << "old";
  struct Case {
    std::vector<std::string> options;
    std::string message;
  };
  const Case cases[] = {
      {{"--char", "1"}, "A:MAP.NW1 already exists; give --force"},
      {{"--oneway", "dir=yes"},
       "--oneway: layer roads has no field \"dir\" (its fields: oneway)"},
      {{"--oneway", "oneway"}, "--oneway wants FIELD=VALUE"},
      {{"--snap", "-1"}, "--snap wants a distance of 0 or more"},
      {{"--char", "%"}, "--char wants one letter or digit"},
      {{"--where", "nosuchfield = 1"}, "cannot be used on layer roads"},
  };
  for (const Case& c : cases) {
    const CommandRun run = importNetwork(dir.path(), dir / "roads.shp", c.options);
    EXPECT_EQ(run.status, 2) << c.message;
    EXPECT_NE(run.complaint.find(c.message), std::string::npos) << run.complaint;
  }
  EXPECT_EQ(dir.bytes("MAP.NW1"), "old");
  EXPECT_EQ(importNetwork(dir.path(), dir / "nothere.shp").status, 2);
  // Without --char the first free character is taken.
  const CommandRun run = importNetwork(dir.path(), dir / "roads.shp", {"--json"});
  ASSERT_EQ(run.status, 0) << run.complaint;
  EXPECT_NE(run.said.find("{\"network\": \"A:MAP.NW2\", \"linkage\": \"A:MAP.L21\", "),
            std::string::npos)
      << run.said;
  EXPECT_NE(run.said.find("\"nodes\": 2, \"links\": 1, \"one_way_links\": 0"),
            std::string::npos)
      << run.said;
  EXPECT_NE(run.said.find("\"matrix_bytes\": " +
                          std::to_string(dir.bytes("MAP.X21").size()) + ", "),
            std::string::npos)
      << run.said;
  EXPECT_EQ(dir.bytes("MAP.NW1"), "old");
  // --force replaces network 1 and its linkage.
  ASSERT_EQ(
      importNetwork(dir.path(), dir / "roads.shp", {"--char", "1", "--force"}).status, 0);
  EXPECT_EQ(dir.bytes("MAP.NW1"), dir.bytes("MAP.NW2"));
  EXPECT_EQ(dir.bytes("MAP.X11"), dir.bytes("MAP.X21"));
}

TEST(NetworkImport, LondonsUndergroundOverItsBoroughs) {
  const std::string london = std::string(KORA_REFERENCE_DIR) + "/london/";
  TempDir dir;
  ASSERT_EQ(runCommand(true, {london + "londonBoroughs.json", "A:MAP", "--drive",
                              "A=" + dir.path().string()})
                .status,
            0);
  const CommandRun loose = importNetwork(dir.path(), london + "londonTubeLines.json");
  ASSERT_EQ(loose.status, 0) << loose.complaint;
  EXPECT_TRUE(said(loose, "pieces not connected to the largest")) << loose.said;
  const CommandRun run = importNetwork(dir.path(), london + "londonTubeLines.json",
                                       {"--snap", "0.01", "--char", "U"});
  ASSERT_EQ(run.status, 0) << run.complaint;
  EXPECT_TRUE(
      said(run, "Network A:MAP.NWU: 394 nodes; linkage A:MAP.LU1: 445 links, 0 one-way"))
      << run.said;
  EXPECT_TRUE(said(run, "left out: no piece; the network is connected")) << run.said;
  EXPECT_TRUE(said(run, "4 lines outside it left out, 2 cut at its edge")) << run.said;
  const ImportedNetwork n(dir, 'U');
  const MapCoordinates map = parseCoordinateFile(dir.bytes("MAP.COO"), 0);
  float minX = HUGE_VALF, maxX = -HUGE_VALF, minY = HUGE_VALF, maxY = -HUGE_VALF;
  for (int i = 1; i <= map.pointCount; ++i) {
    minX = std::min(minX, map.X(i));
    maxX = std::max(maxX, map.X(i));
    minY = std::min(minY, map.Y(i));
    maxY = std::max(maxY, map.Y(i));
  }
  for (const NetworkNode& node : n.network.nodes) {
    EXPECT_TRUE(node.x >= minX && node.x <= maxX && node.y >= minY && node.y <= maxY)
        << node.number;
  }
  // Every pair of stations is joined, the farthest some way across London.
  const DistanceMatrix m = parseDistanceMatrixFile(dir.bytes("MAP.XU1"), 0);
  const float longest = *std::max_element(m.values.begin(), m.values.end());
  EXPECT_GT(longest, 40);
  EXPECT_LT(longest, 100);
}

}  // namespace
}  // namespace kora::test
