// `kora export`: a map's files as layers of a GeoPackage or GeoJSON.
#include <algorithm>
#include <cctype>
#include <filesystem>
#include <optional>

#include "geobase/map_coordinates.h"
#include "geobase/region_file.h"
#include "interchange/command_line.h"
#include "interchange/commands.h"
#include "interchange/gdal_support.h"
#include "interchange/spatial_commands.h"
#include "platform/cp437.h"
#include "platform/numbered_error.h"
#include "networks/network_files.h"
#include "points/points_file.h"
#include "shell/error_trap.h"
#include "shell/file_naming.h"
#include "variables/variable_file.h"

namespace kora {

std::string exportUsage() {
  return "Usage: kora export STEM FILE [options]\n"
         "Writes the map STEM as layers for other GIS programs: a GeoPackage when FILE\n"
         "ends in .gpkg, GeoJSON when it ends in .geojson (GeoJSON holds one layer a\n"
         "file: the regions go to FILE, every other layer to FILE's name + _LAYER).\n"
         "Layers: regions (polygons with the region number and the variables of\n"
         "STEM.VAR), centroids (STEM.PTC), points_C (STEM.PTC for each other C),\n"
         "nodes_C (STEM.NWC) and links_CD (STEM.LCD), in grid coordinates.\n"
         "FILE ending in .gal gets the spatial weights in GAL text instead.\n"
         "  --weights W     for .gal: queen (default), rook, knn:K, band:D or file:C\n"
         "  --drive L=DIR   drive letter L names directory DIR, as for the menus\n"
         "  --force         replace FILE (and the other layer files) if they exist\n"
         "  --help          this text\n";
}

namespace {

namespace fs = std::filesystem;

// The map's files as the program's own readers give them.
struct MapFiles {
  MapCoordinates coordinates;
  RegionTable regions;
  std::optional<VariableTable> variables;
  std::vector<std::pair<char, PointSet>> points;  // by extension character
  struct Network {
    char id = 0;
    NetworkFile file;
    std::vector<std::pair<char, std::vector<LinkRecord>>> linkages;
  };
  std::vector<Network> networks;
};

// The extension characters of the existing files prefix + "." + kind + "?",
// in order.
std::vector<char> existingKinds(Session& s, const std::string& kind) {
  std::vector<char> found;
  for (const auto& entry : s.machine.files.list(dataFileName(s, kind + "?")).entries) {
    if (!entry.directory && !entry.name.empty()) {
      found.push_back(
          static_cast<char>(std::toupper(static_cast<unsigned char>(entry.name.back()))));
    }
  }
  std::sort(found.begin(), found.end());
  found.erase(std::unique(found.begin(), found.end()), found.end());
  return found;
}

MapFiles readMap(Session& s) {
  MapFiles map;
  std::string current = dataFileName(s, "COO");
  try {
    map.coordinates = readCoordinateFile(s);
    current = dataFileName(s, "REG");
    map.regions = readRegionFile(s, map.coordinates.pointCount);
    current = dataFileName(s, "VAR");
    if (dataFileExists(s, current)) {
      map.variables = readVariableFile(s);
      if (map.variables->regionCount != map.regions.count()) {
        throw InterchangeError(
            current + " holds values for " + std::to_string(map.variables->regionCount) +
            " regions, but the map has " + std::to_string(map.regions.count()));
      }
    }
    for (char c : existingKinds(s, "PT")) {
      current = dataFileName(s, std::string("PT") + c);
      map.points.emplace_back(c, readPointsFile(s, current));
    }
    for (char c : existingKinds(s, "NW")) {
      current = dataFileName(s, std::string("NW") + c);
      MapFiles::Network net;
      net.id = c;
      net.file = readNetworkFile(s, current);
      for (char d : existingKinds(s, std::string("L") + c)) {
        current = dataFileName(s, std::string("L") + c + d);
        net.linkages.emplace_back(d, readLinkageFile(s, current));
      }
      map.networks.push_back(std::move(net));
    }
  } catch (const NumberedError& e) {
    std::string said = e.number == err::FileNotFound
                           ? fileErrorText(current, e.number)
                           : current + ": " + geobaseErrorMessage(s.state, e);
    if (current == dataFileName(s, "REG") && e.number == err::SubscriptOutOfRange) {
      // A region the map cannot draw: said plainly, as the menus say it.
      try {
        const RegionTable table = parseRegionFile(readDataFile(s, current, 0), 0);
        if (const auto fault = findRegionFault(table, map.coordinates.pointCount)) {
          said = current + ": " + regionFaultMessage(*fault);
        }
      } catch (const NumberedError&) {
        // the file changed under us: the number alone is said
      }
    }
    throw InterchangeError(said + " (error " + std::to_string(e.number) + ")");
  }
  return map;
}

// One output file being written under a hidden name beside its place.
struct Output {
  fs::path final;
  fs::path temporary;
  DatasetPtr dataset;
};

class LayerWriter {
 public:
  LayerWriter(const fs::path& file, bool geojson) : file_(file), geojson_(geojson) {
    driver_ = GetGDALDriverManager()->GetDriverByName(geojson ? "GeoJSON" : "GPKG");
    if (driver_ == nullptr) {
      throw InterchangeError(std::string("the boundary library has no ") +
                             (geojson ? "GeoJSON" : "GeoPackage") + " driver");
    }
  }

