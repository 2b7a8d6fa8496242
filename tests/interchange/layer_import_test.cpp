// kora import on layers as statistics offices give them: projected far from
// the origin, across the antimeridian, without a coordinate system, in
// TopoJSON with several layers, with identifiers too large for a real,
// long field names, filters, names, dissolving, and damaged files.
#include <gtest/gtest.h>

#include <cmath>

#include "geobase/polygon_measures.h"
#include "interchange/import_report.h"
#include "tests/interchange/interchange_fixtures.h"

namespace kora::test {
namespace {

// Maps drive A: onto the test's own directory, so the map is written there as MAP.COO, MAP.REG and
// so on, where ImportedMap and dir.bytes find it. The extra options follow the drive option. The
// status is handed back unchecked: a test must assert it before it reads the map.
CommandRun importInto(const TempDir& dir, const std::string& file,
                      std::vector<std::string> more = {}) {
  std::vector<std::string> args{file, "A:MAP", "--drive", "A=" + dir.path().string()};
  args.insert(args.end(), more.begin(), more.end());
  return runCommand(true, args);
}

// Builds the ring from the lower-left corner counter-clockwise and repeats that corner at the end,
// since well-known text wants closed rings. square(177, -1, 2) runs from (177, -1) to (179, 1).
std::string square(double x0, double y0, double side) {
  auto n = [](double v) {
    char t[40];
    // Fixed notation with six decimals keeps large grid coordinates whole: 2600000 becomes
    // 2600000.000000, with no exponent and no lost digits.
    std::snprintf(t, sizeof t, "%.6f", v);
    return std::string(t);
  };
  const std::string a = n(x0), b = n(y0), c = n(x0 + side), d = n(y0 + side);
  return "POLYGON ((" + a + " " + b + "," + c + " " + b + "," + c + " " + d + "," + a + " " +
         d + "," + a + " " + b + "))";
}

// Takes the smallest x and the smallest y separately, so the result is the corner of the bounding
// box and need not be a point of the map. Points are numbered from 1, hence the loop up to and
// including pointCount.
std::pair<float, float> lowest(const ImportedMap& map) {
  float x = HUGE_VALF, y = HUGE_VALF;
  for (int i = 1; i <= map.coordinates.pointCount; ++i) {
    x = std::min(x, map.coordinates.X(i));
    y = std::min(y, map.coordinates.Y(i));
  }
  return {x, y};
}

TEST(LayerImport, AProjectedLayerFarFromTheOriginIsMeasuredFromItsCorner) {
  // Two 10 km squares in the Swiss grid (metres, X about 2.6 million).
  struct Case {
    std::vector<std::string> options;
    std::string unit;
    double side;  // of a square, in the scale unit
  };
  // The same 10 km side in both units: 10 / 1.609344 = 6.2137119 miles, so the expected areas are
  // 100 and about 38.61.
  for (const Case& c : {Case{{}, "km", 10}, Case{{"--unit", "miles"}, "miles", 6.2137119}}) {
    SCOPED_TRACE(c.unit);
    // Made inside the loop on purpose. The path depends only on the seed and the test's name, so
    // both passes use the same one, and the destructor clears the first map away before the second
    // import.
    TempDir dir;
    writeLayer(dir / "cantons.shp",
               {{square(2600000, 1200000, 10000), {}}, {square(2610000, 1200000, 10000), {}}},
               2056);
    const CommandRun run = importInto(dir, dir / "cantons.shp", c.options);
    ASSERT_EQ(run.status, 0) << run.complaint;
    EXPECT_NE(run.said.find("kept in its projection, in " + c.unit +
                            " from the layer's lower-left corner (2600000.00, 1200000.00)"),
              std::string::npos)
        << run.said;
    const ImportedMap map(dir, "MAP");
    EXPECT_EQ(map.coordinates.scaleUnit, c.unit);
    EXPECT_EQ(map.coordinates.scaleFactor, 1.0f);
    // An exact comparison works only if the corner is taken off before the numbers become floats:
    // near 2,600,000 a float moves in steps of 0.25.
    EXPECT_EQ(lowest(map), std::make_pair(0.0f, 0.0f));
    // Region 2 is the square that does not start at the origin, so its area also shows that the
    // scale holds away from the corner.
    EXPECT_NEAR(polygonMeasures(map.xs(2), map.ys(2)).area, c.side * c.side, 1e-3);
    const auto placement = parseImportProjection(dir.bytes("MAP.IMP"));
    ASSERT_TRUE(placement);
    // The offsets stay in the layer's metres whichever unit the map is in, so the same two numbers
    // are expected for km and for miles.
    EXPECT_EQ(placement->offsetX, 2600000);
    EXPECT_EQ(placement->offsetY, 1200000);
    // somerc is PROJ's name for the Swiss oblique Mercator projection.
    EXPECT_NE(placement->projection.find("+proj=somerc"), std::string::npos);
    EXPECT_NE(placement->crs.find("2056"), std::string::npos);
  }
}

TEST(LayerImport, LongitudesAcrossTheAntimeridianAreCentredOnTheirOwnSide) {
  // Islands east and west of 180 degrees: the middle is 179.5 E, and the
  // map is some 550 km wide, not the width of the world.
  TempDir dir;
  // The islands cover 177 to 179 and, counted on eastwards, 181 to 182: an extent of 5 degrees
  // with its middle at (177 + 182) / 2 = 179.5. Taken as plain numbers, they would reach from -179
  // to 179 with the middle near 0.
  writeLayer(dir / "islands.geojson",
             {{square(177, -1, 2), {}}, {square(-179, -1, 1), {}}}, 4326);
  const CommandRun run = importInto(dir, dir / "islands.geojson");
  ASSERT_EQ(run.status, 0) << run.complaint;
  EXPECT_NE(run.said.find("centred at 0.0000 N, 179.5000 E"), std::string::npos) << run.said;
  const ImportedMap map(dir, "MAP");
  float lo = HUGE_VALF, hi = -HUGE_VALF;
  for (int i = 1; i <= map.coordinates.pointCount; ++i) {
    lo = std::min(lo, map.coordinates.X(i));
    hi = std::max(hi, map.coordinates.X(i));
  }
  // Five degrees along the equator at about 111.3 km each make 556.5 km; the tolerance of 5 km
  // leaves room for the projection and the earth model.
  EXPECT_NEAR(hi - lo, 5 * 111.3, 5);
}

TEST(LayerImport, ALayerWithoutASystemIsDegreesOnlyWhereItsNumbersCanBe) {
  struct Case {
    double x0, y0;
    std::string said;
    std::string unit;
  };
  // Only the x of the corner differs: 10 can be a longitude, while 500 lies beyond 180 and rules
  // degrees out.
  const Case cases[] = {
      {10, 50, "so they are taken as WGS84 degrees", "km"},
      {500, 50, "taken as they are (the layer names no coordinate system, and its "
                "coordinates are not longitude and latitude)",
       "units"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.unit);
    TempDir dir;
    // No EPSG code is given, so writeLayer passes no coordinate system. It has to be a format that
    // can go without one, which GeoJSON cannot.
    writeLayer(dir / "plain.shp", {{square(c.x0, c.y0, 1), {}}});
    const CommandRun run = importInto(dir, dir / "plain.shp");
    ASSERT_EQ(run.status, 0) << run.complaint;
    EXPECT_NE(run.said.find(c.said), std::string::npos) << run.said;
    EXPECT_EQ(ImportedMap(dir, "MAP").coordinates.scaleUnit, c.unit);
  }
}

TEST(LayerImport, ATopologyOfSeveralPolygonLayersAsksWhichOne) {
  TempDir dir;
  // Arc 0 is the whole 2 x 1 rectangle, used by the nation, and arcs 1 and 2 are its west and east
  // halves, used by the states. The stream is a temporary, so the file is flushed and closed at
  // the end of this statement, before the import opens it.
  std::ofstream(dir / "us.json")
      << R"({"type":"Topology","arcs":[[[0,0],[2,0],[2,1],[0,1],[0,0]],)"
         R"([[0,0],[1,0],[1,1],[0,1],[0,0]],[[1,0],[2,0],[2,1],[1,1],[1,0]]],)"
         R"("objects":{"nation":{"type":"GeometryCollection","geometries":[)"
         R"({"type":"Polygon","arcs":[[0]]}]},)"
         R"("states":{"type":"GeometryCollection","geometries":[)"
         R"({"type":"Polygon","arcs":[[1]],"properties":{"name":"West"}},)"
         R"({"type":"Polygon","arcs":[[2]],"properties":{"name":"East"}}]}}})";
  const CommandRun unclear = importInto(dir, dir / "us.json");
  EXPECT_EQ(unclear.status, 2);
  EXPECT_NE(unclear.complaint.find("holds 2 polygon layers: nation (1 feature), states (2 "
                                   "features); give --layer NAME to choose one"),
            std::string::npos)
      << unclear.complaint;
  // The refusal must come before anything is written, so that no partial map is left on the drive.
  EXPECT_FALSE(fs::exists(dir.path() / "MAP.COO"));

  const CommandRun chosen =
      importInto(dir, dir / "us.json", {"--layer", "states", "--name", "name"});
  ASSERT_EQ(chosen.status, 0) << chosen.complaint;
  EXPECT_EQ(ImportedMap(dir, "MAP").regions.count(), 2);
  // The states have no id, so that column is present but empty. The source_id counts from 0 here,
  // whereas the GeoPackage layers below count from 1.
  EXPECT_NE(dir.bytes("MAP.KEY").find("region,name,source_id,id\r\n1,West,0,\r\n2,East,1,\r\n"), std::string::npos)
      << dir.bytes("MAP.KEY");
}

TEST(LayerImport, WholeNumbersBeyondARealGoToTheKeyFileNotTheVariables) {
  TempDir dir;
  // Near 39 thousand million a float moves in steps of 4096, so all three numbers would round to
  // 39049003008 and the tracts could no longer be told apart.
  const long long tracts[] = {39049001100, 39049001200, 39049002000};
  std::vector<TestFeature> features;
  for (int i = 0; i < 3; ++i) {
    // COUNT takes the even values 16777216, 16777218 and 16777220, which a float holds exactly;
    // 16777217 would not fit. The middle name carries a comma and quotes to put the key file's
    // quoting to the test.
    features.push_back({square(i, 0, 1),
                        {{"POP", 1000.0 * (i + 1)}, {"COUNT", 16777216.0 + i * 2}},
                        {{"NAME", i == 1 ? "Tract, \"B\"" : "T" + std::to_string(i)}},
                        {{"TRACT", tracts[i]}}});
  }
  writeLayer(dir / "tracts.gpkg", features);
  // Coordinates from 0 to 3 could pass for longitude and latitude, so --plane is needed to keep
  // the unit squares as they are.
  const CommandRun run = importInto(dir, dir / "tracts.gpkg", {"--plane", "--name", "NAME"});
  ASSERT_EQ(run.status, 0) << run.complaint;
  EXPECT_NE(run.said.find("left out: 1 numeric fields: TRACT (whole numbers beyond 2^24, "
                          "which the program's reals cannot hold exactly; in the key "
                          "file)"),
            std::string::npos)
      << run.said;
  const ImportedMap map(dir, "MAP");
  // Whole numbers a real holds exactly (2^24 + 2) stay variables.
  EXPECT_EQ(map.variables.names, (std::vector<std::string>{"POP", "COUNT"}));
  EXPECT_EQ(map.variables.values[1], (std::vector<float>{16777216, 16777218, 16777220}));
  // The usual CSV rules apply: a value with a comma or a quote is put in quotes and its own quotes
  // are doubled. TRACT is written digit for digit, never by way of a float.
  EXPECT_EQ(dir.bytes("MAP.KEY"),
            "region,name,source_id,TRACT\r\n"
            "1,T0,1,39049001100\r\n"
            "2,\"Tract, \"\"B\"\"\",2,39049001200\r\n"
            "3,T2,3,39049002000\r\n");

  // Export puts the names and the identifiers back, the identifiers as
  // integers.
  ASSERT_EQ(runCommand(false, {"A:MAP", dir / "out.gpkg", "--drive",
                               "A=" + dir.path().string()})
                .status,
            0);
  GDALDataset* ds = static_cast<GDALDataset*>(
      GDALOpenEx((dir / "out.gpkg").c_str(), GDAL_OF_VECTOR, nullptr, nullptr, nullptr));
  ASSERT_NE(ds, nullptr);
  OGRLayer* regions = ds->GetLayerByName("regions");
  ASSERT_NE(regions, nullptr);
  OGRFeatureDefn* defn = regions->GetLayerDefn();
  const int tract = defn->GetFieldIndex("TRACT");
  ASSERT_GE(tract, 0);
  EXPECT_EQ(defn->GetFieldDefn(tract)->GetType(), OFTInteger64);
  // POP was written as a real, but 1000, 2000 and 3000 are whole and small, so the export gives
  // the field a 32-bit integer type.
  EXPECT_EQ(defn->GetFieldDefn(defn->GetFieldIndex("POP"))->GetType(), OFTInteger);
  int r = 0;
  // Relies on the export keeping the order of the regions, because r also picks the expected tract
  // and name.
  for (auto& f : *regions) {
    EXPECT_EQ(f->GetFieldAsInteger64(tract), tracts[r]);
    EXPECT_STREQ(f->GetFieldAsString("name"), r == 1 ? "Tract, \"B\"" : ("T" + std::to_string(r)).c_str());
    ++r;
  }
  // Without this count an empty layer would pass, since the loop would check nothing.
  EXPECT_EQ(r, 3);
  // The dataset owns the layer and its definition, so it is closed only after their last use.
  GDALClose(ds);
}

TEST(LayerImport, NamesCutTo18CharactersAreMadeDistinct) {
  TempDir dir;
  // The first two names share their first 18 characters, household_income_2, so the second is cut
  // to 16 to make room for ~2. The third has exactly 18 and needs no cut, but differs from the
  // first only in case and therefore gets ~3. A shapefile would not do here, as its field names
  // end at 10 characters.
  writeLayer(dir / "income.gpkg", {{square(0, 0, 1),
                                    {{"household_income_2010", 1},
                                     {"household_income_2020", 2},
                                     {"HOUSEHOLD_INCOME_2", 3}}}});
  const CommandRun run = importInto(dir, dir / "income.gpkg", {"--plane"});
  ASSERT_EQ(run.status, 0) << run.complaint;
  EXPECT_EQ(ImportedMap(dir, "MAP").variables.names,
            (std::vector<std::string>{"household_income_2", "household_income~2",
                                      "HOUSEHOLD_INCOME~3"}));
  EXPECT_NE(run.said.find("variable names cut to 18 characters or made distinct: "
                          "household_income_2010 -> household_income_2, "
                          "household_income_2020 -> household_income~2, "
                          "HOUSEHOLD_INCOME_2 -> HOUSEHOLD_INCOME~3\n"),
            std::string::npos)
      << run.said;
}

TEST(LayerImport, WhereDissolveAndNameShapeTheRegions) {
  // A 3 x 1 strip of counties in two states, and one of a third state.
  TempDir dir;
  std::vector<TestFeature> counties;
  const char* states[] = {"OH", "OH", "IN", "KY"};
  for (int i = 0; i < 4; ++i) {
    // POP is 10, 20, 30 and 40, and STATEFP is 39, 39, 20 and 21, so the condition STATEFP = 39
    // picks the first two counties.
    counties.push_back({square(i, 0, 1),
                        {{"POP", 10.0 * (i + 1)}, {"STATEFP", i < 2 ? 39.0 : 18.0 + i}},
                        {{"STATE", states[i]}, {"COUNTY", "C" + std::to_string(i)}}});
  }
  writeLayer(dir / "counties.gpkg", counties);
  // The options also tell the area check below whether region 1 is merged: it is when --dissolve
  // comes first or when there are more than four entries, as in the last case.
  struct Case {
    std::vector<std::string> options;
    int regions;
    std::vector<float> pop;
    std::string key;
  };
  // Dissolving adds up the numbers, so Ohio's POP is 10 + 20 = 30. In the key file a merged region
  // lists both source ids, as in "1 2", and takes its texts from its first county, C0. The field
  // given to --name fills the name column and gets no column of its own; without --name the
  // dissolved value is the name.
  const Case cases[] = {
      {{"--where", "STATEFP = 39", "--name", "COUNTY"},
       2,
       {10, 20},
       "region,name,source_id,STATE\r\n1,C0,1,OH\r\n2,C1,2,OH\r\n"},
      {{"--dissolve", "STATE"},
       3,
       {30, 30, 40},
       "region,name,source_id,STATE,COUNTY\r\n1,OH,1 2,OH,C0\r\n2,IN,3,IN,C2\r\n"
       "3,KY,4,KY,C3\r\n"},
      {{"--where", "STATE <> 'KY'", "--dissolve", "STATE", "--name", "STATE"},
       2,
       {30, 30},
       "region,name,source_id,COUNTY\r\n1,OH,1 2,C0\r\n2,IN,3,C2\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.options[1]);
    std::vector<std::string> options = c.options;
    // All passes write MAP into the same directory, so each after the first has to replace the map
    // before it, which is what --force is for.
    options.insert(options.end(), {"--plane", "--force"});
    const CommandRun run = importInto(dir, dir / "counties.gpkg", options);
    ASSERT_EQ(run.status, 0) << run.complaint;
    const ImportedMap map(dir, "MAP");
    ASSERT_EQ(map.regions.count(), c.regions);
    EXPECT_EQ(map.variables.values[0], c.pop);
    EXPECT_EQ(dir.bytes("MAP.KEY"), c.key);
    // A merged region is the two counties' union, one ring of area 2.
    EXPECT_FLOAT_EQ(polygonMeasures(map.xs(1), map.ys(1)).area,
                    c.options[0] == "--dissolve" || c.options.size() > 4 ? 2.0f : 1.0f);
  }
  const CommandRun bad = importInto(dir, dir / "counties.gpkg", {"--where", "NOPE = 1", "--force"});
  EXPECT_EQ(bad.status, 2);
  EXPECT_NE(bad.complaint.find("the condition --where \"NOPE = 1\" cannot be used"),
            std::string::npos)
      << bad.complaint;
  // The largest POP is 40, so the condition is well formed but matches no county. That is an error
  // too, not an empty map.
  const CommandRun none = importInto(dir, dir / "counties.gpkg", {"--where", "POP > 100", "--force"});
  EXPECT_EQ(none.status, 2);
  EXPECT_NE(none.complaint.find("holds no polygons where POP > 100"), std::string::npos);
  const CommandRun field = importInto(dir, dir / "counties.gpkg", {"--dissolve", "NOPE", "--force"});
  EXPECT_NE(field.complaint.find("has no field \"NOPE\" for --dissolve"), std::string::npos);
}

TEST(LayerImport, ATruncatedShapefileIsDamagedNotHalfAMap) {
  TempDir dir;
  std::vector<TestFeature> strip;
  for (int i = 0; i < 20; ++i) strip.push_back({square(i, 0, 1), {{"V", 1.0 * i}}});
  writeLayer(dir / "strip.shp", strip);
  // Only the .shp file is cut; its .shx index still lists all 20 shapes, some of them now beyond
  // the end of the file. The import must refuse the layer rather than keep the polygons that can
  // still be read.
  fs::resize_file(dir.path() / "strip.shp", fs::file_size(dir.path() / "strip.shp") / 2);
  const CommandRun run = importInto(dir, dir / "strip.shp", {"--plane"});
  EXPECT_EQ(run.status, 2);
  EXPECT_NE(run.complaint.find("strip.shp: the file is damaged"), std::string::npos)
      << run.complaint;
  EXPECT_FALSE(fs::exists(dir.path() / "MAP.COO"));
}

TEST(LayerImport, TheSummaryAndReportAccountForEveryRegion) {
  // A square with corners along its edges that simplification takes out
  // without changing its area, and a region of two parts.
  TempDir dir;
  writeLayer(dir / "two.gpkg",
             {{"POLYGON ((0 0,1 0,2 0,2 1,2 2,1 2,0 2,0 1,0 0))", {{"V", 1}}},
              {"MULTIPOLYGON (((5 0,6 0,6 1,5 1,5 0)),((8 0,8.5 0,8.5 0.5,8 0)))", {{"V", 2}}}});
  // The outlines have 8 + 4 + 3 = 15 corners in all. A budget of 11 can be met by taking out the
  // four midpoints on the sides of the first square, which costs no area.
  const CommandRun run = importInto(dir, dir / "two.gpkg", {"--plane", "--points", "11"});
  ASSERT_EQ(run.status, 0) << run.complaint;
  const ImportedMap map(dir, "MAP");
  const std::string report = dir.bytes("MAP.IMP");
  // Searching backwards from position 0 can match only at the very start, so this asks whether the
  // report begins with the title.
  EXPECT_EQ(report.rfind("KORA import report\r\n", 0), 0u);
  EXPECT_NE(report.find("\r\nregions: 2\r\n"), std::string::npos) << report;
  // The source area and the map's area are both 4 and the change is 0.00 %. The name is empty
  // because no --name was given.
  EXPECT_NE(report.find("\r\n1 \"\" 4.0000 4.0000 0.00 0 0\r\n"), std::string::npos)
      << report;
  // Region 2's source area counts both parts; the map keeps what its
  // ring encloses.
  const double kept = polygonMeasures(map.xs(2), map.ys(2)).area;
  char line[96];
  // The source area of region 2 is the unit square plus a triangle of 0.5 x 0.5 / 2 = 0.125, so
  // 1.1250 whether or not the map keeps the triangle.
  std::snprintf(line, sizeof line, "\r\n2 \"\" 1.1250 %.4f", kept);
  EXPECT_NE(report.find(line), std::string::npos) << report;
  // If only the larger part is kept, the area falls from 1.125 to 1, a change of -0.125 / 1.125 =
  // -11.11 %, and the summary must say so. With both parts kept there is no such change to report.
  if (kept < 1.1) {
    EXPECT_NE(run.said.find("regions whose area changed by more than 1 %: 2 -11.11 %"),
              std::string::npos)
        << run.said;
  }
  EXPECT_NE(run.said.find("holes: 0 kept"), std::string::npos) << run.said;
  EXPECT_EQ(run.said.find("(region 0)"), std::string::npos) << run.said;
}

}  // namespace
}  // namespace kora::test

namespace kora::test {
namespace {

TEST(LayerImport, OhioIsTakenFromItsNeighboursCountiesAndComesBackWhole) {
  const std::string counties =
      std::string(KORA_REFERENCE_DIR) + "/us-counties/ohio-west-virginia.geojson";
  TempDir dir;
  // The ids are text, so Ohio's counties are picked by their leading 39; the name field goes along
  // for the key file.
  const CommandRun run =
      importInto(dir, counties, {"--where", "id LIKE '39%'", "--name", "name"});
  ASSERT_EQ(run.status, 0) << run.complaint;
  EXPECT_NE(run.said.find("layer counties: 88 features where id LIKE '39%', 88 regions"),
            std::string::npos)
      << run.said;
  const ImportedMap map(dir, "MAP");
  EXPECT_EQ(map.regions.count(), 88);
  EXPECT_EQ(map.coordinates.scaleUnit, "km");
  EXPECT_NE(dir.bytes("MAP.KEY").find(",Franklin,"), std::string::npos);
  // Every county of the map, written out, is a valid polygon, and the map
  // comes back from both formats as it was.
  for (const std::string file : {"ohio.gpkg", "ohio.geojson"}) {
    SCOPED_TRACE(file);
    ASSERT_EQ(runCommand(false, {"A:MAP", dir / file, "--drive", "A=" + dir.path().string()})
                  .status,
              0);
    GDALDataset* ds = static_cast<GDALDataset*>(
        GDALOpenEx((dir / file).c_str(), GDAL_OF_VECTOR, nullptr, nullptr, nullptr));
    ASSERT_NE(ds, nullptr);
    int valid = 0;
    for (auto& f : *ds->GetLayer(0)) valid += f->GetGeometryRef()->IsValid() ? 1 : 0;
    // Closes the exported file before the import below opens it again.
    GDALClose(ds);
    EXPECT_EQ(valid, 88);
    // Needs neither --where nor --name, as the export holds only Ohio and carries the names
    // itself. BACK already exists on the second pass, hence --force.
    ASSERT_EQ(runCommand(true, {dir / file, "A:BACK", "--force", "--drive",
                                "A=" + dir.path().string()})
                  .status,
              0);
    // Compares bytes, not values within a tolerance: a shift in the last digit of a coordinate or
    // a changed order of points or regions would fail here.
    EXPECT_EQ(dir.bytes("BACK.COO"), dir.bytes("MAP.COO"));
    EXPECT_EQ(dir.bytes("BACK.REG"), dir.bytes("MAP.REG"));
    EXPECT_EQ(dir.bytes("BACK.KEY"), dir.bytes("MAP.KEY"));
  }
}

}  // namespace
}  // namespace kora::test
