// `kora export`: a map's files as layers of a GeoPackage or GeoJSON.
#include <algorithm>
#include <cctype>
#include <filesystem>
#include <optional>
#include <map>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

#include "geobase/map_coordinates.h"
#include "geobase/region_file.h"
#include "interchange/boundary_layer.h"
#include "interchange/command_line.h"
#include "interchange/commands.h"
#include "interchange/gdal_support.h"
#include "interchange/import_report.h"
#include "interchange/map_topology.h"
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
         "Layers: regions (polygons with the region number, the names and fields of\n"
         "STEM.KEY and the variables of STEM.VAR), centroids (STEM.PTC), points_C\n"
         "(STEM.PTC for each other C), nodes_C (STEM.NWC) and links_CD (STEM.LCD).\n"
         "A map made by kora import goes back through the projection of STEM.IMP:\n"
         "GeoJSON in longitude and latitude (WGS84), a GeoPackage in the coordinate\n"
         "system of the imported layer. A typed map has none: its grid coordinates\n"
         "are written as they are.\n"
         "  --crs SYSTEM    the GeoPackage's coordinate system instead (EPSG:4326, a\n"
         "                  PROJ string or WKT)\n"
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
  // Read first, because its point count is handed to the region reader and used again when a
  // region fault is looked up.
  MapCoordinates coordinates;
  RegionTable regions;
  std::optional<VariableTable> variables;
  std::vector<std::pair<char, PointSet>> points;  // by extension character
  struct Network {
    char id = 0;
    NetworkFile file;
    // Keyed by the last extension character: for the network in STEM.NWA, the file STEM.LAB is its
    // linkage B.
    std::vector<std::pair<char, std::vector<LinkRecord>>> linkages;
  };
  std::vector<Network> networks;
};