  // The files this export writes, for the check against existing ones.
  fs::path fileFor(const std::string& layer) const {
    if (!geojson_ || layer == "regions") return file_;
    return file_.parent_path() /
           (file_.stem().string() + "_" + layer + file_.extension().string());
  }

  OGRLayer* create(const std::string& name, OGRwkbGeometryType type) {
    Output* out = nullptr;
    if (geojson_ || outputs_.empty()) {
      const fs::path final = fileFor(name);
      outputs_.push_back(
          {final, final.parent_path() / (".kora-" + final.filename().string()), {}});
      out = &outputs_.back();
      std::error_code ec;
      fs::remove(out->temporary, ec);
      out->dataset.reset(driver_->Create(out->temporary.string().c_str(), 0, 0, 0,
                                         GDT_Unknown, nullptr));
      if (!out->dataset) {
        throw InterchangeError("cannot write " + final.string() + lastGdalMessage());
      }
    } else {
      out = &outputs_.back();
    }
    // The map's grid is a plane of its own: a GeoPackage says so, where a
    // layer without a system would count as longitude and latitude.
    OGRSpatialReference grid;
    grid.SetLocalCS("KORA map grid");
    OGRLayer* layer = out->dataset->CreateLayer(name.c_str(), geojson_ ? nullptr : &grid,
                                                type, nullptr);
    if (layer == nullptr) {
      throw InterchangeError("cannot make the layer " + name + " in " +
                             out->final.string() + lastGdalMessage());
    }
    return layer;
  }

  void addField(OGRLayer* layer, const std::string& name, OGRFieldType type) {
    OGRFieldDefn field(name.c_str(), type);
    if (layer->CreateField(&field) != OGRERR_NONE) {
      throw InterchangeError("cannot make the field " + name + lastGdalMessage());
    }
  }

  static void add(OGRLayer* layer, OGRFeature& feature) {
    if (layer->CreateFeature(&feature) != OGRERR_NONE) {
      throw InterchangeError(std::string("cannot write a feature of layer ") +
                             layer->GetName() + lastGdalMessage());
    }
  }

  // Closes every file and moves it into place.
  void finish() {
    for (Output& o : outputs_) {
      CPLErrorReset();
      GDALClose(o.dataset.release());
      if (CPLGetLastErrorType() == CE_Failure || CPLGetLastErrorType() == CE_Fatal) {
        throw InterchangeError("cannot write " + o.final.string() + lastGdalMessage());
      }
    }
    for (Output& o : outputs_) {
      std::error_code ec;
      fs::rename(o.temporary, o.final, ec);
      if (ec) {
        throw InterchangeError("cannot write " + o.final.string() + ": " + ec.message());
      }
    }
    outputs_.clear();
  }

