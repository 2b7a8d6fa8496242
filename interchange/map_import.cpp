// `kora import`: a boundary layer becomes a complete map.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "geobase/map_coordinates.h"
#include "geobase/region_file.h"
#include "interchange/boundary_layer.h"
#include "interchange/command_line.h"
#include "interchange/commands.h"
#include "interchange/import_report.h"
#include "interchange/map_topology.h"
#include "platform/file_store.h"
#include "platform/numbered_error.h"
#include "points/points_file.h"
#include "shell/data_file.h"
#include "variables/variable_file.h"

namespace kora {

// Turns a polygon layer into the seven files of a map, which share one stem. runImport checks the
// options and the target names before it reads the layer, then builds the map, renumbers its
// points, makes the contents of each file in memory and writes them as one set; the summary comes
// last. The files refer to points and regions by number, so the renumbering has to come before any
// contents are made. Those numbers start at 1 while the vectors start at 0, hence the many p - 1
// indexes. Failures travel as InterchangeError to the single catch at the end of runImport.
std::string importUsage() {
  return "Usage: kora import FILE STEM [options]\n"
         "Makes a complete KORA map (STEM.DAT, .COO, .REG, .PNT and .VAR) from a\n"
         "polygon layer of FILE (Shapefile, GeoJSON, TopoJSON, GeoPackage or any other\n"
         "format the boundary library reads), with the key file STEM.KEY (a CSV of each\n"
         "region's name, source feature id and text fields) and the report STEM.IMP\n"
         "(each region's area before and after, and the projection). Neighbouring\n"
         "regions share their points; the boundaries are simplified, the same for both\n"
         "neighbours, until the map fits.\n"
         "  --layer NAME    the layer to read (when FILE has several polygon layers)\n"
         "  --where SQL     only the features meeting this condition (STATEFP = '39')\n"
         "  --dissolve F    merge the features of one value of field F into one region\n"
         "                  (their numeric fields summed)\n"
         "  --name FIELD    the field that names the regions (in STEM.KEY)\n"
         "  --order FIELD   number the regions in the order of this field\n"
         "  --parts RULE    largest (default): a region of several parts keeps its\n"
         "                  largest; all: every part, joined into one region\n"
         "  --points N      at most N points in the map (3 to 999, default 999)\n"
         "  --unit U        km or miles: the scale unit (default: from the data)\n"
         "  --plane         take the coordinates as plane grid units as they are,\n"
         "                  even where the layer says longitude and latitude\n"
         "  --drive L=DIR   drive letter L names directory DIR, as for the menus\n"
         "  --force         replace the files of an existing map STEM\n"
         "  --help          this text\n";
}

namespace {

// Must name every extension that runImport writes: the check for existing files walks this list,
// so one left out would be replaced without --force. Entries are three capital letters, because
// sayOlderFiles compares exactly three characters and raises only the other side to capitals.
const char* const MapExtensions[] = {"DAT", "COO", "REG", "PNT", "VAR", "KEY", "IMP"};

// The sign is taken off first so that it does not count as a digit.
std::string thousands(long n) {
  std::string digits = std::to_string(n < 0 ? -n : n), out;
  for (std::size_t k = 0; k < digits.size(); ++k) {
    // A comma goes in where the digits still to come are a multiple of three: for 12345 that is at
    // k = 2, giving 12,345. The test k > 0 keeps 123 from starting with a comma.
    if (k > 0 && (digits.size() - k) % 3 == 0) out += ',';
    out += digits[k];
  }
  return (n < 0 ? "-" : "") + out;
}

// Takes a fraction, not a percentage: 0.0123 gives "1.23 %".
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
  // stoi stops quietly at the first character that is no digit, so the count of characters used is
  // compared with the whole text: "12x" reads as 12 with two characters used and is refused.
  std::size_t used = 0;
  int n = 0;
  try {
    n = std::stoi(text, &used);
  } catch (const std::exception&) {
    // The text is not empty here, so a count of 0 can't match its length, and a value stoi could
    // not read, or one too large for an int, gets the same message as one out of range.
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

// The map's numbering made to depend on its shape alone, not on where the
// layer's rings begin: the outline starts at its lowest (then leftmost)
// point, every region ring at its lowest point, and the other points are
// numbered in the order the regions then meet them. So a map exported and
// imported again, whose rings begin elsewhere, gets the same files.
void numberByShape(BuiltMap& map) {
  // Orders two points by number, Y first and X where the Y values are equal. It reads the
  // coordinates through the old numbers, so it may be used only until map.x and map.y are replaced
  // below.
  const auto below = [&](int a, int b) {
    const std::size_t i = static_cast<std::size_t>(a - 1), j = static_cast<std::size_t>(b - 1);
    return map.y[i] != map.y[j] ? map.y[i] < map.y[j] : map.x[i] < map.x[j];
  };
  // The start of a ring: its lowest point, and where a ring passes it
  // twice (a cut), the pass that goes on to the lower point.
  const auto startOf = [&](const std::vector<int>& ring) {
    std::size_t best = 0;
    for (std::size_t k = 1; k < ring.size(); ++k) {
      const int p = ring[k], q = ring[best];
      // With point 5 lowest in the ring 5 7 5 3, the second 5 goes on to 3 and the first to 7; if
      // 3 lies below 7 the ring becomes 5 3 5 7. The remainder lets the last point look on to the
      // first.
      if (below(p, q) ||
          (p == q && below(ring[(k + 1) % ring.size()], ring[(best + 1) % ring.size()]))) {
        best = k;
      }
    }
    return static_cast<std::ptrdiff_t>(best);
  };
  const auto rotated = [&](std::vector<int> ring) {
    // Only the start moves; the direction and the sequence of the ring stay as they were.
    if (!ring.empty()) std::rotate(ring.begin(), ring.begin() + startOf(ring), ring.end());
    return ring;
  };
  // The perimeter is by definition points 1 to perimeterCount in order, and must be so again
  // afterwards. That is why the outline gets its numbers before any region: with four perimeter
  // points and 3 the lowest, the order 3 4 1 2 gives old point 3 the number 1 and old point 1 the
  // number 3.
  std::vector<int> outline;
  for (int p = 1; p <= map.perimeterCount; ++p) outline.push_back(p);
  outline = rotated(outline);
  // Indexed by the old number and holding the new one; slot 0 is unused. Zero means not numbered
  // yet, which can't clash because new numbers start at 1.
  std::vector<int> number(static_cast<std::size_t>(map.pointCount()) + 1, 0);
  int next = 0;
  for (int p : outline) number[static_cast<std::size_t>(p)] = ++next;
  // The regions keep their own order, since the centres, the variables and the key file match them
  // by position. The rings are rotated here but still hold old numbers until the last loop.
  for (auto& ring : map.regions) {
    ring = rotated(ring);
    for (int p : ring) {
      if (number[static_cast<std::size_t>(p)] == 0) number[static_cast<std::size_t>(p)] = ++next;
    }
  }
  // Points met by neither the outline nor a region take the numbers left over. Every old number
  // then has a new one, so the loop below never indexes with 0 - 1 and fills each slot once.
  for (int p = 1; p <= map.pointCount(); ++p) {
    if (number[static_cast<std::size_t>(p)] == 0) number[static_cast<std::size_t>(p)] = ++next;
  }
  // The coordinates go into fresh vectors, because moving them in place would overwrite points
  // that have yet to be moved.
  std::vector<float> x(map.x.size()), y(map.y.size());
  for (int p = 1; p <= map.pointCount(); ++p) {
    const std::size_t to = static_cast<std::size_t>(number[static_cast<std::size_t>(p)] - 1);
    x[to] = map.x[static_cast<std::size_t>(p - 1)];
    y[to] = map.y[static_cast<std::size_t>(p - 1)];
  }
  map.x = std::move(x);
  map.y = std::move(y);
  // Comes last: finding the ring starts needed the old numbers together with the old coordinates.
  for (auto& ring : map.regions) {
    for (int& p : ring) p = number[static_cast<std::size_t>(p)];
  }
}

MapCoordinates coordinatesOf(const BuiltMap& map, const BoundaryLayer& layer) {
  MapCoordinates c;
  c.pointCount = static_cast<std::int16_t>(map.pointCount());
  c.perimeterCount = static_cast<std::int16_t>(map.perimeterCount);
  // Entry 0 is a filler with label 0 and the first point's coordinates, so that point i sits at
  // index i. Taking the front needs a map with at least one point.
  c.label.push_back(0);
  c.x.push_back(map.x.front());
  c.y.push_back(map.y.front());
  for (int i = 1; i <= map.pointCount(); ++i) {
    c.label.push_back(static_cast<std::int16_t>(i));
    c.x.push_back(map.x[static_cast<std::size_t>(i - 1)]);
    c.y.push_back(map.y[static_cast<std::size_t>(i - 1)]);
  }
  // The scale comes from the layer, as the built map is not asked for one.
  c.scaleFactor = layer.scaleFactor;
  c.scaleUnit = layer.scaleUnit;
  return c;
}

RegionTable regionsOf(const BuiltMap& map) {
  RegionTable t;
  for (const auto& region : map.regions) {
    t.points.emplace_back(region.begin(), region.end());
    // Keeps the length of the longest ring. A point that a ring passes twice, at a cut, counts
    // twice.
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
    // Worked out from the points the map kept, not from the layer's own boundary, so the centre
    // belongs to the simplified shape that the region file describes.
    const SurfacePoint s = pointOnSurface(x, y);
    centres.push_back({static_cast<float>(s.x), static_cast<float>(s.y)});
  }
  return centres;
}

VariableTable variablesOf(const BoundaryLayer& layer) {
  VariableTable t;
  // Fits because runImport has already refused layers of more than 32767 regions.
  t.regionCount = static_cast<std::int16_t>(layer.regions.size());
  for (std::size_t v = 0; v < layer.variableNames.size(); ++v) {
    std::vector<float> column;
    // The values are held by variable, then by region. Narrowing to float keeps about seven
    // significant digits: 16777217 becomes 16777216.
    for (double value : layer.values[v]) column.push_back(static_cast<float>(value));
    t.addVariable(layer.variableNames[v], std::move(column));
  }
  return t;
}

std::string joined(const std::vector<std::string>& names) {
  std::string s;
  // The comma depends on the text so far, not on the position, so an empty first name is not
  // followed by one.
  for (const auto& n : names) s += (s.empty() ? "" : ", ") + n;
  return s;
}

std::string signedPercent(double fraction) {
  char text[32];
  // The plus flag shows the direction of a change even when it is a gain: 0.0123 gives "+1.23 %".
  std::snprintf(text, sizeof text, "%+.2f %%", fraction * 100);
  return text;
}

// A field of the key file, quoted where it must be.
std::string csvField(const std::string& v) {
  // A value needs quotes if it holds a comma, a quote or a line break, which would otherwise end
  // the field or the row, or if it starts with a space.
  if (v.find_first_of(",\"\r\n") == std::string::npos && (v.empty() || v.front() != ' ')) {
    return v;
  }
  std::string q = "\"";
  // A quote inside the value is doubled: a "b" is written as "a ""b""". Other bytes are copied
  // singly and unchanged, so UTF-8 text survives.
  for (char c : v) q += c == '"' ? std::string("\"\"") : std::string(1, c);
  return q + "\"";
}

// The key file: a row a region, to join the map's results back to the
// layer (UTF-8, as the layer gives its texts).
std::string keyFileText(const BoundaryLayer& layer) {
  std::string t = "region,name,source_id";
  for (const std::string& f : layer.keyFields) t += "," + csvField(f);
  t += "\r\n";
  for (std::size_t r = 0; r < layer.regions.size(); ++r) {
    // The row number is the region's number in the map. This relies on the layer's names, source
    // ids and key values running in the same order as the map's regions.
    t += std::to_string(r + 1) + "," + csvField(layer.names[r]) + "," +
         csvField(layer.sourceIds[r]);
    for (const std::string& v : layer.keyValues[r]) t += "," + csvField(v);
    t += "\r\n";
  }
  return t;
}

std::string reportText(const std::string& path, const BoundaryLayer& layer,
                       const BuiltMap& map) {
  std::vector<ImportRegionLine> lines;
  for (std::size_t r = 0; r < map.regionReports.size(); ++r) {
    const RegionReport& rep = map.regionReports[r];
    // The built map and the layer are matched by position; a region beyond the list of names is
    // reported without one.
    lines.push_back({static_cast<int>(r + 1), r < layer.names.size() ? layer.names[r] : "",
                     rep.sourceArea, rep.keptArea, rep.partsDropped, rep.holesKept});
  }
  return importReportText(path + ", layer " + layer.layerName, layer.placement, lines);
}

void summarise(const CommandOutput& out, const std::string& stem,
               const BoundaryLayer& layer, const BuiltMap& map) {
  out.say("Map " + stem + ": " + std::to_string(map.regions.size()) + " regions, " +
          std::to_string(map.pointCount()) + " points (" +
          std::to_string(map.perimeterCount) + " on the outer perimeter)");
  out.say("  coordinates: " + layer.coordinates);
  if (layer.dissolvedFeatures) {
    out.say("  dissolved: " + std::to_string(layer.dissolvedFeatures) +
            " features merged into the region of the same value");
  }
  if (map.verticesRemoved == 0) {
    // Regions are numbered from 1, so 0 here says that no region's area changed although vertices
    // were removed.
    out.say("  simplification: none needed (" + std::to_string(map.pointsBefore) +
            " distinct corners)");
  } else if (map.largestAreaChangeRegion == 0) {
    out.say("  simplification: " + std::to_string(map.pointsBefore) +
            " distinct corners down to " + std::to_string(map.pointCount()) +
            "; no region's area changed");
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
  int partsDropped = 0, severalParts = 0, holesDropped = 0;
  std::vector<std::string> changed;
  for (std::size_t r = 0; r < map.regionReports.size(); ++r) {
    const RegionReport& rep = map.regionReports[r];
    // Parts and the regions they came from are counted apart: regions that drop 2, 0 and 3 parts
    // make 5 parts of 2 regions.
    partsDropped += rep.partsDropped;
    severalParts += rep.partsDropped > 0 ? 1 : 0;
    holesDropped += rep.holesDropped;
    // Reports gains and losses of more than 1 %: a region of 200 kept as 197 differs by 3, more
    // than 2, and is listed with -1.50 %. Asking for a positive source area first also protects
    // the division below.
    if (rep.sourceArea > 0 &&
        std::abs(rep.keptArea - rep.sourceArea) > 0.01 * rep.sourceArea) {
      // The two arms differ in kind, so the result is a temporary string, which the reference
      // keeps alive to the end of the block.
      const std::string& name = r < layer.names.size() ? layer.names[r] : std::string();
      changed.push_back(std::to_string(r + 1) + (name.empty() ? "" : " " + name) + " " +
                        signedPercent((rep.keptArea - rep.sourceArea) / rep.sourceArea));
    }
  }
  out.say("  holes: " + std::to_string(map.holesKept) + " kept" +
          (holesDropped ? ", " + std::to_string(holesDropped) + " dropped" : std::string()));
  if (!changed.empty()) {
    out.say("  regions whose area changed by more than 1 %: " + joined(changed) +
            " (per region in " + stem + ".IMP)");
  }
  out.say("  variables: " + std::to_string(layer.variableNames.size()) +
          " numeric fields" +
          (layer.emptyValues
               ? ", " + std::to_string(layer.emptyValues) + " empty values taken as 0"
               : std::string()));
  if (!layer.renamed.empty()) {
    std::vector<std::string> renames;
    for (const auto& [from, to] : layer.renamed) renames.push_back(from + " -> " + to);
    out.say("  variable names cut to 18 characters or made distinct: " + joined(renames));
  }
  // Gathers whatever did not reach the map, so that the user gets one line, reading "nothing" when
  // the list stays empty.
  std::vector<std::string> left;
  if (layer.withoutPolygon) {
    left.push_back(std::to_string(layer.withoutPolygon) + " features without a polygon");
  }
  if (partsDropped) {
    left.push_back(std::to_string(partsDropped) + " smaller parts of " +
                   std::to_string(severalParts) + " regions of several parts");
  }
  if (holesDropped) {
    left.push_back(std::to_string(holesDropped) + " holes");
  }
  if (!layer.fieldsLeftOut.empty()) {
    left.push_back(std::to_string(layer.fieldsLeftOut.size()) + " numeric fields: " +
                   joined(layer.fieldsLeftOut));
  }
  out.say("  left out: " + (left.empty() ? std::string("nothing") : joined(left)));
  out.say("  key file " + stem + ".KEY: region, name, source_id" +
          (layer.keyFields.empty() ? std::string() : ", " + joined(layer.keyFields)));
}

// The words of a map that cannot be fitted into its points: how many it
// needs, about how many regions of this layer the points hold, and what to
// do. The builder's message names the points needed.
std::string tooManyPoints(const std::string& built, std::size_t regions, int target) {
  // Depends on the wording of the builder's message: the number is read from the six characters of
  // "needs " onward. If those words are not found, needed stays 0 and the message is returned as
  // it came, as it is for failures of another kind.
  const std::size_t at = built.find("needs ");
  long needed = 0;
  if (at != std::string::npos) needed = std::strtol(built.c_str() + at + 6, nullptr, 10);
  if (needed <= target) return built;
  // Scales the regions by the points available: 3000 regions needing 6000 points give 499.5 for
  // 999 points. From 100 up the figure is cut down to a multiple of ten, here 490, and below that
  // to a whole number, so the estimate is never rounded up.
  const double fit = static_cast<double>(regions) * target / static_cast<double>(needed);
  const long about = fit >= 100 ? static_cast<long>(fit / 10) * 10 : static_cast<long>(fit);
  return thousands(static_cast<long>(regions)) + " regions need " + thousands(needed) +
         " points even simplified as far as possible; " + std::to_string(target) +
         " points hold about " + thousands(about) +
         " regions of this layer: filter with --where or dissolve with --dissolve FIELD";
}

// Other files of the stem (points, centroids, interaction, networks) stay
// as they were; they refer to regions and points by number, so the user is
// told they belong to the map that was there before.
void sayOlderFiles(const CommandOutput& out, const FileStore& files,
                   const std::string& stem) {
  std::vector<std::string> older;
  try {
    for (const auto& entry : files.list(stem + ".*").entries) {
      // A name without a dot gives npos, and npos + 1 wraps to 0, so the whole name is then taken
      // as the extension.
      const std::string ext = entry.name.substr(entry.name.find_last_of('.') + 1);
      const bool ours = std::any_of(
          std::begin(MapExtensions), std::end(MapExtensions), [&](const char* e) {
            // The length is tested first because std::equal reads as many characters from the list
            // entry as ext has; a longer extension would run past its end. The cast below is
            // needed since toupper is undefined for negative char values.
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
  // Sorted so that the message does not depend on the order in which the store lists its files.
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
        parseCommandLine(args,
                         {"--layer", "--order", "--points", "--unit", "--where", "--name",
                          "--dissolve", "--parts"},
                         {"--plane", "--force", "--help"});
    // Answered before the operands are counted, so that --help works without FILE and STEM.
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
    request.where = line.value("--where");
    request.nameField = line.value("--name");
    request.dissolveField = line.value("--dissolve");
    BuildOptions options;
    const std::string parts = line.value("--parts");
    // With "largest" or no value, options.parts keeps the default it was built with.
    if (parts == "all") {
      options.parts = PartsRule::All;
    } else if (!parts.empty() && parts != "largest") {
      throw InterchangeError("--parts wants largest or all, not \"" + parts + "\"");
    }
    if (!request.unit.empty() && request.unit != "km" && request.unit != "miles") {
      throw InterchangeError("--unit wants km or miles, not \"" + request.unit + "\"");
    }
    options.targetPoints = targetPoints(line);
    checkStem(stem);
    FileStore files;
    mapDrives(files, line);
    bool replacing = false;  // an old map of the stem is replaced
    // All seven names are checked before the layer is read, so a clash or a name that can't be
    // written ends the command before the long work and with no file changed.
    for (const char* ext : MapExtensions) {
      const std::string name = stem + "." + ext;
      bool exists = false;
      try {
        exists = files.exists(name);
        // The returned path is not used; the call is made for the error it raises, which is turned
        // into an InterchangeError naming the file.
        files.pathForWriting(name);
      } catch (const NumberedError& e) {
        throw InterchangeError(fileErrorText(name, e.number));
      }
      // Remembered now because after the writing every one of these files exists and the question
      // could no longer be answered.
      replacing = replacing || exists;
      if (exists && !line.has("--force")) {
        throw InterchangeError(
            name + " already exists; give --force to replace the map " + stem);
      }
    }

    out.say("Reading " + request.path + " . . .");
    const BoundaryLayer layer = readBoundaryLayer(request, out.say);
    out.say("  layer " + layer.layerName + ": " + std::to_string(layer.features) +
            " features" + (request.where.empty() ? "" : " where " + request.where) + ", " +
            std::to_string(layer.regions.size()) + " regions");
    // 32767 is the largest value of the 16-bit integer that holds the region count in the variable
    // table.
    if (layer.regions.size() > 32767) {
      throw InterchangeError("layer " + layer.layerName + " holds " +
                             std::to_string(layer.regions.size()) +
                             " regions, more than a map can number: filter with --where or "
                             "dissolve with --dissolve FIELD");
    }
    out.say("Joining shared boundaries and fitting the map into " +
            std::to_string(options.targetPoints) + " points . . .");
    BuiltMap map;
    try {
      map = buildMap(layer.regions, options);
      numberByShape(map);
    } catch (const MapBuildError& e) {
      // The builder's error is reworded here, where the number of regions and the target are both
      // known, and passed on to the outer catch.
      throw InterchangeError("layer " + layer.layerName + " cannot become a map: " +
                             tooManyPoints(e.what(), layer.regions.size(),
                                           options.targetPoints));
    }
    out.say("Writing " + stem + " . . .");
    // All contents are complete before the first file is written, so a failure while making one of
    // them leaves an existing map as it was.
    const std::vector<std::pair<std::string, std::string>> set = {
        {stem + ".DAT", coordinateInputText(map)},
        {stem + ".COO", coordinateFileText(coordinatesOf(map, layer))},
        {stem + ".REG", regionFileText(regionsOf(map))},
        {stem + ".PNT", regionCentreFileText(centresOf(map))},
        {stem + ".VAR", variableFileBytes(variablesOf(layer))},
        {stem + ".KEY", keyFileText(layer)},
        {stem + ".IMP", reportText(request.path, layer, map)},
    };
    writeFileSet(files, set);
    summarise(out, stem, layer, map);
    // Only a replaced map can leave files that refer to the old numbering, so a new stem gets no
    // reminder.
    if (replacing) sayOlderFiles(out, files, stem);
    return 0;
  } catch (const InterchangeError& e) {
    // Every refusal above ends here with one message and the result 2; help and a finished import
    // return 0.
    out.complain(std::string("kora import: ") + e.what());
    return 2;
  }
}

}  // namespace kora