// The extension characters of the existing files prefix + "." + kind + "?",
// in order.
std::vector<char> existingKinds(Session& s, const std::string& kind) {
  // The characters are folded to upper case, then sorted and made unique, so names differing only
  // in case count once and layers come out in a fixed order. Files STEM.PTS and STEM.PTC give C,
  // then S.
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
  // `current` names the file being read and has to be set before each read, because the handler
  // below builds its message from it and compares it with the .REG name to pick out region faults.
  std::string current = dataFileName(s, "COO");
  try {
    map.coordinates = readCoordinateFile(s);
    current = dataFileName(s, "REG");
    map.regions = readRegionFile(s, map.coordinates.pointCount);
    current = dataFileName(s, "VAR");
    if (dataFileExists(s, current)) {
      map.variables = readVariableFile(s);
      // Later code looks up variable values by region number for every region of the map, so a
      // table of another size has to stop the export here. InterchangeError is no NumberedError,
      // so this message passes the handler below unchanged.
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
    // The failed read gave no table to inspect, so the region file is read and parsed a second
    // time for findRegionFault. Where that finds nothing, or the second read fails, the general
    // message made above stands.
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

// Where the map's grid goes: the transform from its plane into the file's
// coordinate system (none: the plane itself, or no system at all).
struct Target {
  std::optional<ImportProjection> placement;  // none: the map's own grid
  std::unique_ptr<OGRSpatialReference> srs;   // the file's system; nullptr: none
  // Null when the file uses the map's own plane or has no system; `point` then only applies offset
  // and unit.
  std::unique_ptr<OGRCoordinateTransformation> transform;
  // Used only by the correction in `point`. chooseTarget makes it together with `transform`, and
  // fails if either cannot be made.
  std::unique_ptr<OGRCoordinateTransformation> back;  // the file's system to the plane
  std::string description;

  // A grid point in the file's coordinates. The library's inverse of a
  // projection is a series good to a few millimetres; the point is moved
  // (by Newton steps) until the forward projection, the one an import
  // uses, gives the plane point again, so that the file comes back as the
  // same single-precision map.
  OGRPoint point(double x, double y) const {
    if (!placement) return OGRPoint(x, y);
    // Grid to plane: with offset 500000 and unit 1000, a grid x of 12.5 becomes 500000 + 12.5 *
    // 1000 = 512500. The default placement, offset 0 and unit 1, leaves the point as it is.
    const double px = placement->offsetX + x * placement->unit;
    const double py = placement->offsetY + y * placement->unit;
    double fx = px, fy = py;
    if (transform && !transform->Transform(1, &fx, &fy)) {
      throw InterchangeError("a point of the map (" + std::to_string(x) + ", " +
                             std::to_string(y) +
                             ") cannot be taken into the file's coordinate system" +
                             lastGdalMessage());
    }
    if (!back) return OGRPoint(fx, fy);
    // Transform overwrites its arguments, so the trial point is copied into the results first and
    // `fx`, `fy` stay untouched.
    auto forward = [&](double a, double b, double& qx, double& qy) {
      qx = a;
      qy = b;
      return back->Transform(1, &qx, &qy) != 0;
    };
    // At most six corrections are made. Leaving the loop early, on a failed transform or an
    // unusable determinant, is no error: the best point found so far is returned.
    for (int step = 0; step < 6; ++step) {
      double qx = 0, qy = 0;
      if (!forward(fx, fy, qx, qy)) break;
      // How far the trial point misses the wanted plane point, in plane units. The limit that
      // follows grows with the size of the coordinates: for x = 300, y = 200 and unit 1000 it is
      // 1e-9 * 1000 * 501, about 0.0005 plane units, while a float near 300 moves in steps of
      // about 0.00003 grid units, or 0.03 plane units.
      const double dx = px - qx, dy = py - qy;
      // Well within the single-precision step of the grid point.
      if (std::abs(dx) + std::abs(dy) <=
          1e-9 * placement->unit * (1 + std::abs(x) + std::abs(y))) {
        break;
      }
      // The step for the numeric derivatives is a billionth of the coordinates' size, with a floor
      // for points near the origin. At longitude 10 and latitude 50 it is 1e-9 * 60 = 6e-8
      // degrees.
      const double h = 1e-6 * std::max(1.0, std::abs(fx) + std::abs(fy)) * 1e-3;
      double ax = 0, ay = 0, bx = 0, by = 0;
      if (!forward(fx + h, fy, ax, ay) || !forward(fx, fy + h, bx, by)) break;
      // The Jacobian by forward differences: j11 and j21 say how plane x and y change with the
      // file's x, j12 and j22 how they change with its y. It is taken afresh in each step, at the
      // current point.
      const double j11 = (ax - qx) / h, j21 = (ay - qy) / h;
      const double j12 = (bx - qx) / h, j22 = (by - qy) / h;
      const double det = j11 * j22 - j12 * j21;
      // A zero or non-finite determinant means the two directions cannot be told apart here;
      // dividing by it would throw the point away.
      if (!std::isfinite(det) || det == 0) break;
      // Solves the two linear equations J * (step x, step y) = (dx, dy) by Cramer's rule and moves
      // the point by the solution.
      fx += (j22 * dx - j12 * dy) / det;
      fy += (j11 * dy - j21 * dx) / det;
    }
    return OGRPoint(fx, fy);
  }
};

// The system's name with its authority code where it has both parts, as in "WGS 84 (EPSG:4326)";
// used for messages and the closing summary.
std::string srsName(const OGRSpatialReference& srs) {
  const char* name = srs.GetName();
  const char* authority = srs.GetAuthorityName(nullptr);
  const char* code = srs.GetAuthorityCode(nullptr);
  std::string said = name != nullptr ? name : "unnamed";
  if (authority != nullptr && code != nullptr) {
    said += std::string(" (") + authority + ":" + code + ")";
  }
  return said;
}

// Picks the file's system in a fixed order: none when the placement has no projection, WGS84 for
// GeoJSON, then --crs, then the imported layer's own system, and last the map's plane. Each branch
// also writes the description shown to the user. The transforms are made at the end, once the
// system is settled.
Target chooseTarget(const std::optional<ImportProjection>& placement, bool geojson,
                    const std::string& crs, const std::string& stem) {
  Target t;
  if (!placement || !placement->hasProjection()) {
    // With no projection there is nothing to transform from, so --crs is refused rather than used
    // as a mere label on grid coordinates.
    if (!crs.empty()) {
      throw InterchangeError("the map " + stem +
                             " has no coordinate system (it was typed, or imported as "
                             "plane units), so it cannot be written in " + crs);
    }
    // The placement is kept even without a projection, so its offset and unit still apply in
    // `point`; `srs` and both transforms stay null.
    t.placement = placement;
    t.description = "the map has no coordinate system (no " + stem +
                    ".IMP with a projection): written in its grid units, with none";
    return t;
  }
  t.placement = placement;
  auto plane = placementPlane(*placement);
  if (!plane) {
    throw InterchangeError(stem + ".IMP names a projection the library does not know: " +
                           placement->projection);
  }
  t.srs = std::make_unique<OGRSpatialReference>();
  if (geojson) {
    if (!crs.empty()) {
      throw InterchangeError("GeoJSON is always in longitude and latitude (WGS84); --crs "
                             "is for a GeoPackage");
    }
    t.srs->SetWellKnownGeogCS("WGS84");
    t.description = "longitude and latitude (WGS84), from the projection of " + stem +
                    ".IMP";
  } else if (!crs.empty()) {
    if (t.srs->SetFromUserInput(crs.c_str()) != OGRERR_NONE) {
      throw InterchangeError("--crs \"" + crs + "\" is not a coordinate system the library "
                             "knows" + lastGdalMessage());
    }
    t.description = srsName(*t.srs) + ", as --crs asks";
  } else if (!placement->crs.empty() &&
             t.srs->importFromWkt(placement->crs.c_str()) == OGRERR_NONE) {
    t.description = srsName(*t.srs) + ", the system of the imported layer";
  } else {
    // Reached when the report has no layer system or its WKT cannot be read; the move also
    // replaces whatever a failed importFromWkt left in `srs`. A second plane object is then made,
    // because the comparison and the transforms below still need one.
    t.srs = std::move(plane);
    plane = placementPlane(*placement);
    t.description = "the plane of " + stem + ".IMP";
  }
  // `point` passes x as longitude and y as latitude. Without this setting, a system such as
  // EPSG:4326 would expect latitude first and the two would be swapped.
  t.srs->SetAxisMappingStrategy(OAMS_TRADITIONAL_GIS_ORDER);
  // When both systems are the same no transform is made, and points go out with offset and unit
  // applied and no projection error to correct.
  if (!t.srs->IsSame(plane.get())) {
    t.transform.reset(OGRCreateCoordinateTransformation(plane.get(), t.srs.get()));
    // Back the way an import of the file will go: from the system as the
    // file gives it when read (GeoJSON always reads as CRS84), so that the
    // points are placed for that very transformation.
    OGRSpatialReference read(*t.srs);
    if (geojson) read.SetFromUserInput("OGC:CRS84");
    read.SetAxisMappingStrategy(OAMS_TRADITIONAL_GIS_ORDER);
    t.back.reset(OGRCreateCoordinateTransformation(&read, plane.get()));
    if (!t.transform || !t.back) {
      throw InterchangeError("the map's plane cannot be taken into " + srsName(*t.srs) +
                             lastGdalMessage());
    }
  }
  return t;
}

// The key file's columns: the header's names and each region's values.
struct KeyTable {
  // The header without its first column. That column holds the region number and serves as the key
  // of `rows`; every stored row has exactly this many values.
  std::vector<std::string> columns;
  std::map<int, std::vector<std::string>> rows;  // by region number
};

// Splits one record at the commas outside quotes. The record 12,"Ann ""A""",x gives the three
// fields 12, Ann "A" and x. There is always at least one field, which readKey relies on when it
// takes the first, and a comma at the end adds an empty one.
std::vector<std::string> csvRow(std::string_view line) {
  std::vector<std::string> fields(1);
  bool quoted = false;
  for (std::size_t k = 0; k < line.size(); ++k) {
    const char c = line[k];
    if (quoted) {
      // Inside quotes a doubled quote stands for one quote character, so its second half is
      // stepped over; a single quote ends the quoted stretch.
      if (c == '"' && k + 1 < line.size() && line[k + 1] == '"') {
        fields.back() += '"';
        ++k;
      } else if (c == '"') {
        quoted = false;
      } else {
        fields.back() += c;
      }
    } else if (c == '"') {
      quoted = true;
    } else if (c == ',') {
      fields.emplace_back();
    } else {
      fields.back() += c;
    }
  }
  return fields;
}

// STEM.KEY as written by the import, or an empty table where there is
// none; a hand-edited row of too few fields is filled with blanks.
KeyTable readKey(Session& s) {
  KeyTable key;
  const std::string name = dataFileName(s, "KEY");
  std::string text;
  try {
    // A map without a key file is ordinary and gives a table with no columns; a file that exists
    // but cannot be read stops the export.
    if (!s.machine.files.exists(name)) return key;
    text = s.machine.files.readAll(name);
  } catch (const NumberedError& e) {
    throw InterchangeError(fileErrorText(name, e.number));
  }
  std::string_view rest = text;
  bool header = true;
  while (!rest.empty()) {
    // A quoted field may hold a line end: the line goes on to the end of
    // the quote.
    std::size_t end = 0;
    bool quoted = false;
    while (end < rest.size() && (quoted || (rest[end] != '\r' && rest[end] != '\n'))) {
      // A doubled quote flips the state twice and so leaves it as it was, which lets this scan
      // find the record's end without decoding the fields.
      if (rest[end] == '"') quoted = !quoted;
      ++end;
    }
    const std::string_view line = rest.substr(0, end);
    rest.remove_prefix(end);
    while (!rest.empty() && (rest.front() == '\r' || rest.front() == '\n')) {
      rest.remove_prefix(1);
    }
    if (line.empty()) continue;
    std::vector<std::string> fields = csvRow(line);
    if (header) {
      // The first line that is not empty is the header. Its first name is dropped, since the
      // region number gets a field of its own in the layer.
      key.columns.assign(fields.begin() + 1, fields.end());
      header = false;
      continue;
    }
    char* after = nullptr;
    const long region = std::strtol(fields[0].c_str(), &after, 10);
    // Rows that do not begin with a number of at least 1 belong to no region and are passed over.
    if (after == fields[0].c_str() || region < 1) continue;
    fields.erase(fields.begin());
    // Cuts a long row as well as filling a short one, so code that walks the columns may index any
    // row without a check. The number was removed first, so values and column names share the same
    // index.
    fields.resize(key.columns.size());
    key.rows[static_cast<int>(region)] = std::move(fields);
  }
  return key;
}

// Whether a column holds the whole numbers of a field too large for the
// map's reals: every value a whole number as written (no leading zero,
// which a code such as "01234" keeps as text), one beyond 2^24. Such a
// column goes back as an integer field; any other stays text, as the
// import keeps numbers a real holds as variables.
bool integerColumn(const KeyTable& key, std::size_t c) {
  // Stays false for a column of blanks or of small numbers only, which is then written as text.
  // The values 7 and 20000000 together make an integer column, as 20000000 is above 16777216; 7
  // and 48 do not.
  bool large = false;
  for (const auto& [region, row] : key.rows) {
    const std::string& v = row[c];
    if (v.empty()) continue;
    std::size_t k = v[0] == '-' ? 1 : 0;
    // Refuses a lone minus sign, a leading zero before further digits, and more than 18 digits.
    // Eighteen digits always fit a long long, so strtoll cannot overflow here or when writeRegions
    // converts the same text.
    if (k == v.size() || v.size() - k > 18 || (v[k] == '0' && v.size() - k > 1)) {
      return false;
    }
    for (; k < v.size(); ++k) {
      // One value that is not a whole number settles the matter for the column, even after a large
      // one has been seen.
      if (!std::isdigit(static_cast<unsigned char>(v[k]))) return false;
    }
    const long long n = std::strtoll(v.c_str(), nullptr, 10);
    large = large || n > (1LL << 24) || n < -(1LL << 24);
  }
  return large;
}

// The output files, made in memory and written to their places only when
// every one is complete.
class LayerWriter {
 public:
  LayerWriter(const fs::path& file, bool geojson, const Target& target,
              const ExportFaults& faults)
      : file_(file), geojson_(geojson), target_(target), faults_(faults) {
    driver_ = GetGDALDriverManager()->GetDriverByName(geojson ? "GeoJSON" : "GPKG");
    if (driver_ == nullptr) {
      throw InterchangeError(std::string("the boundary library has no ") +
                             (geojson ? "GeoJSON" : "GeoPackage") + " driver");
    }
    static int exports = 0;
    // Each writer gets a numbered folder of its own in the library's memory file system, so an
    // export does not meet the files of an earlier one in the same process.
    memory_ = "/vsimem/kora-export-" + std::to_string(++exports);
  }

  // The files this export writes, for the check against existing ones.
  fs::path fileFor(const std::string& layer) const {
    if (!geojson_ || layer == "regions") return file_;
    return file_.parent_path() /
           (file_.stem().string() + "_" + layer + file_.extension().string());
  }

  // `fid` names the layer's own feature id (a GeoPackage's id column);
  // `placement` is carried by the regions layer.
  OGRLayer* create(const std::string& name, OGRwkbGeometryType type,
                   const std::string& fid = "", const std::string& placement = "") {
    Output* out = nullptr;
    // GeoJSON opens a new dataset for each layer, while a GeoPackage opens one on the first call
    // and adds later layers to it. The pointer is taken after push_back, because growing the
    // vector moves its elements.
    if (geojson_ || outputs_.empty()) {
      const fs::path final = fileFor(name);
      outputs_.push_back({final, memory_ + "/" + final.filename().string(), {}});
      out = &outputs_.back();
      out->dataset.reset(
          driver_->Create(out->memory.c_str(), 0, 0, 0, GDT_Unknown, nullptr));
      if (!out->dataset) {
        throw InterchangeError("cannot write " + final.string() + lastGdalMessage());
      }
    } else {
      out = &outputs_.back();
    }
    // Without a coordinate system a GeoPackage layer would count as
    // longitude and latitude: a map's grid is a local plane of its own.
    OGRSpatialReference grid;
    grid.SetLocalCS("KORA map grid");
    // This local system is for the GeoPackage only; GeoJSON without a system is given a null
    // pointer.
    OGRSpatialReference* srs =
        target_.srs ? target_.srs.get() : geojson_ ? nullptr : &grid;
    char** options = nullptr;
    if (!fid.empty() && !geojson_) options = CSLSetNameValue(options, "FID", fid.c_str());
    if (geojson_) {
      options = CSLSetNameValue(options, "SIGNIFICANT_FIGURES", "17");
      // The placement text travels in two ways: GeoJSON takes it as a creation option, so it has
      // to be set before CreateLayer, while a GeoPackage layer gets it as metadata once the layer
      // exists.
      if (!placement.empty()) {
        options = CSLSetNameValue(options, "DESCRIPTION", placement.c_str());
      }
    }
    OGRLayer* layer = out->dataset->CreateLayer(name.c_str(), srs, type, options);
    CSLDestroy(options);
    if (layer == nullptr) {
      throw InterchangeError("cannot make the layer " + name + " in " +
                             out->final.string() + lastGdalMessage());
    }
    if (!placement.empty() && !geojson_) {
      layer->SetMetadataItem(PlacementMetadata, placement.c_str());
    }
    return layer;
  }

  // Features are filled by field index, and the index follows the order of these calls. Adding a
  // field in between means shifting the indexes used where the features are written.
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

  const Target& target() const { return target_; }

  // Closes every file, writes each whole under a hidden name beside its
  // place, and renames them into place only when all are written: a
  // failure (a full disk) leaves every old file as it was.
  void finish() {
    // Finishing goes in three rounds: close and collect every file from memory, write all of them
    // under temporary names, then rename. An error in the first round comes before anything has
    // been written to disk.
    std::vector<std::pair<fs::path, std::string>> files;
    for (Output& o : outputs_) {
      // The library may write much of a file only on closing, and the outcome is read from its
      // error state. Clearing that state first keeps an older, unrelated message from being taken
      // for a failure of this file.
      CPLErrorReset();
      GDALClose(o.dataset.release());
      if (CPLGetLastErrorType() == CE_Failure || CPLGetLastErrorType() == CE_Fatal) {
        throw InterchangeError("cannot write " + o.final.string() + lastGdalMessage());
      }
      vsi_l_offset length = 0;
      // FALSE leaves the buffer with the library, so the bytes are copied into a string here and
      // the memory file is removed later by the destructor.
      GByte* bytes = VSIGetMemFileBuffer(o.memory.c_str(), &length, FALSE);
      if (bytes == nullptr || length == 0) {
        throw InterchangeError("cannot write " + o.final.string() +
                               ": the boundary library made no file");
      }
      files.emplace_back(o.final,
                         std::string(reinterpret_cast<const char*>(bytes), length));
    }
    std::vector<fs::path> temporaries;
    auto removeTemporaries = [&] {
      std::error_code ec;
      for (const fs::path& t : temporaries) fs::remove(t, ec);
    };
    for (std::size_t k = 0; k < files.size(); ++k) {
      const fs::path& final = files[k].first;
      // The temporary file lies in the target's own directory, so the rename stays within one file
      // system, where it replaces the old file in a single step.
      const fs::path temporary =
          final.parent_path() / (".kora-" + final.filename().string() + ".new");
      // Listed before it is written, so a half-written file is removed together with the complete
      // ones.
      temporaries.push_back(temporary);
      // `failAtFile` counts from 1 and `k` from 0; the default 0 therefore matches no file.
      const int error =
          static_cast<int>(k + 1) == faults_.failAtFile ? faults_.writeError : 0;
      if (const int e = writeWhole(temporary, files[k].second, error); e != 0) {
        removeTemporaries();
        throw InterchangeError("cannot write " + final.string() + ": " +
                               (e == ENOSPC ? std::string("the disk is full")
                                            : std::string(std::strerror(e))) +
                               "; no file was changed");
      }
    }
    for (std::size_t k = 0; k < files.size(); ++k) {
      std::error_code ec;
      fs::rename(temporaries[k], files[k].first, ec);
      if (ec) {
        removeTemporaries();
        throw InterchangeError("cannot write " + files[k].first.string() + ": " +
                               ec.message());
      }
    }
    // After success there is nothing left to close. The copies still in memory go with the folder,
    // which the destructor removes.
    outputs_.clear();
  }

  // Whatever was not finished is dropped from memory.
  ~LayerWriter() {
    // Each dataset is closed before its memory file is unlinked, since the library may still write
    // to the file while closing it.
    for (Output& o : outputs_) {
      o.dataset.reset();
      VSIUnlink(o.memory.c_str());
    }
    VSIRmdirRecursive(memory_.c_str());
  }
  LayerWriter(const LayerWriter&) = delete;
  LayerWriter& operator=(const LayerWriter&) = delete;

 private:
  struct Output {
    fs::path final;
    std::string memory;  // where the library writes it
    DatasetPtr dataset;
  };

  // 0, or the errno of the failure (`injected`: a failure a test makes).
  static int writeWhole(const fs::path& path, const std::string& bytes, int injected) {
    // Mode 0666 leaves the final permissions to the user's umask, as for any newly made file.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) return errno;
    std::size_t done = 0;
    int error = 0;
    while (done < bytes.size() && error == 0) {
      // With an injected error, the first half is written in earnest and the failure comes after
      // it: for 100 bytes, 50 are written and then `injected` is returned. For a single byte, half
      // is 0 and it fails before writing.
      if (injected != 0 && done >= bytes.size() / 2) {
        error = injected;
        break;
      }
      const std::size_t chunk =
          injected != 0 ? std::max<std::size_t>(1, bytes.size() / 2 - done)
                        : bytes.size() - done;
      const ssize_t n = ::write(fd, bytes.data() + done, chunk);
      // An interrupted write is no failure; the loop goes round again with `done` unchanged. A
      // short write moves `done` on, and the rest follows in the next round.
      if (n < 0 && errno != EINTR) error = errno;
      if (n > 0) done += static_cast<std::size_t>(n);
    }
    // The data is forced to disk before the file may be renamed over an old one. EINVAL is let
    // pass, as it means that this kind of file cannot be synced.
    if (error == 0 && ::fsync(fd) != 0 && errno != EINVAL) error = errno;
    // Some file systems report a failed write only on close, so its result counts too, but it does
    // not hide an earlier error.
    if (::close(fd) != 0 && error == 0) error = errno;
    return error;
  }

  fs::path file_;
  bool geojson_;
  const Target& target_;
  ExportFaults faults_;
  GDALDriver* driver_ = nullptr;
  std::string memory_;
  std::vector<Output> outputs_;
};

// The four-iterator form of std::equal also compares lengths, so a name is never equal to a longer
// one that begins with it.
bool sameFolded(const std::string& a, const std::string& b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return std::tolower(static_cast<unsigned char>(x)) ==
           std::tolower(static_cast<unsigned char>(y));
  });
}

// Field names made distinct where two agree without regard to case, and
// from the names taken already (`taken`).
std::vector<std::string> distinctNames(const std::vector<std::string>& names,
                                       std::vector<std::string> taken) {
  // `taken` is a copy that grows with each name given out, so a suffixed name is itself kept from
  // being used twice. POP, pop, pop_2 becomes POP, pop_2, pop_2_2: the second name takes pop_2, so
  // the third has to move on. The first holder of a name keeps it unchanged.
  std::vector<std::string> out;
  for (const std::string& name0 : names) {
    const std::string name = name0.empty() ? std::string("variable") : name0;
    std::string tried = name;
    for (int k = 2; std::any_of(taken.begin(), taken.end(),
                                [&](const std::string& o) { return sameFolded(o, tried); });
         ++k) {
      tried = name + "_" + std::to_string(k);
    }
    out.push_back(tried);
    taken.push_back(tried);
  }
  return out;
}

// The polygon a region stands for, in the file's coordinates.
std::unique_ptr<OGRGeometry> regionGeometry(const BuiltMap& built, int r,
                                            const Target& target) {
  const std::vector<SourcePart> parts = polygonsOfRegion(built, r);
  auto ringOf = [&](const SourceRing& source) {
    auto ring = std::make_unique<OGRLinearRing>();
    for (std::size_t k = 0; k < source.x.size(); ++k) {
      const OGRPoint p = target.point(source.x[k], source.y[k]);
      ring->addPoint(p.getX(), p.getY());
    }
    // Adds the first point again at the end where the ring does not already close.
    ring->closeRings();
    return ring;
  };
  auto polygonOf = [&](const SourcePart& part) {
    auto polygon = std::make_unique<OGRPolygon>();
    // The outer ring has to go in first, because OGR takes a polygon's first ring as its exterior
    // and the others as holes. The "Directly" calls take over the object, hence the release().
    polygon->addRingDirectly(ringOf(part.outer).release());
    for (const SourceRing& hole : part.holes) polygon->addRingDirectly(ringOf(hole).release());
    return polygon;
  };
  // A single part becomes a plain polygon, anything else a multipolygon; writeRegions looks at
  // this type to choose the type of the layer.
  if (parts.size() == 1) return polygonOf(parts.front());
  auto multi = std::make_unique<OGRMultiPolygon>();
  for (const SourcePart& part : parts) multi->addGeometryDirectly(polygonOf(part).release());
  return multi;
}

// Says which fields were renamed on the way out.
struct RegionFields {
  std::string fid;  // the GeoPackage's own id column
  std::vector<std::string> notes;
};

// Works in three steps: build all shapes, settle the field names and types, then write one feature
// for each region. Layer type and field types must be known when the layer is made, so shapes and
// values are gone through before the first feature is written.
RegionFields writeRegions(LayerWriter& w, const MapFiles& map, const KeyTable& key,
                          const std::string& placement) {
  RegionFields said;
  BuiltMap built;
  // The map's accessors count points from 1, while `built` holds the same points in vectors that
  // start at 0.
  for (int i = 1; i <= map.coordinates.pointCount; ++i) {
    built.x.push_back(map.coordinates.X(i));
    built.y.push_back(map.coordinates.Y(i));
  }
  built.perimeterCount = map.coordinates.perimeterCount;
  bool multipart = false;
  std::vector<std::unique_ptr<OGRGeometry>> shapes;
  for (int r = 1; r <= map.regions.count(); ++r) {
    // All regions are copied before the first shape is made, because regionGeometry hands the
    // whole map on, not just the one region.
    built.regions.emplace_back(map.regions.region(r).begin(), map.regions.region(r).end());
  }
  for (int r = 1; r <= map.regions.count(); ++r) {
    shapes.push_back(regionGeometry(built, r, w.target()));
    // One region of several parts is enough to make the whole layer a multipolygon layer.
    multipart = multipart || wkbFlatten(shapes.back()->getGeometryType()) == wkbMultiPolygon;
  }

  std::vector<std::string> variableNames;
  if (map.variables) {
    // Variable names are held in code page 437 and turned into UTF-8 before they are compared, so
    // that clashes with the key file's columns are found on the names as written.
    for (const std::string& n : map.variables->names) variableNames.push_back(cp437ToUtf8(n));
  }
  // region, then the key file's columns, then the variables; none may be
  // the layer's own id column, which a GeoPackage calls fid.
  std::vector<std::string> wanted{"region"};
  wanted.insert(wanted.end(), key.columns.begin(), key.columns.end());
  wanted.insert(wanted.end(), variableNames.begin(), variableNames.end());
  // The order here is the order of the fields: region at 0, key columns from 1, variables after
  // them. As "region" comes first it keeps its name, and a key column called Region becomes
  // Region_2.
  const std::vector<std::string> names = distinctNames(wanted, {});
  said.fid = "fid";
  // Compared with the final names, without regard to case: a map field called FID moves the id
  // column to fid_2, and the map's own field keeps its name.
  for (int k = 2; std::any_of(names.begin(), names.end(),
                              [&](const std::string& n) { return sameFolded(n, said.fid); });
       ++k) {
    said.fid = "fid_" + std::to_string(k);
  }
  for (std::size_t k = 0; k < names.size(); ++k) {
    if (names[k] != wanted[k]) said.notes.push_back(wanted[k] + " -> " + names[k]);
  }

  OGRLayer* layer =
      w.create("regions", multipart ? wkbMultiPolygon : wkbPolygon, said.fid, placement);
  w.addField(layer, names[0], OFTInteger);
  std::vector<bool> integerKey;
  for (std::size_t c = 0; c < key.columns.size(); ++c) {
    integerKey.push_back(integerColumn(key, c));
    w.addField(layer, names[1 + c], integerKey.back() ? OFTInteger64 : OFTString);
  }
  // A variable of whole numbers only goes back as an integer field.
  std::vector<bool> integerVariable;
  for (std::size_t v = 0; v < variableNames.size(); ++v) {
    // One value with a fraction, such as 2.5, makes the variable a real field. The bound is 2 to
    // the power 31, so each value that passes fits the cast to int made when the features are
    // written.
    bool whole = true;
    for (float value : map.variables->values[v]) {
      whole = whole && value == std::floor(value) && std::abs(value) < 2147483648.0f;
    }
    integerVariable.push_back(whole);
    w.addField(layer, names[1 + key.columns.size() + v], whole ? OFTInteger : OFTReal);
  }
  for (int r = 1; r <= map.regions.count(); ++r) {
    FeaturePtr f(OGRFeature::CreateFeature(layer->GetLayerDefn()));
    f->SetField(0, r);
    // A region without a row in the key file still gets its feature; its key fields are just left
    // unset.
    if (auto row = key.rows.find(r); row != key.rows.end()) {
      for (std::size_t c = 0; c < key.columns.size(); ++c) {
        const std::string& v = row->second[c];
        // A blank in an integer column stays unset, since strtoll would turn it into 0. In a text
        // column a blank is written as an empty string.
        if (v.empty() && integerKey[c]) continue;
        if (integerKey[c]) {
          f->SetField(static_cast<int>(1 + c),
                      static_cast<GIntBig>(std::strtoll(v.c_str(), nullptr, 10)));
        } else {
          f->SetField(static_cast<int>(1 + c), v.c_str());
        }
      }
    }
    for (std::size_t v = 0; v < variableNames.size(); ++v) {
      // This accessor counts variables and regions from 1, hence v + 1, while the type found for
      // the variable is kept at index v.
      const float value = map.variables->value(static_cast<int>(v + 1), r);
      const int field = static_cast<int>(1 + key.columns.size() + v);
      if (integerVariable[v]) {
        f->SetField(field, static_cast<int>(value));
      } else {
        f->SetField(field, static_cast<double>(value));
      }
    }
    // The feature takes over the shape, so the entry in `shapes` is null afterwards and each shape
    // can be used only once.
    f->SetGeometryDirectly(shapes[static_cast<std::size_t>(r - 1)].release());
    LayerWriter::add(layer, *f);
  }
  return said;
}

// Shared by the points files and the network nodes; `field` names the one integer column that
// holds each point's number. The points come already in the file's coordinates.
void writePoints(LayerWriter& w, const std::string& name, const std::string& field,
                 const std::vector<std::pair<int, OGRPoint>>& points) {
  OGRLayer* layer = w.create(name, wkbPoint);
  w.addField(layer, field, OFTInteger);
  for (const auto& [number, point] : points) {
    FeaturePtr f(OGRFeature::CreateFeature(layer->GetLayerDefn()));
    f->SetField(0, number);
    // SetGeometry copies the point, so the caller's list stays as it is; the same holds for the
    // line of a link.
    f->SetGeometry(&point);
    LayerWriter::add(layer, *f);
  }
}

void writeNetwork(LayerWriter& w, const std::string& prefix,
                  const MapFiles::Network& net) {
  std::vector<std::pair<int, OGRPoint>> nodes;
  for (const NetworkNode& n : net.file.nodes)
    nodes.emplace_back(n.number, w.target().point(n.x, n.y));
  writePoints(w, std::string("nodes_") + net.id, "node", nodes);
  // Node positions indexed by node number, so that a link's two ends are looked up directly
  // instead of searched for in the node list.
  const NodeTables at = placeNodes(net.file);
  for (const auto& [d, links] : net.linkages) {
    const std::string name = std::string("links_") + net.id + d;
    OGRLayer* layer = w.create(name, wkbLineString);
    for (const char* field : {"link", "from_node", "to_node", "direction"}) {
      w.addField(layer, field, OFTInteger);
    }
    for (const LinkRecord& link : links) {
      for (int node : {link.start, link.end}) {
        // Has to come before the coordinates are looked up: the node number indexes the position
        // tables, and a link file can name a node outside the network file's range.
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
      for (int node : {link.start, link.end}) {
        // A link is a straight line of two points, from its start node to its end node. Only the
        // ends are transformed, so no points are added along the way.
        const OGRPoint p = w.target().point(at.x[static_cast<std::size_t>(node)],
                                            at.y[static_cast<std::size_t>(node)]);
        line.addPoint(p.getX(), p.getY());
      }
      f->SetGeometry(&line);
      LayerWriter::add(layer, *f);
    }
  }
}

// The region count an import report names, or -1.
int reportedRegions(const FileStore& files, const std::string& name) {
  try {
    const std::string text = files.readAll(name);
    // The leading line end ties the search to the start of a line, so "regions:" within the source
    // name is not taken for the count. The 9 below is the length of this search text: "regions:
    // 48" gives 48.
    const std::size_t at = text.find("\nregions:");
    if (at == std::string::npos) return -1;
    char* end = nullptr;
    const long n = std::strtol(text.c_str() + at + 9, &end, 10);
    return end == text.c_str() + at + 9 || n < 0 || n > 32767 ? -1 : static_cast<int>(n);
  } catch (const NumberedError&) {
    return -1;
  }
}

std::string lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

}  // namespace

// The ordinary entry: default faults have `failAtFile` 0, which matches no file.
int runExport(const std::vector<std::string>& args, const CommandOutput& out) {
  return runExport(args, out, ExportFaults{});
}

int runExport(const std::vector<std::string>& args, const CommandOutput& out,
              const ExportFaults& faults) {
  try {
    const CommandLine line =
        parseCommandLine(args, {"--crs", "--weights"}, {"--force", "--help"});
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
    // Folded to lower case, so MAP.GPKG is accepted too; the file itself keeps the name as given.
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
    // An empty parent path means the current directory and needs no check. Finding a missing
    // directory here saves reading the map and making every layer first.
    if (!file.parent_path().empty() && !fs::is_directory(file.parent_path(), ec)) {
      throw InterchangeError(file.string() + ": the directory " +
                             file.parent_path().string() + " does not exist");
    }

    Machine machine;
    mapDrives(machine.files, line);
    Session s(machine);
    // The session has to know the stem before readMap and readKey, which derive their file names
    // from the session. For the stem "A:NAME" the default drive becomes "A:"; a stem without a
    // drive leaves it empty.
    s.state.dataFilePrefix = stem;
    s.state.defaultDrive = stem.size() >= 2 && stem[1] == ':' ? stem.substr(0, 2) : "";
    out.say("Reading the map " + stem + " . . .");
    const MapFiles map = readMap(s);
    const KeyTable key = readKey(s);
    std::optional<ImportProjection> placement = readImportProjection(machine.files, stem);
    // A report of another map (one typed again under the stem since) does
    // not say where this one lies.
    std::string staleReport;
    if (placement) {
      const int reported = reportedRegions(machine.files, stem + ".IMP");
      // A report without a readable count gives -1 and is used as it stands; only a count that is
      // there and differs sets the placement aside. The reason is kept for the summary.
      if (reported >= 0 && reported != map.regions.count()) {
        staleReport = stem + ".IMP is the report of a map of " + std::to_string(reported) +
                      " regions, not this one of " + std::to_string(map.regions.count());
        placement.reset();
      }
    }
    if (!placement) {
      // The default placement, offset 0 and unit 1, leaves grid coordinates unchanged, and its
      // empty projection leads chooseTarget to write no coordinate system. The scale unit is taken
      // from the map, so that the placement text carried by the layer still names it.
      placement = ImportProjection{};
      placement->scaleUnit = map.coordinates.scaleUnit.empty() ? std::string("units")
                                                               : map.coordinates.scaleUnit;
    }

    // The order of these three matters: the writer keeps a reference to `target` and closes
    // datasets in its destructor, so both `target` and `quiet` have to outlive it. Being declared
    // earlier, they are destroyed later.
    QuietGdal quiet;
    const bool geojson = extension == ".geojson";
    const Target target = chooseTarget(placement, geojson, line.value("--crs"), stem);
    LayerWriter writer(file, geojson, target, faults);
    // `layers` and `contents` run in parallel, one entry each for every layer, and the summary
    // pairs them by index. The names have to match those given to `create` further down, because
    // the check for existing files works from this list.
    std::vector<std::string> layers{"regions"};
    std::vector<std::string> contents{
        std::to_string(map.regions.count()) + " regions, " +
        std::to_string(map.variables ? map.variables->variableCount() : 0) +
        " variables" +
        (key.columns.empty() ? std::string()
                             : ", " + std::to_string(key.columns.size()) +
                                   " fields of " + stem + ".KEY")};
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
    // All names are checked before any layer is made, so a later file that exists stops the export
    // as surely as the first.
    if (!line.has("--force")) {
      for (const std::string& layer : layers) {
        if (fs::exists(writer.fileFor(layer), ec)) {
          throw InterchangeError(writer.fileFor(layer).string() +
                                 " already exists; give --force to replace it");
        }
      }
    }
    out.say("Writing " + file.string() + " . . .");
    const RegionFields fields = writeRegions(writer, map, key, placementText(*placement));
    for (const auto& [c, set] : map.points) {
      std::vector<std::pair<int, OGRPoint>> points;
      // Points are numbered from 1 by their place in the points file; that number becomes the
      // "point" field.
      for (int i = 1; i <= set.count(); ++i)
        points.emplace_back(i, target.point(set.X(i), set.Y(i)));
      writePoints(writer,
                  c == 'C' ? std::string("centroids") : std::string("points_") + c,
                  "point", points);
    }
    for (const auto& net : map.networks) writeNetwork(writer, stem, net);
    // Up to here everything lives in memory. An exception thrown earlier leaves the disk
    // untouched, and the writer's destructor drops the unfinished files.
    writer.finish();

    out.say("Wrote " + file.string() + ":");
    out.say("  coordinates: " + target.description);
    if (!staleReport.empty()) out.say("  " + staleReport + "; it was not used");
    for (std::size_t k = 0; k < layers.size(); ++k) {
      // The file is named only for layers that did not go to FILE itself, so a GeoPackage's
      // summary does not repeat its name on each line.
      const std::string where = writer.fileFor(layers[k]).string();
      out.say("  " + layers[k] + ": " + contents[k] +
              (where != file.string() ? " in " + where : ""));
    }
    if (!fields.notes.empty()) {
      out.say("  fields renamed to be distinct: " + [&] {
        std::string j;
        for (const auto& n : fields.notes) j += (j.empty() ? "" : ", ") + n;
        return j;
      }());
    }
    if (!geojson && fields.fid != "fid") {
      out.say("  the GeoPackage's own feature id is the column " + fields.fid +
              " (a field of the map is called fid)");
    }
    return 0;
  } catch (const InterchangeError& e) {
    // By the time this runs the writer has already been destroyed, so its datasets are closed and
    // its memory files gone. Other kinds of exception are not caught here and pass to the caller.
    out.complain(std::string("kora export: ") + e.what());
    return 2;
  }
}

}  // namespace kora
