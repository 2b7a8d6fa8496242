#pragma once

#include <gdal_priv.h>
#include <gtest/gtest.h>
#include <ogrsf_frmts.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "geobase/map_coordinates.h"
#include "geobase/region_file.h"
#include "interchange/commands.h"
#include "shell/data_file.h"
#include "tests/harness/harness.h"
#include "variables/variable_file.h"

namespace kora::test {

namespace fs = std::filesystem;

// The Columbus neighbourhoods of the reference data.
inline const std::string Columbus =
    std::string(KORA_REFERENCE_DIR) + "/columbus/columbus.geojson";

// A fresh directory for one test, removed afterwards.
class TempDir {
 public:
  TempDir() {
    path_ = fs::temp_directory_path() /
            ("kora-interchange-" +
             std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(path_);
    fs::create_directories(path_);
  }
  ~TempDir() { fs::remove_all(path_); }
  const fs::path& path() const { return path_; }
  std::string operator/(const std::string& name) const { return (path_ / name).string(); }

  // The names in the directory, hidden ones too, in order.
  std::vector<std::string> names() const {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(path_))
      out.push_back(e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
  }
  std::string bytes(const std::string& name) const {
    std::ifstream in(path_ / name, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }

 private:
  fs::path path_;
};

// One feature of a layer made by a test: its geometry as well-known text
// and its numeric fields.
struct TestFeature {
  std::string wkt;
  std::vector<std::pair<std::string, double>> fields;
  std::vector<std::pair<std::string, std::string>> texts = {};  // text fields
  std::vector<std::pair<std::string, long long>> integers = {};  // 64-bit integers
};

// Writes a layer "test" with GDAL, in the format the extension names
// (.shp, .gpkg, .geojson); `epsg` 0 writes no coordinate system (not for
// GeoJSON, which always means longitude and latitude).
inline void writeLayer(const std::string& path, const std::vector<TestFeature>& features,
                       int epsg = 0, OGRwkbGeometryType type = wkbUnknown) {
  GDALAllRegister();
  // The vector driver that names its files with this extension.
  const std::string ext = fs::path(path).extension().string().substr(1);
  GDALDriver* driver = nullptr;
  GDALDriverManager* drivers = GetGDALDriverManager();
  for (int i = 0; i < drivers->GetDriverCount() && driver == nullptr; ++i) {
    GDALDriver* d = drivers->GetDriver(i);
    const char* extensions = d->GetMetadataItem(GDAL_DMD_EXTENSIONS);
    if (d->GetMetadataItem(GDAL_DCAP_VECTOR) != nullptr &&
        d->GetMetadataItem(GDAL_DCAP_CREATE) && extensions != nullptr &&
        (" " + std::string(extensions) + " ").find(" " + ext + " ") !=
            std::string::npos) {
      driver = d;
    }
  }
  ASSERT_NE(driver, nullptr) << ext;
  GDALDataset* ds = driver->Create(path.c_str(), 0, 0, 0, GDT_Unknown, nullptr);
  ASSERT_NE(ds, nullptr);
  OGRSpatialReference srs;
  if (epsg != 0) {
    srs.importFromEPSG(epsg);
    srs.SetAxisMappingStrategy(OAMS_TRADITIONAL_GIS_ORDER);
  }
  OGRLayer* layer = ds->CreateLayer("test", epsg ? &srs : nullptr, type, nullptr);
  ASSERT_NE(layer, nullptr);
  if (!features.empty()) {
    for (const auto& field : features[0].fields) {
      OGRFieldDefn defn(field.first.c_str(), OFTReal);
      layer->CreateField(&defn);
    }
    for (const auto& field : features[0].texts) {
      OGRFieldDefn defn(field.first.c_str(), OFTString);
      layer->CreateField(&defn);
    }
    for (const auto& field : features[0].integers) {
      OGRFieldDefn defn(field.first.c_str(), OFTInteger64);
      layer->CreateField(&defn);
    }
  }
  for (const TestFeature& f : features) {
    OGRFeature* feature = OGRFeature::CreateFeature(layer->GetLayerDefn());
    for (std::size_t k = 0; k < f.fields.size(); ++k) {
      feature->SetField(f.fields[k].first.c_str(), f.fields[k].second);
    }
    for (const auto& [name, text] : f.texts) feature->SetField(name.c_str(), text.c_str());
    for (const auto& [name, value] : f.integers) {
      feature->SetField(name.c_str(), static_cast<GIntBig>(value));
    }
    OGRGeometry* g = nullptr;
    if (!f.wkt.empty()) {
      ASSERT_EQ(OGRGeometryFactory::createFromWkt(f.wkt.c_str(), nullptr, &g),
                OGRERR_NONE)
          << f.wkt;
      feature->SetGeometryDirectly(g);
    }
    ASSERT_EQ(layer->CreateFeature(feature), OGRERR_NONE);
    OGRFeature::DestroyFeature(feature);
  }
  GDALClose(ds);
}

// Whether (px, py) lies strictly inside the polygon through x, y (the
// even-odd rule).
template <typename Real>
bool insidePolygon(const std::vector<Real>& x, const std::vector<Real>& y, Real px,
                   Real py) {
  bool in = false;
  for (std::size_t i = 0, j = x.size() - 1; i < x.size(); j = i++) {
    if ((y[i] > py) != (y[j] > py) &&
        px < x[i] + (py - y[i]) * (x[j] - x[i]) / (y[j] - y[i])) {
      in = !in;
    }
  }
  return in;
}

// What a command said and how it ended.
struct CommandRun {
  int status = -1;
  std::string said;
  std::string complaint;
};

inline CommandRun runCommand(bool import, const std::vector<std::string>& args) {
  CommandRun run;
  const CommandOutput out{
      [&](std::string_view t) { run.said += std::string(t) + "\n"; },
      [&](std::string_view t) { run.complaint += std::string(t) + "\n"; }};
  run.status = import ? runImport(args, out) : runExport(args, out);
  return run;
}

// The files of a map written into `dir` under `stem`, read back through the
// program's own parsers.
struct ImportedMap {
  MapCoordinates coordinates;
  RegionTable regions;
  VariableTable variables;
  std::vector<std::pair<float, float>> centres;

  ImportedMap(const TempDir& dir, const std::string& stem) {
    coordinates = parseCoordinateFile(dir.bytes(stem + ".COO"), 0);
    regions = parseRegionFile(dir.bytes(stem + ".REG"), 0);
    variables = parseVariableFile(dir.bytes(stem + ".VAR"), 0);
    DataFileReader pnt(dir.bytes(stem + ".PNT"), 0);
    for (int r = 0; r < regions.count(); ++r) {
      const float x = pnt.readReal();
      centres.emplace_back(x, pnt.readReal());
    }
  }
  std::vector<float> xs(int r) const {
    std::vector<float> v;
    for (auto p : regions.region(r)) v.push_back(coordinates.X(p));
    return v;
  }
  std::vector<float> ys(int r) const {
    std::vector<float> v;
    for (auto p : regions.region(r)) v.push_back(coordinates.Y(p));
    return v;
  }
};

// Columbus imported as A:MAP on the harness's drive, then the program at
// the coordinates and regions menu (main menu 1, geobase option 2).
inline void openImportedColumbus(Harness& h) {
  const CommandRun run =
      runCommand(true, {Columbus, "A:MAP", "--drive", "A=" + h.dir().string()});
  ASSERT_EQ(run.status, 0) << run.complaint;
  h.startAtMainMenu();
  h.keys("1");
  h.keys("2");
  h.keys("A");
  h.line("MAP");
}

}  // namespace kora::test
