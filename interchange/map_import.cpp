// `kora import`: a boundary layer becomes a complete map.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>

#include "geobase/map_coordinates.h"
#include "geobase/region_file.h"
#include "interchange/boundary_layer.h"
#include "interchange/command_line.h"
#include "interchange/commands.h"
#include "interchange/map_topology.h"
#include "platform/file_store.h"
#include "platform/numbered_error.h"
#include "points/points_file.h"
#include "shell/data_file.h"
#include "variables/variable_file.h"

namespace kora {

std::string importUsage() {
  return "Usage: kora import FILE STEM [options]\n"
         "Makes a complete KORA map (STEM.DAT, .COO, .REG, .PNT and .VAR) from a\n"
         "polygon layer of FILE (Shapefile, GeoJSON, GeoPackage or any other format\n"
         "the boundary library reads). Neighbouring regions share their points; the\n"
         "boundaries are simplified, the same for both neighbours, until the map fits.\n"
         "  --layer NAME    the layer to read (default: the first with polygons)\n"
         "  --order FIELD   number the regions in the order of this field\n"
         "  --points N      at most N points in the map (3 to 999, default 999)\n"
         "  --unit U        km or miles: the scale unit (default: from the data)\n"
         "  --plane         take the coordinates as plane grid units as they are,\n"
         "                  even where the layer says longitude and latitude\n"
         "  --drive L=DIR   drive letter L names directory DIR, as for the menus\n"
         "  --force         replace the files of an existing map STEM\n"
         "  --help          this text\n";
}

namespace {

const char* const MapExtensions[] = {"DAT", "COO", "REG", "PNT", "VAR"};

std::string percent(double fraction) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f %%", fraction * 100);
  return text;
}

int targetPoints(const CommandLine& line) {
  const std::string text = line.value("--points");
  if (text.empty()) {
    return MaxMapPoints;
  }
  std::size_t used = 0;
  int n = 0;
  try {
    n = std::stoi(text, &used);
  } catch (const std::exception&) {
    used = 0;
  }
  if (used != text.size() || n < 3 || n > MaxMapPoints) {
    throw InterchangeError("--points wants a count from 3 to " +
                           std::to_string(MaxMapPoints) + ", not \"" + text + "\"");
  }
  return n;
}

// The typed coordinate input file: one triple of label, X and Y a line, the
// label the point's number, as a user would type it for option 1.1.
std::string coordinateInputText(const BuiltMap& map) {
  DataFileWriter out;
  for (int i = 1; i <= map.pointCount(); ++i) {
    out.number(i);
    out.number(map.x[static_cast<std::size_t>(i - 1)]);
    out.number(map.y[static_cast<std::size_t>(i - 1)]);
    out.endLine();
  }
  return out.take();
}

MapCoordinates coordinatesOf(const BuiltMap& map, const BoundaryLayer& layer) {
  MapCoordinates c;
  c.pointCount = static_cast<std::int16_t>(map.pointCount());
  c.perimeterCount = static_cast<std::int16_t>(map.perimeterCount);
  c.label.push_back(0);
  c.x.push_back(map.x.front());
  c.y.push_back(map.y.front());
  for (int i = 1; i <= map.pointCount(); ++i) {
    c.label.push_back(static_cast<std::int16_t>(i));
    c.x.push_back(map.x[static_cast<std::size_t>(i - 1)]);
    c.y.push_back(map.y[static_cast<std::size_t>(i - 1)]);
  }
  c.scaleFactor = layer.scaleFactor;
  c.scaleUnit = layer.scaleUnit;
  return c;
}

RegionTable regionsOf(const BuiltMap& map) {
  RegionTable t;
  for (const auto& region : map.regions) {
    t.points.emplace_back(region.begin(), region.end());
    t.maxPoints = std::max(t.maxPoints, static_cast<std::int16_t>(region.size()));
  }
  return t;
}

std::vector<CentrePoint> centresOf(const BuiltMap& map) {
  std::vector<CentrePoint> centres;
  for (const auto& region : map.regions) {
    std::vector<double> x, y;
    for (int p : region) {
      x.push_back(map.x[static_cast<std::size_t>(p - 1)]);
      y.push_back(map.y[static_cast<std::size_t>(p - 1)]);
    }
    const SurfacePoint s = pointOnSurface(x, y);
    centres.push_back({static_cast<float>(s.x), static_cast<float>(s.y)});
  }
  return centres;
}

VariableTable variablesOf(const BoundaryLayer& layer) {
  VariableTable t;
  t.regionCount = static_cast<std::int16_t>(layer.rings.size());
  for (std::size_t v = 0; v < layer.variableNames.size(); ++v) {
    std::vector<float> column;
    for (double value : layer.values[v]) column.push_back(static_cast<float>(value));
    t.addVariable(layer.variableNames[v], std::move(column));
  }
  return t;
}

std::string joined(const std::vector<std::string>& names) {
  std::string s;
  for (const auto& n : names) s += (s.empty() ? "" : ", ") + n;
  return s;
}

void summarise(const CommandOutput& out, const std::string& stem,
               const BoundaryLayer& layer, const BuiltMap& map) {
  out.say("Map " + stem + ": " + std::to_string(map.regions.size()) + " regions, " +
          std::to_string(map.pointCount()) + " points (" +
          std::to_string(map.perimeterCount) + " on the outer perimeter)");
  out.say("  coordinates: " + layer.coordinates);
  if (map.verticesRemoved == 0) {
    out.say("  simplification: none needed (" + std::to_string(map.pointsBefore) +
            " distinct corners)");
  } else {
    out.say("  simplification: " + std::to_string(map.pointsBefore) +
            " distinct corners down to " + std::to_string(map.pointCount()) +
            "; the largest change of a region's area is " +
            percent(map.largestAreaChange) + " (region " +
            std::to_string(map.largestAreaChangeRegion) + ")");
  }
  if (map.outlinePieces > 1) {
    out.say("  the outline has " + std::to_string(map.outlinePieces) +
            " separate pieces (islands or gaps); the one enclosing the most area is the "
            "perimeter");
  }
  out.say("  variables: " + std::to_string(layer.variableNames.size()) +
          " numeric fields" +
          (layer.emptyValues
               ? ", " + std::to_string(layer.emptyValues) + " empty values taken as 0"
               : std::string()));
  if (!layer.namesCut.empty()) {
    out.say("  names cut to 18 characters: " + joined(layer.namesCut));
  }
  std::vector<std::string> left;
  if (layer.withoutPolygon) {
    left.push_back(std::to_string(layer.withoutPolygon) + " features without a polygon");
  }
  if (layer.partsDropped) {
    left.push_back(std::to_string(layer.partsDropped) + " smaller parts of " +
                   std::to_string(layer.multipartRegions) + " regions of several parts");
  }
  if (layer.holesDropped) {
    left.push_back(std::to_string(layer.holesDropped) + " holes");
  }
  if (!layer.fieldsLeftOut.empty()) {
    left.push_back(std::to_string(layer.fieldsLeftOut.size()) +
                   " numeric fields beyond the 48 variables or the program's reals (" +
                   joined(layer.fieldsLeftOut) + ")");
  }
  out.say("  left out: " + (left.empty() ? std::string("nothing") : joined(left)));
}

// Other files of the stem (points, centroids, interaction, networks) stay
// as they were; they refer to regions and points by number, so the user is
// told they belong to the map that was there before.
void sayOlderFiles(const CommandOutput& out, const FileStore& files,
                   const std::string& stem) {
  std::vector<std::string> older;
  try {
    for (const auto& entry : files.list(stem + ".*").entries) {
      const std::string ext = entry.name.substr(entry.name.find_last_of('.') + 1);
      const bool ours = std::any_of(
          std::begin(MapExtensions), std::end(MapExtensions), [&](const char* e) {
            return ext.size() == 3 &&
                   std::equal(ext.begin(), ext.end(), e, [](char a, char b) {
                     return std::toupper(static_cast<unsigned char>(a)) == b;
                   });
          });
      if (!entry.directory && !ours) older.push_back(entry.name);
    }
  } catch (const NumberedError&) {
    return;  // the list is only a reminder
  }
  std::sort(older.begin(), older.end());
  if (!older.empty()) {
    out.say("  kept as they were: " + joined(older) +
            " (made for the map that was there before; they refer to its regions and "
            "points)");
  }
}

}  // namespace

