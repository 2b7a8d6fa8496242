// kora import on small layers made here with GDAL: what becomes of shared
// edges, holes, parts, longitude and latitude, fields, and bad input.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

#include "geobase/polygon_measures.h"
#include "geobase/spatial_characteristics.h"
#include "mapping/class_bounds.h"
#include "mapping/map_display.h"
#include "mapping/map_window.h"
#include "platform/machine.h"
#include "tests/interchange/interchange_fixtures.h"

namespace kora::test {
namespace {

const std::string TwoSquares[] = {"POLYGON ((0 0,1 0,1 1,0 1,0 0))",
                                  "POLYGON ((1 0,2 0,2 1,1 1,1 0))"};

std::vector<std::string> importArgs(const TempDir& dir, const std::string& layer,
                                    std::vector<std::string> more = {}) {
  std::vector<std::string> args{layer, "A:MAP", "--drive", "A=" + dir.path().string()};
  args.insert(args.end(), more.begin(), more.end());
  return args;
}

std::vector<std::string> withPlane(std::vector<std::string> args) {
  args.push_back("--plane");
  return args;
}

// An n x n grid of unit squares, row by row.
std::vector<TestFeature> gridOfSquares(int n) {
  std::vector<TestFeature> grid;
  for (int i = 0; i < n; ++i) {
    for (int j = 0; j < n; ++j) {
      const std::string x0 = std::to_string(i), x1 = std::to_string(i + 1);
      const std::string y0 = std::to_string(j), y1 = std::to_string(j + 1);
      grid.push_back({"POLYGON ((" + x0 + " " + y0 + "," + x1 + " " + y0 + "," + x1 +
                          " " + y1 + "," + x0 + " " + y1 + "," + x0 + " " + y0 + "))",
                      {}});
    }
  }
  return grid;
}

float areaOf(const std::vector<float>& x, const std::vector<float>& y) {
  return polygonMeasures(x, y).area;
}

TEST(Import, TwoSquaresSharingAnEdgeMakeACompleteMap) {
  TempDir dir;
  writeLayer(dir / "squares.shp", {{TwoSquares[0], {{"POP", 120}, {"RATE", 4.5}}},
                                   {TwoSquares[1], {{"POP", 80}, {"RATE", 2}}}});
  const CommandRun run =
      runCommand(true, importArgs(dir, dir / "squares.shp", {"--plane"}));
  ASSERT_EQ(run.status, 0) << run.complaint;
  EXPECT_EQ(dir.names(),
            (std::vector<std::string>{"MAP.COO", "MAP.DAT", "MAP.IMP", "MAP.KEY", "MAP.PNT",
                                      "MAP.REG", "MAP.VAR", "squares.dbf", "squares.shp",
                                      "squares.shx"}));
  EXPECT_NE(run.said.find("Map A:MAP: 2 regions, 6 points (6 on the outer perimeter)"),
            std::string::npos)
      << run.said;
  EXPECT_NE(run.said.find("left out: nothing"), std::string::npos) << run.said;

  const ImportedMap map(dir, "MAP");
  EXPECT_EQ(map.coordinates.pointCount, 6);
  EXPECT_EQ(map.coordinates.perimeterCount, 6);
  EXPECT_EQ(map.coordinates.scaleFactor, 1.0f);
  EXPECT_EQ(map.coordinates.scaleUnit, "units");
  ASSERT_EQ(map.regions.count(), 2);
  EXPECT_EQ(map.regions.maxPoints, 4);
  std::set<int> first(map.regions.region(1).begin(), map.regions.region(1).end());
  int shared = 0;
  for (int p : map.regions.region(2)) shared += static_cast<int>(first.count(p));
  EXPECT_EQ(shared, 2);
  for (int r = 1; r <= 2; ++r) {
    EXPECT_EQ(map.regions.region(r).size(), 4u);
    EXPECT_FLOAT_EQ(areaOf(map.xs(r), map.ys(r)), 1.0f);
    const auto [cx, cy] = map.centres[static_cast<std::size_t>(r - 1)];
    EXPECT_TRUE(insidePolygon(map.xs(r), map.ys(r), cx, cy)) << r;
  }
  EXPECT_EQ(map.variables.names, (std::vector<std::string>{"POP", "RATE"}));
  EXPECT_EQ(map.variables.values,
            (std::vector<std::vector<float>>{{120, 80}, {4.5f, 2}}));
  // The typed input file holds the same points, as option 1.1 reads them.
  const CoordinateInput typed = parseCoordinateInput(dir.bytes("MAP.DAT"), 0);
  ASSERT_EQ(typed.count(), 6);
  for (int i = 1; i <= 6; ++i) {
    EXPECT_EQ(typed.x[static_cast<std::size_t>(i - 1)], map.coordinates.X(i));
    EXPECT_EQ(typed.y[static_cast<std::size_t>(i - 1)], map.coordinates.Y(i));
  }
}

// What the summary and the report say of holes and parts is what the map
// holds: the region's area in the map is the report's kept area, the
// source area counts every part less its holes, and every hole and part is
// either kept or said to be left out.
TEST(Import, HolesAndPartsAreKeptOrAccountedFor) {
  struct Case {
    std::string wkt;
    std::vector<std::string> options;
    double sourceArea, keptArea;
    int holes, parts;
    int holesKept, partsDropped;
  };
  const Case cases[] = {
      {"POLYGON ((0 0,10 0,10 10,0 10,0 0),(4 4,6 4,6 6,4 6,4 4),(1 1,2 1,2 2,1 1))",
       {},
       95.5,
       95.5,
       2,
       1,
       2,
       0},
      {"MULTIPOLYGON (((0 0,1 0,1 1,0 1,0 0)),((5 5,9 5,9 9,5 9,5 5)),((20 0,21 0,21 "
       "1,20 0)))",
       {},
       17.5,
       16,
       0,
       3,
       0,
       2},
      {"MULTIPOLYGON (((0 0,1 0,1 1,0 1,0 0)),((5 5,9 5,9 9,5 9,5 5)),((20 0,21 0,21 "
       "1,20 0)))",
       {"--parts", "all"},
       17.5,
       17.5,
       0,
       3,
       0,
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.wkt + (c.options.empty() ? "" : " --parts all"));
    TempDir dir;
    writeLayer(dir / "layer.shp", {{c.wkt, {{"V", 1}}}});
    const CommandRun run =
        runCommand(true, importArgs(dir, dir / "layer.shp", withPlane(c.options)));
    ASSERT_EQ(run.status, 0) << run.complaint;
    const ImportedMap map(dir, "MAP");
    ASSERT_EQ(map.regions.count(), 1);
    const std::string report = dir.bytes("MAP.IMP");
    const std::size_t line = report.find("\r\n1 \"\" ");
    ASSERT_NE(line, std::string::npos) << report;
    double source = 0, kept = 0, change = 0;
    int partsDropped = -1, holesKept = -1;
    ASSERT_EQ(std::sscanf(report.c_str() + line + 6, "%lf %lf %lf %d %d", &source, &kept,
                          &change, &partsDropped, &holesKept),
              5)
        << report;
    EXPECT_DOUBLE_EQ(source, c.sourceArea);
    EXPECT_DOUBLE_EQ(kept, c.keptArea);
    EXPECT_EQ(holesKept, c.holesKept);
    EXPECT_EQ(partsDropped, c.partsDropped);
    EXPECT_NEAR(areaOf(map.xs(1), map.ys(1)), kept, 1e-4);
    EXPECT_NE(run.said.find("holes: " + std::to_string(holesKept) + " kept"),
              std::string::npos)
        << run.said;
    if (holesKept < c.holes) {
      EXPECT_NE(run.said.find(std::to_string(c.holes - holesKept) + " holes"),
                std::string::npos)
          << run.said;
    }
    if (partsDropped > 0) {
      EXPECT_NE(run.said.find(std::to_string(partsDropped) +
                              " smaller parts of 1 regions of several parts"),
                std::string::npos)
          << run.said;
    }
    EXPECT_LT(partsDropped, c.parts);
  }
}

TEST(Import, HolesAreKeptAndSmallerPartsDroppedAndCounted) {
  struct Case {
    std::string wkt;
    double area;
    int points;
    std::vector<std::string> said;
  };
  const Case cases[] = {
      // Both holes kept by cuts: the square less 4 and less 0.5, with two
      // gaps that no region covers.
      {"POLYGON ((0 0,10 0,10 10,0 10,0 0),(4 4,6 4,6 6,4 6,4 4),(1 1,2 1,2 2,1 1))", 95.5,
       11, {"holes: 2 kept", "gaps inside the outline that no region covers: 2"}},
      {"MULTIPOLYGON (((0 0,1 0,1 1,0 1,0 0)),((5 5,9 5,9 9,5 9,5 5)),((20 0,21 0,21 "
       "1,20 0)))",
       16, 4, {"left out: 2 smaller parts of 1 regions of several parts"}},
      // A ring that touches itself at (5, 0) is kept as the layer gives it,
      // and said to be no valid polygon.
      {"POLYGON ((0 0,10 0,10 10,5 0,0 10,0 0))", 50, 5,
       {"regions whose polygon is not valid, as in the layer: 1 ("}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.wkt);
    TempDir dir;
    writeLayer(dir / "layer.shp", {{c.wkt, {{"V", 1}}}});
    const CommandRun run = runCommand(true, importArgs(dir, dir / "layer.shp", {"--plane"}));
    ASSERT_EQ(run.status, 0) << run.complaint;
    for (const std::string& said : c.said) {
      EXPECT_NE(run.said.find(said), std::string::npos) << run.said;
    }
    const ImportedMap map(dir, "MAP");
    ASSERT_EQ(map.regions.count(), 1);
    EXPECT_EQ(map.coordinates.pointCount, c.points);
    EXPECT_FLOAT_EQ(areaOf(map.xs(1), map.ys(1)), static_cast<float>(c.area));
  }
}

TEST(Import, CoordinatesBecomeAPlaneInKilometresOrMiles) {
  // The equal-area projection keeps the ellipsoid's area of a cell of one
  // degree at the equator (12308.46 square km).
  const double cellKm2 = 12308.46;
  struct Case {
    int epsg;
    std::string file;
    std::vector<std::string> options;
    std::string unit;
    double factor;  // scale factor of the .COO
    double area1;   // region 1 in square scale units
  };
  const Case cases[] = {
      {4326, "cells.geojson", {}, "km", 1, cellKm2},
      {4326,
       "cells.geojson",
       {"--unit", "miles"},
       "miles",
       1,
       cellKm2 / (1.609344 * 1.609344)},
      {4326, "cells.geojson", {"--plane"}, "units", 1, 1},
      // A projected layer in metres keeps its coordinates; the scale says km.
      {32632, "cells.shp", {}, "km", 1, 1e-6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file + " " + c.unit);
    TempDir dir;
    writeLayer(dir / c.file, {{TwoSquares[0], {}}, {TwoSquares[1], {}}}, c.epsg);
    const CommandRun run = runCommand(true, importArgs(dir, dir / c.file, c.options));
    ASSERT_EQ(run.status, 0) << run.complaint;
    const ImportedMap map(dir, "MAP");
    EXPECT_EQ(map.coordinates.scaleUnit, c.unit);
    EXPECT_NEAR(map.coordinates.scaleFactor, c.factor, c.factor * 1e-6);
    EXPECT_EQ(map.coordinates.pointCount, 6);  // the shared edge is still shared
    const double f = map.coordinates.scaleFactor;
    EXPECT_NEAR(areaOf(map.xs(1), map.ys(1)) * f * f, c.area1, c.area1 * 1e-3);
  }
}

TEST(Import, RegionsFollowTheOrderingFieldAndFieldsFitTheVariableTable) {
  TempDir dir;
  std::vector<std::pair<std::string, double>> fields;
  fields.emplace_back("RANK", 0);
  fields.emplace_back("A_FIELD_NAME_LONGER_THAN_EIGHTEEN", 7);
  for (int k = 3; k <= 50; ++k) fields.emplace_back("F" + std::to_string(k), k);
  std::vector<TestFeature> features;
  const double ranks[] = {3, 1, 2};
  for (int i = 0; i < 3; ++i) {
    features.push_back({"POLYGON ((" + std::to_string(i) + " 0," + std::to_string(i + 1) +
                            " 0," + std::to_string(i + 1) + " 1," + std::to_string(i) +
                            " 1," + std::to_string(i) + " 0))",
                        fields});
    features.back().fields[0].second = ranks[i];
  }
  writeLayer(dir / "strip.geojson", features, 4326);
  const CommandRun run = runCommand(
      true, importArgs(dir, dir / "strip.geojson", {"--order", "RANK", "--plane"}));
  ASSERT_EQ(run.status, 0) << run.complaint;
  const ImportedMap map(dir, "MAP");
  ASSERT_EQ(map.variables.variableCount(), 48);
  EXPECT_EQ(map.variables.names[0], "RANK");
  EXPECT_EQ(map.variables.names[1], "A_FIELD_NAME_LONGE");
  EXPECT_EQ(map.variables.values[0], (std::vector<float>{1, 2, 3}));
  // Region 1 is the feature of rank 1, the middle square.
  const std::vector<float> xs = map.xs(1);
  EXPECT_FLOAT_EQ(*std::min_element(xs.begin(), xs.end()), 1.0f);
  EXPECT_NE(
      run.said.find("variable names cut to 18 characters or made distinct: "
                    "A_FIELD_NAME_LONGER_THAN_EIGHTEEN -> A_FIELD_NAME_LONGE\n"),
      std::string::npos)
      << run.said;
  EXPECT_NE(run.said.find("2 numeric fields: F49 (beyond the 48 variables), F50 (beyond "
                          "the 48 variables)"),
            std::string::npos)
      << run.said;
}

TEST(Import, BadInputIsRefusedWithAMessageAndNoFiles) {
  struct Case {
    std::string name;
    std::vector<std::string>
        args;  // after FILE STEM and the drive; FILE "good" or "points"
    std::string file;
    std::string message;
  };
  const Case cases[] = {
      {"unreadable file", {}, "junk.geojson", "not a format the boundary library knows"},
      {"missing file", {}, "nothing.shp", "there is no such file"},
      {"layer without polygons", {}, "points.shp", "holds no polygons"},
      {"missing ordering field",
       {"--order", "NOPE"},
       "good.shp",
       "has no field \"NOPE\""},
      {"missing layer", {"--layer", "other"}, "good.shp", "has no layer \"other\""},
      {"too many regions for the points",
       {"--points", "10"},
       "grid.shp",
       "cannot become a map: 9 regions need 12 points even simplified as far as "
       "possible; 10 points hold about 7 regions of this layer: filter with --where or "
       "dissolve with --dissolve FIELD"},
      {"points beyond the map's tables",
       {"--points", "1000"},
       "good.shp",
       "--points wants"},
      {"unknown unit", {"--unit", "furlongs"}, "good.shp", "--unit wants km or miles"},
      {"unknown option", {"--colour"}, "good.shp", "unknown option --colour"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    writeLayer(dir / "good.shp", {{TwoSquares[0], {}}, {TwoSquares[1], {}}});
    writeLayer(dir / "points.shp", {{"POINT (1 2)", {}}});
    writeLayer(dir / "grid.shp", gridOfSquares(3));
    std::ofstream(dir / "junk.geojson") << "this is no layer";
    const std::vector<std::string> before = dir.names();
    const CommandRun run = runCommand(true, importArgs(dir, dir / c.file, withPlane(c.args)));
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.complaint.rfind("kora import: ", 0), 0u) << run.complaint;
    EXPECT_NE(run.complaint.find(c.message), std::string::npos) << run.complaint;
    EXPECT_EQ(dir.names(), before);
  }
  // The words themselves.
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"only-one"},
        std::vector<std::string>{"a.shp", "MAP.X"}}) {
    const CommandRun run = runCommand(true, args);
    EXPECT_EQ(run.status, 2) << run.said;
    EXPECT_FALSE(run.complaint.empty());
  }
  EXPECT_EQ(runCommand(true, {"--help"}).status, 0);
}

