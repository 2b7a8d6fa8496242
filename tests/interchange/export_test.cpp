// kora export: the map's files as layers, read back with GDAL; a round
// trip after an import; and the refusals.
#include <gtest/gtest.h>

#include "networks/network_files.h"
#include "points/points_file.h"
#include "tests/interchange/interchange_fixtures.h"

namespace kora::test {
namespace {

// Features got from GetFeature and GetNextFeature belong to the caller and have to go back through
// the library's own DestroyFeature, not plain delete.
struct FeatureDeleterForTest {
  void operator()(OGRFeature* f) const { OGRFeature::DestroyFeature(f); }
};
using FeaturePtrForTest = std::unique_ptr<OGRFeature, FeatureDeleterForTest>;

// A vector file opened read-only for the length of a scope. Layers belong to the dataset and are
// dead once it closes, so features read from them are declared after it and destroyed first. A
// file that does not open leaves ds null and layer() returns null, which is why the tests assert
// on the layer before using it.
struct Dataset {
  explicit Dataset(const std::string& path) {
    GDALAllRegister();
    ds = static_cast<GDALDataset*>(
        GDALOpenEx(path.c_str(), GDAL_OF_VECTOR, nullptr, nullptr, nullptr));
  }
  ~Dataset() {
    if (ds) GDALClose(ds);
  }
  Dataset(const Dataset&) = delete;
  Dataset& operator=(const Dataset&) = delete;
  OGRLayer* layer(const std::string& name) const {
    return ds ? ds->GetLayerByName(name.c_str()) : nullptr;
  }
  GDALDataset* ds = nullptr;
};

// Makes A: name the temporary directory: {"A:COL"} becomes {"A:COL", "--drive", "A=<dir>"}. The
// words are taken by value, so the caller's list is left as it was.
std::vector<std::string> driveArgs(const TempDir& dir, std::vector<std::string> words) {
  words.push_back("--drive");
  words.push_back("A=" + dir.path().string());
  return words;
}

// Goes round the whole loop for each format: import the layer, export the map, read the export
// with GDAL, import it again and compare the two maps' files. The first argument of runCommand
// chooses import (true) or export (false).
TEST(Export, ImportingTheExportGivesTheSameMap) {
  for (const std::string file : {"columbus.gpkg", "columbus.geojson"}) {
    SCOPED_TRACE(file);
    TempDir dir;
    // Fitted into 300 points, so the boundaries are simplified.
    const CommandRun imported =
        runCommand(true, driveArgs(dir, {Columbus, "A:COL", "--points", "300"}));
    ASSERT_EQ(imported.status, 0) << imported.complaint;
    // Makes sure that corners really were dropped; otherwise the checks for valid and
    // non-overlapping regions further down would say nothing about simplified boundaries.
    EXPECT_NE(imported.said.find("695 distinct corners down to 300"), std::string::npos)
        << imported.said;
    const CommandRun exported = runCommand(false, driveArgs(dir, {"A:COL", dir / file}));
    ASSERT_EQ(exported.status, 0) << exported.complaint;
    // The two formats differ here: GeoJSON is written in WGS84 degrees, while a GeoPackage keeps
    // the system of the imported layer.
    EXPECT_NE(exported.said.find("coordinates: " +
                                 std::string(file.ends_with("json")
                                                 ? "longitude and latitude (WGS84)"
                                                 : "WGS 84 (EPSG:4326), the system of the "
                                                   "imported layer")),
              std::string::npos)
        << exported.said;
    const ImportedMap map(dir, "COL");
    {
      // The block closes the dataset before the directory is listed and the same file is opened
      // again by the import.
      Dataset out(dir / file);
      OGRLayer* regions = out.layer("regions");
      ASSERT_NE(regions, nullptr);
      ASSERT_EQ(regions->GetFeatureCount(), 49);
      OGRFeatureDefn* defn = regions->GetLayerDefn();
      ASSERT_EQ(defn->GetFieldCount(), 23);  // region, name, source_id, 20 variables
      EXPECT_STREQ(defn->GetFieldDefn(0)->GetNameRef(), "region");
      // Three fields come before the variables, so variable v has field index v + 2: CRIME, the
      // ninth variable, is field 11. The loop over the values below uses the same shift.
      EXPECT_STREQ(defn->GetFieldDefn(11)->GetNameRef(), "CRIME");
      int r = 0;
      double areas = 0;
      OGRMultiPolygon all;
      for (auto& feature : *regions) {
        ++r;
        // Simplified, every region is still a valid polygon, and no two
        // overlap: their areas add up to the area of their union.
        const OGRGeometry* g = feature->GetGeometryRef();
        EXPECT_TRUE(g->IsValid()) << "region " << r;
        // The C function measures a geometry of whatever type, where the C++ area methods sit on
        // the single classes. Its handle is not const, hence the cast; the geometry is only read.
        areas += OGR_G_Area(OGRGeometry::ToHandle(const_cast<OGRGeometry*>(g)));
        // addGeometry stores a copy, so the collection outlives the feature, which is freed as the
        // loop moves on.
        all.addGeometry(g);
        EXPECT_EQ(feature->GetFieldAsInteger(0), r);
        // Regions count from 1 but the source ids from 0, so region 1 carries source_id 0.
        EXPECT_EQ(feature->GetFieldAsInteger("source_id"), r - 1);
        for (int v = 1; v <= 20; ++v) {
          // The field holds a double; narrowed to float it must equal the map's value exactly,
          // with no tolerance.
          EXPECT_EQ(static_cast<float>(feature->GetFieldAsDouble(v + 2)),
                    map.variables.value(v, r));
        }
        // Back in the layer's longitudes and latitudes (the neighbourhoods
        // lie between 5.7 and 11.3 east, 10.7 and 14.8 north).
        OGREnvelope e;
        g->getEnvelope(&e);
        EXPECT_GT(e.MinX, 5.7);
        EXPECT_LT(e.MaxX, 11.3);
        EXPECT_GT(e.MinY, 10.7);
        EXPECT_LT(e.MaxY, 14.8);
      }
      EXPECT_EQ(r, 49);
      std::unique_ptr<OGRGeometry> united(all.UnionCascaded());
      ASSERT_TRUE(united);
      // An overlap counts twice in the sum but once in the union: two unit squares sharing 0.1 add
      // up to 2 and unite to 1.9. The tolerance is relative and leaves room only for rounding.
      EXPECT_NEAR(OGR_G_Area(OGRGeometry::ToHandle(united.get())), areas, areas * 1e-6);
    }
    for (const std::string& name : dir.names()) EXPECT_NE(name[0], '.') << name;

    // The exported file comes back as the same map, point for point.
    const CommandRun again = runCommand(true, driveArgs(dir, {dir / file, "A:BACK"}));
    ASSERT_EQ(again.status, 0) << again.complaint;
    // Whole files are compared, so the order of points and regions and the layout of the text have
    // to agree as well as the values.
    EXPECT_EQ(dir.bytes("BACK.COO"), dir.bytes("COL.COO"));
    EXPECT_EQ(dir.bytes("BACK.REG"), dir.bytes("COL.REG"));
    EXPECT_EQ(dir.bytes("BACK.VAR"), dir.bytes("COL.VAR"));
    EXPECT_EQ(dir.bytes("BACK.KEY"), dir.bytes("COL.KEY"));
  }
}

// A map of two squares with two points files, its centroids and a network
// of three nodes with one linkage.
void makeMapWithPointsAndNetwork(const TempDir& dir) {
  // The squares share the edge x = 1. Imported with --plane their units are kept as they are,
  // which lets the tests compare coordinates with the numbers written here.
  writeLayer(dir / "squares.shp", {{"POLYGON ((0 0,1 0,1 1,0 1,0 0))", {{"POP", 5}}},
                                   {"POLYGON ((1 0,2 0,2 1,1 1,1 0))", {{"POP", 7}}}});
  ASSERT_EQ(runCommand(true, driveArgs(dir, {dir / "squares.shp", "A:MAP", "--plane"})).status, 0);
  // These coordinates are all sums of powers of two and so exact in single precision; 1.25 can
  // later be compared with EXPECT_EQ.
  PointSet schools, centroids;
  schools.add(0.5f, 0.25f);
  schools.add(1.5f, 0.75f);
  schools.add(1.25f, 0.5f);
  centroids.add(0.5f, 0.5f);
  centroids.add(1.5f, 0.5f);
  // The endings become layer names in the export: PT1 gives points_1, PTC centroids, NW1 nodes_1
  // and L1A links_1A.
  std::ofstream(dir.path() / "MAP.PT1", std::ios::binary) << pointsFileText(schools);
  std::ofstream(dir.path() / "MAP.PTC", std::ios::binary) << pointsFileText(centroids);
  // The x values come first, then the y values: the nodes are 1 at (0, 0), 2 at (1, 1) and 3 at
  // (2, 0).
  const NetworkFile net =
      NetworkFile::numbered({0, 1, 2}, {0, 1, 0}, MapScale{1, "units"});
  std::ofstream(dir.path() / "MAP.NW1", std::ios::binary) << networkFileText(net);
  std::ofstream(dir.path() / "MAP.L1A", std::ios::binary)
      << linkageFileText({{1, 1, 2, 2}, {2, 2, 3, 1}});
}

TEST(Export, PointsCentroidsAndNetworksBecomeLayersOfTheirOwn) {
  TempDir dir;
  makeMapWithPointsAndNetwork(dir);
  const CommandRun run = runCommand(false, driveArgs(dir, {"A:MAP", dir / "map.gpkg"}));
  ASSERT_EQ(run.status, 0) << run.complaint;
  // The indent and the line end are part of the text sought, so the count has to be exactly 2 and
  // the name exactly links_1A.
  EXPECT_NE(run.said.find("  links_1A: 2 links\n"), std::string::npos) << run.said;
  Dataset out(dir / "map.gpkg");
  ASSERT_NE(out.ds, nullptr);
  struct Expected {
    std::string layer;
    int features;
  };
  for (const Expected& e :
       {Expected{"regions", 2}, Expected{"points_1", 3}, Expected{"centroids", 2},
        Expected{"nodes_1", 3}, Expected{"links_1A", 2}}) {
    OGRLayer* layer = out.layer(e.layer);
    ASSERT_NE(layer, nullptr) << e.layer;
    EXPECT_EQ(layer->GetFeatureCount(), e.features) << e.layer;
  }
  OGRLayer* points = out.layer("points_1");
  // GetFeature looks up by feature id, and the ids here start at 1 like the map's point numbers,
  // so id 3 is point 3.
  FeaturePtrForTest third(points->GetFeature(3));
  ASSERT_TRUE(third);
  EXPECT_EQ(third->GetFieldAsInteger("point"), 3);
  EXPECT_EQ(third->GetGeometryRef()->toPoint()->getX(), 1.25);
  // The one-way link 2 runs from node 2 (1, 1) to node 3 (2, 0).
  OGRLayer* links = out.layer("links_1A");
  FeaturePtrForTest link(links->GetFeature(2));
  ASSERT_TRUE(link);
  EXPECT_EQ(link->GetFieldAsInteger("from_node"), 2);
  EXPECT_EQ(link->GetFieldAsInteger("to_node"), 3);
  EXPECT_EQ(link->GetFieldAsInteger("direction"), 1);
  // The line's first vertex must be from_node's position and its second to_node's, so the drawn
  // order agrees with the fields.
  const OGRLineString* line = link->GetGeometryRef()->toLineString();
  EXPECT_EQ(line->getX(0), 1);
  EXPECT_EQ(line->getY(0), 1);
  EXPECT_EQ(line->getX(1), 2);
  EXPECT_EQ(line->getY(1), 0);

  // GeoJSON holds one layer a file: the others go beside it.
  const CommandRun json =
      runCommand(false, driveArgs(dir, {"A:MAP", dir / "map.geojson"}));
  // The regions keep the file name asked for; the other layers put their own name behind the stem,
  // as in map_points_1.geojson.
  ASSERT_EQ(json.status, 0) << json.complaint;
  for (const char* name : {"map.geojson", "map_points_1.geojson", "map_centroids.geojson",
                           "map_nodes_1.geojson", "map_links_1A.geojson"}) {
    EXPECT_TRUE(fs::exists(dir.path() / name)) << name;
  }
}

// Each case starts from a map that exports well, changes it or picks a bad target, and expects
// status 2, a message that names the trouble, and a directory with the same names as before the
// run.
TEST(Export, BadMapsAndBadTargetsAreRefusedWithNoFileLeft) {
  struct Case {
    std::string name;
    std::string file;                                        // the exported file's name
    std::vector<std::pair<std::string, std::string>> edits;  // files replaced first
    std::string message;
  };
  // The numbers in the edits are out of range for this map: two squares sharing an edge have six
  // distinct corners, so there is no point 57; the network has nodes 1 to 3, so no node 9; and the
  // variables are for 3 regions where the map has 2.
  const Case cases[] = {
      {"no map", "out.gpkg", {{"MAP.COO", ""}}, "MAP.COO: not found"},
      {"short region file",
       "out.gpkg",
       {{"MAP.REG", " 2 4\r\n 1\r\n 4\r\n 1\r\n"}},
       "A:MAP.REG: File has insufficient data. (error 62)"},
      {"region naming a point beyond the map",
       "out.geojson",
       {{"MAP.REG", " 1 3\r\n 1\r\n 3\r\n 1\r\n 2\r\n 57\r\n"}},
       "names point 57"},
      {"variables of another map",
       "out.gpkg",
       {{"MAP.VAR", " 1 , 3 \r\n\"A\"\r\n1\r2\r3"}},
       "MAP.VAR holds values for 3 regions, but the map has 2"},
      {"short points file",
       "out.gpkg",
       {{"MAP.PT1", " 3\r\n 1 0 0\r\n"}},
       "A:MAP.PT1: File has insufficient data."},
      {"link to a node the network lacks",
       "out.gpkg",
       {{"MAP.L1A", " 1\r\n 1 1 9 2\r\n"}},
       "link 1 names node 9, not in A:MAP.NW1"},
      {"unknown format", "out.kml", {}, "must end in .gpkg (GeoPackage) or .geojson"},
      {"existing file",
       "squares.shp.gpkg",
       {{"squares.shp.gpkg", "keep"}},
       "squares.shp.gpkg already exists; give --force"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    makeMapWithPointsAndNetwork(dir);
    for (const auto& [name, bytes] : c.edits) {
      // A pair without bytes deletes the file rather than emptying it; this is how the map loses
      // its coordinates in the first case.
      if (bytes.empty()) {
        fs::remove(dir.path() / name);
      } else {
        std::ofstream(dir.path() / name, std::ios::binary) << bytes;
      }
    }
    // Taken after the edits, so the files a case plants or removes do not count as traces of the
    // export.
    const std::vector<std::string> before = dir.names();
    const CommandRun run = runCommand(false, driveArgs(dir, {"A:MAP", dir / c.file}));
    EXPECT_EQ(run.status, 2);
    // rfind with start 0 can match only at the very beginning, so this tests for a prefix.
    EXPECT_EQ(run.complaint.rfind("kora export: ", 0), 0u) << run.complaint;
    EXPECT_NE(run.complaint.find(c.message), std::string::npos) << run.complaint;
    EXPECT_EQ(dir.names(), before);
  }
}

}  // namespace
}  // namespace kora::test

namespace kora::test {
namespace {

TEST(Export, AFailedWriteLeavesEveryOldFileAsItWas) {
  TempDir dir;
  makeMapWithPointsAndNetwork(dir);
  const std::vector<std::string> args =
      driveArgs(dir, {"A:MAP", dir / "map.geojson", "--force"});
  // A first export that works puts all five files in place, so the failing runs below have old
  // files to protect and need --force to get as far as writing.
  ASSERT_EQ(runCommand(false, args).status, 0);
  const std::vector<std::string> before = dir.names();
  std::vector<std::string> old;
  for (const std::string& name : before) old.push_back(dir.bytes(name));
  // The disk fills up while the second, then the last of five files is
  // written.
  for (int failing : {2, 5}) {
    SCOPED_TRACE(failing);
    CommandRun run;
    // runExport is called directly because the fault is passed as its third argument. The two
    // functions write into run by reference, so run is declared first and outlives them.
    const CommandOutput out{
        [&](std::string_view t) { run.said += std::string(t) + "\n"; },
        [&](std::string_view t) { run.complaint += std::string(t) + "\n"; }};
    run.status = runExport(args, out, ExportFaults{failing, ENOSPC});
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.complaint.find(": the disk is full; no file was changed"),
              std::string::npos)
        << run.complaint;
    // Nothing may be reported as written, even with failing at 5, when four files came before the
    // one that failed.
    EXPECT_EQ(run.said.find("Wrote"), std::string::npos) << run.said;
    ASSERT_EQ(dir.names(), before);
    // Names and bytes were stored in the same order, so index k means the same file in both lists.
    // The ASSERT on the names keeps k inside the new listing too.
    for (std::size_t k = 0; k < before.size(); ++k) {
      EXPECT_EQ(dir.bytes(before[k]), old[k]) << before[k];
    }
  }
}

TEST(Export, AVariableCalledFidLeavesTheGeoPackageItsOwnId) {
  // A shapefile without attributes gets a field FID from the library.
  TempDir dir;
  writeLayer(dir / "bare.shp", {{"POLYGON ((0 0,1 0,1 1,0 1,0 0))", {}},
                                {"POLYGON ((1 0,2 0,2 1,1 1,1 0))", {}}});
  ASSERT_EQ(runCommand(true, driveArgs(dir, {dir / "bare.shp", "A:MAP", "--plane"})).status,
            0);
  // Pins down the premise: the map's only variable has the very name a GeoPackage commonly uses
  // for its own id column. SQLite ignores case in column names, so FID and fid would clash.
  ASSERT_EQ(ImportedMap(dir, "MAP").variables.names, std::vector<std::string>{"FID"});
  const CommandRun run = runCommand(false, driveArgs(dir, {"A:MAP", dir / "map.gpkg"}));
  ASSERT_EQ(run.status, 0) << run.complaint;
  EXPECT_NE(run.said.find("the GeoPackage's own feature id is the column fid_2 (a field of "
                          "the map is called fid)"),
            std::string::npos)
      << run.said;
  Dataset out(dir / "map.gpkg");
  OGRLayer* regions = out.layer("regions");
  ASSERT_NE(regions, nullptr);
  EXPECT_STREQ(regions->GetFIDColumn(), "fid_2");
  FeaturePtrForTest second(regions->GetFeature(2));
  ASSERT_TRUE(second);
  // The two ids differ for the same feature, 2 in the GeoPackage's own column and 1 in the map's
  // variable, which shows that neither has taken the other's values.
  EXPECT_EQ(second->GetFieldAsInteger("FID"), 1);
}

TEST(Export, AProjectedMapGoesBackToItsGridOrToDegrees) {
  TempDir dir;
  writeLayer(dir / "cantons.shp",
             {{"POLYGON ((2600000 1200000,2610000.123 1200000,2610000.123 1210000.456,"
               "2600000 1210000.456,2600000 1200000))",
               {{"POP", 5}}},
              {"POLYGON ((2610000.123 1200000,2633333.3 1200000,2633333.3 1210000.456,"
               "2610000.123 1210000.456,2610000.123 1200000))",
               {{"POP", 6}}}},
             2056);
  ASSERT_EQ(runCommand(true, driveArgs(dir, {dir / "cantons.shp", "A:MAP"})).status, 0);
  struct Case {
    std::string file;
    std::vector<std::string> options;
    double x, y, tolerance;  // the first corner
  };
  // Without options a GeoPackage goes back to the layer's own system and GeoJSON to degrees; --crs
  // asks for degrees in a GeoPackage too. The tolerance is in the units of the target, so it is
  // tight for the grid and looser for the degrees typed here to four places.
  const Case cases[] = {
      {"back.gpkg", {}, 2600000, 1200000, 1e-6},
      {"wgs.geojson", {}, 7.4386, 46.9511, 1e-3},
      {"wgs.gpkg", {"--crs", "EPSG:4326"}, 7.4386, 46.9511, 1e-3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    std::vector<std::string> words{"A:MAP", dir / c.file};
    words.insert(words.end(), c.options.begin(), c.options.end());
    const CommandRun run = runCommand(false, driveArgs(dir, words));
    ASSERT_EQ(run.status, 0) << run.complaint;
    Dataset out(dir / c.file);
    OGRLayer* regions = out.layer("regions");
    ASSERT_NE(regions, nullptr);
    FeaturePtrForTest first(regions->GetNextFeature());
    ASSERT_TRUE(first);
    const OGRLinearRing* ring = first->GetGeometryRef()->toPolygon()->getExteriorRing();
    // The ring may start at any corner and run either way, so the lower left is found as the
    // smallest x and the smallest y, each taken on its own.
    double x = HUGE_VAL, y = HUGE_VAL;
    for (int k = 0; k < ring->getNumPoints(); ++k) {
      x = std::min(x, ring->getX(k));
      y = std::min(y, ring->getY(k));
    }
    EXPECT_NEAR(x, c.x, c.tolerance);
    EXPECT_NEAR(y, c.y, c.tolerance);
    // Back to the grid, to the last bit of each single-precision corner.
    ASSERT_EQ(runCommand(true, driveArgs(dir, {dir / c.file, "A:BACK", "--force"})).status,
              0);
    // This holds for the two exports in degrees as well: the way there and back may not move a
    // corner by even one single-precision step.
    EXPECT_EQ(dir.bytes("BACK.COO"), dir.bytes("MAP.COO"));
    EXPECT_EQ(dir.bytes("BACK.REG"), dir.bytes("MAP.REG"));
  }
}

TEST(Export, AMapOfJoinedPartsIsBuiltAgainWithItsPartsJoined) {
  // A mainland and its island, two squares apart, in degrees.
  TempDir dir;
  // The first region is the unit square and a smaller one from x = 3; the second region fills x =
  // 1 to 2 between them.
  writeLayer(dir / "isles.geojson",
             {{"MULTIPOLYGON (((0 0,1 0,1 1,0 1,0 0)),((3 0,3.5 0,3.5 0.5,3 0.5,3 0)))",
               {{"POP", 5}}},
              {"POLYGON ((1 0,2 0,2 1,1 1,1 0))", {{"POP", 6}}}},
             4326);
  ASSERT_EQ(
      runCommand(true, driveArgs(dir, {dir / "isles.geojson", "A:MAP", "--parts", "all"}))
          .status,
      0);
  EXPECT_NE(dir.bytes("MAP.IMP").find("\r\nparts: all\r\n"), std::string::npos);
  for (const std::string file : {"isles.gpkg", "back.geojson"}) {
    SCOPED_TRACE(file);
    ASSERT_EQ(runCommand(false, driveArgs(dir, {"A:MAP", dir / file})).status, 0);
    // No --parts is given here, so the "parts: all" expected in BACK.IMP can only come from the
    // exported file. The second format overwrites the BACK files of the first, hence --force.
    ASSERT_EQ(runCommand(true, driveArgs(dir, {dir / file, "A:BACK", "--force"})).status, 0);
    EXPECT_NE(dir.bytes("BACK.IMP").find("\r\nparts: all\r\n"), std::string::npos);
    EXPECT_EQ(dir.bytes("BACK.COO"), dir.bytes("MAP.COO"));
    EXPECT_EQ(dir.bytes("BACK.REG"), dir.bytes("MAP.REG"));
  }
}

TEST(Export, AMapWithCutsComesBackWithTheSameCuts) {
  // St. Gallen holds both Appenzell as holes, and Innerrhoden has three
  // parts. The generated layer has a square enclave in a square, so four
  // bridges to the hole are equally short, and an island; its rings run
  // clockwise and begin at other corners than the export writes them.
  const std::string cantons =
      std::string(KORA_REFERENCE_DIR) + "/appenzell/cantons.geojson";
  // The hole from (1, 1) to (2, 2) sits centred in the square from (0, 0) to (3, 3). Each of its
  // corners is the square root of 2 from the nearest outer corner, so the tie has to be settled
  // the same way on both imports.
  const std::vector<TestFeature> squares = {
      {"POLYGON ((2 2,2 1,1 1,1 2,2 2))", {{"POP", 2}}},
      {"MULTIPOLYGON (((5 2,5 1,4 1,4 2,5 2)),"
       "((3 3,3 0,0 0,0 3,3 3),(2 2,1 2,1 1,2 1,2 2)))",
       {{"POP", 1}}}};
  struct Case {
    std::string layer;
    std::vector<std::string> options;
  };
  const std::vector<Case> cases = {
      {cantons, {}},
      {cantons, {"--parts", "all"}},
      {cantons, {"--parts", "all", "--points", "200"}},
      {"squares.gpkg", {"--plane"}},
      {"squares.gpkg", {"--plane", "--parts", "all"}},
  };
  for (const Case& c : cases) {
    TempDir dir;
    writeLayer(dir / "squares.gpkg", squares);
    // The cantons file is named by its full path, while the generated layer lies in the temporary
    // directory.
    std::vector<std::string> words{c.layer == cantons ? cantons : dir / c.layer, "A:MAP"};
    words.insert(words.end(), c.options.begin(), c.options.end());
    const CommandRun imported = runCommand(true, driveArgs(dir, words));
    ASSERT_EQ(imported.status, 0) << imported.complaint;
    // Without a hole there would be no cut to compare, so the test stops here if the import did
    // not keep them: two for the cantons, one for the squares.
    ASSERT_NE(imported.said.find(c.layer == cantons ? "holes: 2 kept" : "holes: 1 kept"),
              std::string::npos)
        << imported.said;
    for (const std::string file : {"back.gpkg", "back.geojson"}) {
      SCOPED_TRACE(c.layer + " " + testing::PrintToString(c.options) + " " + file);
      ASSERT_EQ(runCommand(false, driveArgs(dir, {"A:MAP", dir / file})).status, 0);
      // The options of the first import are left out on purpose: joined parts, plane units and the
      // cuts all have to be recovered from the exported file.
      ASSERT_EQ(
          runCommand(true, driveArgs(dir, {dir / file, "A:BACK", "--force"})).status, 0);
      EXPECT_EQ(dir.bytes("BACK.COO"), dir.bytes("MAP.COO"));
      EXPECT_EQ(dir.bytes("BACK.REG"), dir.bytes("MAP.REG"));
    }
  }
}

TEST(Export, AWideMapComesBackFromDegreesToTheLastBit) {
  // Two regions 50 degrees of longitude apart: the map's plane is centred
  // at 95 W, 35 N, and one corner lies 1900 km east of the centre but only
  // 30 cm north of it, where the single-precision step of y is fine.
  OGRSpatialReference wgs84, plane;
  wgs84.SetWellKnownGeogCS("WGS84");
  // Makes both systems take x or longitude first. By its definition WGS84 has latitude first, and
  // GDAL 3 follows that unless told otherwise, which would swap the two values below.
  wgs84.SetAxisMappingStrategy(OAMS_TRADITIONAL_GIS_ORDER);
  // The centre follows from the layer: longitudes -120 to -70 have their middle at -95, latitudes
  // 30 to 40 at 35.
  plane.importFromProj4("+proj=laea +lat_0=35 +lon_0=-95 +datum=WGS84 +units=m");
  plane.SetAxisMappingStrategy(OAMS_TRADITIONAL_GIS_ORDER);
  std::unique_ptr<OGRCoordinateTransformation> inverse(
      OGRCreateCoordinateTransformation(&plane, &wgs84));
  ASSERT_TRUE(inverse);
  // Goes in as metres east and north of the centre; Transform overwrites both with degrees. As
  // single-precision metres 1900000 has a step of 0.125 but 0.3 one of about 0.00000003, so a
  // slight rounding of the degrees would show in y.
  double lon = 1900e3, lat = 0.3;
  ASSERT_TRUE(inverse->Transform(1, &lon, &lat));
  char corner[64];
  std::snprintf(corner, sizeof corner, "%.12f %.12f", lon, lat);
  TempDir dir;
  writeLayer(dir / "wide.gpkg",
             {{"POLYGON ((-120 30,-115 30,-115 40,-120 40,-120 30))", {}},
              {"POLYGON ((-75 30,-70 30,-70 40,-75 40," + std::string(corner) + ",-75 30))",
               {}}},
             4326);
  ASSERT_EQ(runCommand(true, driveArgs(dir, {dir / "wide.gpkg", "A:MAP"})).status, 0);
  for (const std::string file : {"back.gpkg", "back.geojson"}) {
    SCOPED_TRACE(file);
    ASSERT_EQ(runCommand(false, driveArgs(dir, {"A:MAP", dir / file})).status, 0);
    ASSERT_EQ(runCommand(true, driveArgs(dir, {dir / file, "A:BACK", "--force"})).status, 0);
    EXPECT_EQ(dir.bytes("BACK.COO"), dir.bytes("MAP.COO"));
  }
}

TEST(Export, ATypedMapHasNoSystemAndSaysSo) {
  TempDir dir;
  makeMapWithPointsAndNetwork(dir);
  // The report of a map of three regions once imported under the stem, as
  // if the map had been typed again since at the menus.
  std::ofstream(dir.path() / "MAP.IMP", std::ios::binary)
      << "KORA import report\r\ncrs: none\r\nprojection: +proj=laea +units=m\r\n"
         "offset: 0 0\r\nunit: 1000\r\nscale: km\r\nregions: 3\r\n";
  const CommandRun run = runCommand(false, driveArgs(dir, {"A:MAP", dir / "map.geojson"}));
  ASSERT_EQ(run.status, 0) << run.complaint;
  // The report says 3 regions and the map has 2, so it belongs to another map; its projection must
  // not be applied to these coordinates.
  EXPECT_NE(run.said.find("A:MAP.IMP is the report of a map of 3 regions, not this one of 2; "
                          "it was not used"),
            std::string::npos)
      << run.said;
  EXPECT_NE(run.said.find("coordinates: the map has no coordinate system (no A:MAP.IMP with "
                          "a projection): written in its grid units, with none"),
            std::string::npos)
      << run.said;
  EXPECT_EQ(dir.bytes("map.geojson").find("\"crs\""), std::string::npos);
  const CommandRun crs =
      runCommand(false, driveArgs(dir, {"A:MAP", dir / "o.gpkg", "--crs", "EPSG:4326"}));
  // A conversion to another system needs one to start from, so --crs is refused here rather than
  // ignored.
  EXPECT_EQ(crs.status, 2);
  EXPECT_NE(crs.complaint.find("has no coordinate system"), std::string::npos);
  // Still the same map when it comes back.
  ASSERT_EQ(runCommand(true, driveArgs(dir, {dir / "map.geojson", "A:BACK"})).status, 0);
  // Grid units written as they are and read back without --plane still have to give the same
  // bytes.
  EXPECT_EQ(dir.bytes("BACK.COO"), dir.bytes("MAP.COO"));
  EXPECT_EQ(dir.bytes("BACK.REG"), dir.bytes("MAP.REG"));
}

}  // namespace
}  // namespace kora::test