int runImport(const std::vector<std::string>& args, const CommandOutput& out) {
  try {
    const CommandLine line =
        parseCommandLine(args, {"--layer", "--order", "--points", "--unit"},
                         {"--plane", "--force", "--help"});
    if (line.has("--help")) {
      out.say(importUsage());
      return 0;
    }
    if (line.positional.size() != 2) {
      throw InterchangeError("import wants FILE and STEM\n" + importUsage());
    }
    BoundaryRequest request;
    request.path = line.positional[0];
    const std::string stem = line.positional[1];
    request.layer = line.value("--layer");
    request.orderField = line.value("--order");
    request.plane = line.has("--plane");
    request.unit = line.value("--unit");
    if (!request.unit.empty() && request.unit != "km" && request.unit != "miles") {
      throw InterchangeError("--unit wants km or miles, not \"" + request.unit + "\"");
    }
    const int target = targetPoints(line);
    checkStem(stem);
    FileStore files;
    mapDrives(files, line);
    bool replacing = false;  // an old map of the stem is replaced
    for (const char* ext : MapExtensions) {
      const std::string name = stem + "." + ext;
      bool exists = false;
      try {
        exists = files.exists(name);
        files.pathForWriting(name);
      } catch (const NumberedError& e) {
        throw InterchangeError(fileErrorText(name, e.number));
      }
      replacing = replacing || exists;
      if (exists && !line.has("--force")) {
        throw InterchangeError(
            name + " already exists; give --force to replace the map " + stem);
      }
    }

    out.say("Reading " + request.path + " . . .");
    const BoundaryLayer layer = readBoundaryLayer(request, out.say);
    out.say("  layer " + layer.layerName + ": " + std::to_string(layer.features) +
            " features, " + std::to_string(layer.rings.size()) + " regions");
    if (layer.rings.size() > 32767) {
      throw InterchangeError("layer " + layer.layerName + " holds " +
                             std::to_string(layer.rings.size()) +
                             " regions, more than a map can number");
    }
    out.say("Joining shared boundaries and fitting the map into " +
            std::to_string(target) + " points . . .");
    BuiltMap map;
    try {
      map = buildMap(layer.rings, target);
    } catch (const MapBuildError& e) {
      throw InterchangeError("layer " + layer.layerName +
                             " cannot become a map: " + e.what());
    }
    out.say("Writing " + stem + " . . .");
    const std::vector<std::pair<std::string, std::string>> set = {
        {stem + ".DAT", coordinateInputText(map)},
        {stem + ".COO", coordinateFileText(coordinatesOf(map, layer))},
        {stem + ".REG", regionFileText(regionsOf(map))},
        {stem + ".PNT", regionCentreFileText(centresOf(map))},
        {stem + ".VAR", variableFileBytes(variablesOf(layer))},
    };
    writeFileSet(files, set);
    summarise(out, stem, layer, map);
    if (replacing) sayOlderFiles(out, files, stem);
    return 0;
  } catch (const InterchangeError& e) {
    out.complain(std::string("kora import: ") + e.what());
    return 2;
  }
}

}  // namespace kora