TEST(Import, ALongLayerReportsItsProgress) {
  // 50 x 50 squares: read with progress, then refused, since their 2597
  // junctions alone are more than a map's points.
  TempDir dir;
  writeLayer(dir / "grid.shp", gridOfSquares(50));
  const CommandRun run = runCommand(true, importArgs(dir, dir / "grid.shp", {"--plane"}));
  EXPECT_NE(run.said.find("  read 1000 of 2500 features\n  read 2000 of 2500 features\n"),
            std::string::npos)
      << run.said;
  EXPECT_NE(run.said.find("layer grid: 2500 features, 2500 regions"), std::string::npos);
  EXPECT_EQ(run.status, 2);
  EXPECT_NE(run.complaint.find("2,500 regions need 2,597 points even simplified as far as "
                               "possible; 999 points hold about 960 regions"),
            std::string::npos)
      << run.complaint;
}

TEST(Import, AnExistingMapIsReplacedOnlyWithForceAndOnlyAsAWhole) {
  TempDir dir;
  writeLayer(dir / "good.shp", {{TwoSquares[0], {}}, {TwoSquares[1], {}}});
  std::ofstream(dir / "MAP.COO") << "old";
  CommandRun run = runCommand(true, importArgs(dir, dir / "good.shp", {"--plane"}));
  EXPECT_EQ(run.status, 2);
  EXPECT_NE(run.complaint.find("A:MAP.COO already exists; give --force"),
            std::string::npos)
      << run.complaint;
  EXPECT_EQ(dir.bytes("MAP.COO"), "old");
  EXPECT_FALSE(fs::exists(dir.path() / "MAP.REG"));

  // A file of the set that cannot be written (a directory in its place)
  // leaves the old map as it was and nothing else behind.
  fs::create_directory(dir.path() / "MAP.VAR");
  const std::vector<std::string> before = dir.names();
  run = runCommand(true, importArgs(dir, dir / "good.shp", {"--force", "--plane"}));
  EXPECT_EQ(run.status, 2);
  EXPECT_NE(run.complaint.find("MAP.VAR"), std::string::npos) << run.complaint;
  EXPECT_EQ(dir.names(), before);
  EXPECT_EQ(dir.bytes("MAP.COO"), "old");

  fs::remove(dir.path() / "MAP.VAR");
  std::ofstream(dir.path() / "MAP.PT1", std::ios::binary) << "1\r\n1 0 0\r\n";
  run = runCommand(true, importArgs(dir, dir / "good.shp", {"--force", "--plane"}));
  ASSERT_EQ(run.status, 0) << run.complaint;
  EXPECT_EQ(ImportedMap(dir, "MAP").coordinates.pointCount, 6);
  // The old map's other files stay, and the user hears of them.
  EXPECT_NE(
      run.said.find("kept as they were: MAP.PT1 (made for the map that was there before"),
      std::string::npos)
      << run.said;
  EXPECT_EQ(dir.bytes("MAP.PT1"), "1\r\n1 0 0\r\n");
  for (const std::string& name : dir.names()) EXPECT_NE(name[0], '.') << name;
}

}  // namespace
}  // namespace kora::test