  // Whatever was not finished is removed.
  ~LayerWriter() {
    for (Output& o : outputs_) {
      o.dataset.reset();
      std::error_code ec;
      fs::remove(o.temporary, ec);
    }
  }

 private:
  fs::path file_;
  bool geojson_;
  GDALDriver* driver_ = nullptr;
  std::vector<Output> outputs_;
};

// Field names as the variables have them, made distinct where two agree.
std::vector<std::string> distinctNames(const std::vector<std::string>& names) {
  std::vector<std::string> out;
  for (const std::string& n : names) {
    std::string name = cp437ToUtf8(n);
    if (name.empty()) name = "variable";
    std::string tried = name;
    for (int k = 2;
         std::find_if(out.begin(), out.end(),
                      [&](const std::string& o) {
                        return std::equal(
                            o.begin(), o.end(), tried.begin(), tried.end(),
                            [](char a, char b) {
                              return std::tolower(static_cast<unsigned char>(a)) ==
                                     std::tolower(static_cast<unsigned char>(b));
                            });
                      }) != out.end() ||
         tried == "region";
         ++k) {
      tried = name + "_" + std::to_string(k);
    }
    out.push_back(tried);
  }
  return out;
}

void writeRegions(LayerWriter& w, const MapFiles& map) {
  OGRLayer* layer = w.create("regions", wkbPolygon);
  w.addField(layer, "region", OFTInteger);
  std::vector<std::string> names;
  if (map.variables) names = distinctNames(map.variables->names);
  for (const std::string& n : names) w.addField(layer, n, OFTReal);
  for (int r = 1; r <= map.regions.count(); ++r) {
    FeaturePtr f(OGRFeature::CreateFeature(layer->GetLayerDefn()));
    f->SetField(0, r);
    for (std::size_t v = 0; v < names.size(); ++v) {
      f->SetField(static_cast<int>(v + 1),
                  static_cast<double>(map.variables->value(static_cast<int>(v + 1), r)));
    }
    OGRLinearRing ring;
    for (std::int16_t p : map.regions.region(r)) {
      ring.addPoint(map.coordinates.X(p), map.coordinates.Y(p));
    }
    ring.closeRings();
    OGRPolygon polygon;
    polygon.addRing(&ring);
    f->SetGeometry(&polygon);
    LayerWriter::add(layer, *f);
  }
}

void writePoints(LayerWriter& w, const std::string& name, const std::string& field,
                 const std::vector<std::pair<int, OGRPoint>>& points) {
  OGRLayer* layer = w.create(name, wkbPoint);
  w.addField(layer, field, OFTInteger);
  for (const auto& [number, point] : points) {
    FeaturePtr f(OGRFeature::CreateFeature(layer->GetLayerDefn()));
    f->SetField(0, number);
    f->SetGeometry(&point);
    LayerWriter::add(layer, *f);
  }
}

void writeNetwork(LayerWriter& w, const std::string& prefix,
                  const MapFiles::Network& net) {
  std::vector<std::pair<int, OGRPoint>> nodes;
  for (const NetworkNode& n : net.file.nodes)
    nodes.emplace_back(n.number, OGRPoint(n.x, n.y));
  writePoints(w, std::string("nodes_") + net.id, "node", nodes);
  const NodeTables at = placeNodes(net.file);
  for (const auto& [d, links] : net.linkages) {
    const std::string name = std::string("links_") + net.id + d;
    OGRLayer* layer = w.create(name, wkbLineString);
    for (const char* field : {"link", "from_node", "to_node", "direction"}) {
      w.addField(layer, field, OFTInteger);
    }
    for (const LinkRecord& link : links) {
      for (int node : {link.start, link.end}) {
        if (node < 1 || node > net.file.highestNode) {
          throw InterchangeError(prefix + ".L" + net.id + d + ": link " +
                                 std::to_string(link.number) + " names node " +
                                 std::to_string(node) + ", not in " + prefix + ".NW" +
                                 net.id);
        }
      }
      FeaturePtr f(OGRFeature::CreateFeature(layer->GetLayerDefn()));
      f->SetField(0, link.number);
      f->SetField(1, link.start);
      f->SetField(2, link.end);
      f->SetField(3, link.direction);
      OGRLineString line;
      line.addPoint(at.x[static_cast<std::size_t>(link.start)],
                    at.y[static_cast<std::size_t>(link.start)]);
      line.addPoint(at.x[static_cast<std::size_t>(link.end)],
                    at.y[static_cast<std::size_t>(link.end)]);
      f->SetGeometry(&line);
      LayerWriter::add(layer, *f);
    }
  }
}

std::string lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

}  // namespace

int runExport(const std::vector<std::string>& args, const CommandOutput& out) {
  try {
    const CommandLine line = parseCommandLine(args, {"--weights"}, {"--force", "--help"});
    if (line.has("--help")) {
      out.say(exportUsage());
      return 0;
    }
    if (line.positional.size() != 2) {
      throw InterchangeError("export wants STEM and FILE\n" + exportUsage());
    }
    const std::string stem = line.positional[0];
    const fs::path file = line.positional[1];
    checkStem(stem);
    const std::string extension = lower(file.extension().string());
    if (extension == ".gal") {
      return exportGal(line, stem, file, out);  // spatial weights, not layers
    }
    if (extension != ".gpkg" && extension != ".geojson") {
      throw InterchangeError(
          file.string() +
          ": the file must end in .gpkg (GeoPackage) or .geojson (GeoJSON)");
    }
    std::error_code ec;
    if (!file.parent_path().empty() && !fs::is_directory(file.parent_path(), ec)) {
      throw InterchangeError(file.string() + ": the directory " +
                             file.parent_path().string() + " does not exist");
    }

    Machine machine;
    mapDrives(machine.files, line);
    Session s(machine);
    s.state.dataFilePrefix = stem;
    s.state.defaultDrive = stem.size() >= 2 && stem[1] == ':' ? stem.substr(0, 2) : "";
    out.say("Reading the map " + stem + " . . .");
    const MapFiles map = readMap(s);

    QuietGdal quiet;
    LayerWriter writer(file, extension == ".geojson");
    std::vector<std::string> layers{"regions"};
    std::vector<std::string> contents{
        std::to_string(map.regions.count()) + " regions, " +
        std::to_string(map.variables ? map.variables->variableCount() : 0) +
        " variables"};
    for (const auto& [c, set] : map.points) {
      layers.push_back(c == 'C' ? std::string("centroids") : std::string("points_") + c);
      contents.push_back(std::to_string(set.count()) + " points");
    }
    for (const auto& net : map.networks) {
      layers.push_back(std::string("nodes_") + net.id);
      contents.push_back(std::to_string(net.file.recordCount()) + " nodes");
      for (const auto& linkage : net.linkages) {
        layers.push_back(std::string("links_") + net.id + linkage.first);
        contents.push_back(std::to_string(linkage.second.size()) + " links");
      }
    }
    if (!line.has("--force")) {
      for (const std::string& layer : layers) {
        if (fs::exists(writer.fileFor(layer), ec)) {
          throw InterchangeError(writer.fileFor(layer).string() +
                                 " already exists; give --force to replace it");
        }
      }
    }
    out.say("Writing " + file.string() + " . . .");
    writeRegions(writer, map);
    for (const auto& [c, set] : map.points) {
      std::vector<std::pair<int, OGRPoint>> points;
      for (int i = 1; i <= set.count(); ++i)
        points.emplace_back(i, OGRPoint(set.X(i), set.Y(i)));
      writePoints(writer,
                  c == 'C' ? std::string("centroids") : std::string("points_") + c,
                  "point", points);
    }
    for (const auto& net : map.networks) writeNetwork(writer, stem, net);
    writer.finish();

    out.say("Wrote " + file.string() + ":");
    for (std::size_t k = 0; k < layers.size(); ++k) {
      const std::string where = writer.fileFor(layers[k]).string();
      out.say("  " + layers[k] + ": " + contents[k] +
              (where != file.string() ? " in " + where : ""));
    }
    return 0;
  } catch (const InterchangeError& e) {
    out.complain(std::string("kora export: ") + e.what());
    return 2;
  }
}

}  // namespace kora