namespace kora::test {
namespace {

// The distance from (px, py) to the nearest edge of the rings.
double boundaryDistance(const std::vector<std::vector<std::pair<double, double>>>& rings,
                        double px, double py) {
  double nearest = HUGE_VAL;
  for (const auto& ring : rings) {
    for (std::size_t i = 0; i < ring.size(); ++i) {
      const auto [ax, ay] = ring[i];
      const auto [bx, by] = ring[(i + 1) % ring.size()];
      const double dx = bx - ax, dy = by - ay;
      const double t =
          std::clamp(((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy), 0.0, 1.0);
      nearest = std::min(nearest, std::hypot(px - ax - t * dx, py - ay - t * dy));
    }
  }
  return nearest;
}

// A region of two parts, one with a hole that is a second region (an
// enclave), imported with every part kept: option 1.25 measures the
// boundaries without the cuts, and the thematic map draws no cut and fills
// both parts and, in its own class, the enclave.
TEST(Import, ARegionOfPartsAndAnEnclaveIsMeasuredAndMappedWithoutItsCuts) {
  TempDir dir;
  const std::string hole = "(4 4,6 4,6 6,4 6,4 4)";
  writeLayer(dir / "layer.gpkg",
             {{"MULTIPOLYGON (((0 0,10 0,10 10,0 10,0 0)," + hole +
                   "),((14 0,20 0,20 6,14 6,14 0)))",
               {{"V", 9}}},
              {"POLYGON (" + hole + ")", {{"V", 5}}}});
  const CommandRun run = runCommand(
      true, importArgs(dir, dir / "layer.gpkg", {"--plane", "--parts", "all"}));
  ASSERT_EQ(run.status, 0) << run.complaint;
  const ImportedMap map(dir, "MAP");
  ASSERT_EQ(map.regions.count(), 2);

  const SpatialCharacteristics c = measureRegions(map.coordinates, map.regions);
  // Row 0 is the map's outline.
  EXPECT_NEAR(c.grid[1].perimeter, 40 + 8 + 24, 1e-3);
  EXPECT_NEAR(c.grid[1].area, 100 - 4 + 36, 1e-3);
  EXPECT_NEAR(c.grid[2].perimeter, 8, 1e-3);

  MapSession m;
  m.base = parseBaseMap(dir.bytes("MAP.COO"), dir.bytes("MAP.REG"), dir.bytes("MAP.PNT"));
  m.view = initialiseWindow(m.base.extent);
  m.showRegions = true;
  m.variableOverlay = true;
  m.thematic.name = "V";
  m.thematic.values = {9, 5};
  m.thematic.classes = *equalIntervalClasses(m.thematic.values, 2);
  Machine machine;
  Session s(machine);
  s.state.graphicsAvailable = true;
  drawMap(s, m);
  const GraphicsScreen& g = machine.graphics;

  // Every point of the map area more than two pixels from a true boundary
  // shows what lies there: region 1's class (solid magenta) in both parts,
  // region 2's (solid cyan) in the hole, nothing outside.
  // The layer's lower-left corner on the map.
  double x0 = HUGE_VAL, y0 = HUGE_VAL;
  for (int i = 1; i <= map.coordinates.pointCount; ++i) {
    x0 = std::min<double>(x0, map.coordinates.X(i));
    y0 = std::min<double>(y0, map.coordinates.Y(i));
  }
  auto ring = [&](std::vector<std::pair<double, double>> r) {
    for (auto& [x, y] : r) {
      x += x0;
      y += y0;
    }
    return r;
  };
  const std::vector<std::vector<std::pair<double, double>>> boundaries = {
      ring({{0, 0}, {10, 0}, {10, 10}, {0, 10}}), ring({{4, 4}, {6, 4}, {6, 6}, {4, 6}}),
      ring({{14, 0}, {20, 0}, {20, 6}, {14, 6}})};
  const double perUnit = std::min(std::abs(g.pixelsAcross(1.0)),
                                  std::abs(g.screenY(1.0) - g.screenY(0.0)));
  int checked = 0;
  for (double wx = x0 - 2; wx <= x0 + 22; wx += 0.05) {
    for (double wy = y0 - 2; wy <= y0 + 12; wy += 0.05) {
      if (boundaryDistance(boundaries, wx, wy) * perUnit <= 2) continue;
      const double u = wx - x0, v = wy - y0;
      const bool inHole = u > 4 && u < 6 && v > 4 && v < 6;
      const bool inFirst = u > 0 && u < 10 && v > 0 && v < 10 && !inHole;
      const bool inSecond = u > 14 && u < 20 && v > 0 && v < 6;
      const ScreenPoint p = g.toPixel(wx, wy);
      // Within the frame, and clear of the title and banner rows.
      if (p.x < 5 || p.x > 314 || p.y < 8 || p.y > 183) continue;
      const int expected = inHole ? 1 : inFirst || inSecond ? 2 : 0;
      ASSERT_EQ(g.pixel(p.x, p.y), expected) << "at " << u << ", " << v;
      ++checked;
    }
  }
  EXPECT_GT(checked, 10000);
}

}  // namespace
}  // namespace kora::test
