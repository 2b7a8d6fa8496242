// `kora import-network`: a line layer becomes a network file with its
// linkage, distance and distance-matrix files.
#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>

#include "geobase/map_coordinates.h"
#include "interchange/boundary_layer.h"
#include "interchange/command_line.h"
#include "interchange/commands.h"
#include "interchange/gdal_support.h"
#include "interchange/import_report.h"
#include "interchange/road_network.h"
#include "networks/distance_file_build.h"
#include "networks/distance_matrix_build.h"
#include "networks/network_files.h"
#include "platform/file_store.h"
#include "platform/numbered_error.h"

namespace kora {

// Makes a network file and its linkage, distance and matrix files from the lines of one layer.
// runImportNetwork drives the work: it settles options and file names first, so that a clash is
// reported before the layer is opened, then readLines collects the vertices and their bounds,
// placeOnGrid chooses a placement from those bounds and toGrid applies it in place. The network
// built from the grid lines is numbered from 1 and feeds distanceFileOf, whose records feed the
// distance matrix. The three linkage files are staged, the network file is written, and then the
// set is committed. The helpers report faults as InterchangeError, which ends the run with one
// message and the return value 2.
std::string importNetworkUsage() {
  return "Usage: kora import-network FILE STEM [options]\n"
         "Makes the network file STEM.NWC and its linkage STEM.LC1, with the distance\n"
         "file STEM.DC1 and the distance matrix STEM.XC1, from a line layer of FILE\n"
         "(roads: Shapefile, GeoJSON, GeoPackage or any other format the boundary\n"
         "library reads). The nodes are the lines' ends and the vertices two or more\n"
         "lines share; the vertices between two nodes are one link, whose length is\n"
         "the length along them. Where STEM.IMP (written by kora import) is there, the\n"
         "lines are put through the map's projection and offset onto its grid; lines\n"
         "outside the map's extent (STEM.COO) are cut off, and pieces not joined to\n"
         "the largest connected piece are left out. At most 32,767 nodes and links.\n"
         "  --layer NAME    the layer to read (needed when FILE has several line "
         "layers)\n"
         "  --where SQL     only the lines meeting this condition (highway <> "
         "'service')\n"
         "  --oneway F=V    lines whose field F holds V are one-way, in the direction\n"
         "                  they are drawn (may be repeated: any one makes a line "
         "one-way)\n"
         "  --char C        the network's character (default: the first free, from 1)\n"
         "  --snap D        vertices closer than D grid units are one point (default:\n"
         "                  a millionth of the layer's width, as the summary says)\n"
         "  --json          the summary as one JSON object\n"
         "  --drive L=DIR   drive letter L names directory DIR, as for the menus\n"
         "  --force         replace the network STEM.NWC and its linkage STEM.LC1\n"
         "  --help          this text\n";
}

namespace {

using Steady = std::chrono::steady_clock;

// Puts a comma before digit k when the digits from k on are a multiple of three: for 32767 that is
// k = 2, with three digits left, giving "32,767". The test k > 0 keeps a number such as 123456
// from starting with a comma. The sign is put back last, so it doesn't count as a digit.
std::string thousands(long n) {
  std::string digits = std::to_string(n < 0 ? -n : n), out;
  for (std::size_t k = 0; k < digits.size(); ++k) {
    if (k > 0 && (digits.size() - k) % 3 == 0) out += ',';
    out += digits[k];
  }
  return (n < 0 ? "-" : "") + out;
}

// "1 line", "2 lines": a count and its noun.
std::string counted(long n, const std::string& one, const std::string& many) {
  // Zero takes the plural, as in "0 lines".
  return thousands(n) + " " + (n == 1 ? one : many);
}

// Six significant digits, with an exponent when the number is large: 1234567 comes out as
// "1.23457e+06". Counts that must keep their digits go through fixed or thousands instead.
std::string shortReal(double v) {
  char text[40];
  std::snprintf(text, sizeof text, "%.6g", v);
  return text;
}

// Text longer than 63 characters is cut by snprintf and doesn't run past the buffer.
std::string fixed(double v, int digits) {
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", digits, v);
  return text;
}

// The cast to unsigned char is needed because toupper is undefined for a negative char other than
// EOF, which is what a byte above 127 becomes where char is signed.
std::string upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// A one-way condition: lines whose field holds the value.
struct OneWayRule {
  // The two halves of the option's text as typed. The members below are filled in by readLines
  // once the layer's fields are known.
  std::string field;
  std::string value;
  // Stays -1 until readLines has found the field, so ruleHolds must not be called before then.
  int index = -1;
  // Set when the field has a number type. ruleHolds then compares with `number` and leaves `value`
  // alone.
  bool numeric = false;
  double number = 0;
};

// Splits at the first '=', so "A=B=C" means field A with the value "B=C". An empty field name is
// refused here, but an empty value is let through: it can match a text field, and readLines
// refuses it for a number field.
std::vector<OneWayRule> oneWayRules(const CommandLine& line) {
  std::vector<OneWayRule> rules;
  const auto it = line.every.find("--oneway");
  if (it == line.every.end()) return rules;
  for (const std::string& text : it->second) {
    const std::size_t eq = text.find('=');
    if (eq == std::string::npos || eq == 0) {
      throw InterchangeError("--oneway wants FIELD=VALUE, not \"" + text + "\"");
    }
    rules.push_back({text.substr(0, eq), text.substr(eq + 1)});
  }
  return rules;
}

// Flattening drops the Z and M variants, so a layer of 3D lines counts like a flat one. A layer
// declared as of unknown type or as a general collection answers false.
bool holdsLines(OGRwkbGeometryType type) {
  const OGRwkbGeometryType t = wkbFlatten(type);
  return t == wkbLineString || t == wkbMultiLineString || t == wkbCircularString ||
         t == wkbCompoundCurve || t == wkbMultiCurve;
}

OGRLayer* chooseLineLayer(GDALDataset& ds, const std::string& path,
                          const std::string& name) {
  return chooseLayerOfKind(ds, path, name, holdsLines, "line");
}

// The line strings of a geometry; other kinds are passed over.
void collectLines(const OGRGeometry* g, std::vector<const OGRLineString*>& out) {
  // Null is an ordinary input, since a feature may carry no geometry. The pointers put in `out`
  // point into g, so g must outlive them.
  if (g == nullptr || g->IsEmpty()) return;
  const OGRwkbGeometryType type = wkbFlatten(g->getGeometryType());
  if (type == wkbLineString) {
    out.push_back(g->toLineString());
  } else if (OGR_GT_IsSubClassOf(type, wkbGeometryCollection)) {
    // Multi-lines are a kind of collection too, so this one branch serves them and mixed or nested
    // collections. Points and polygons inside match neither test and add nothing.
    for (const OGRGeometry* member : *g->toGeometryCollection())
      collectLines(member, out);
  }
}

// The lines of the layer in its own coordinates.
struct RoadLayer {
  std::string name;
  std::vector<RoadLine> lines;
  // Used for the message of tooLarge, which suggests a field to filter on.
  std::vector<std::string> textFields;
  // Borrowed from the open dataset, not owned. Null when the layer names no coordinate system.
  const OGRSpatialReference* srs = nullptr;
  int features = 0;
  int withoutLine = 0;
  // The bounds start reversed so that the first vertex sets both ends. They are in the layer's own
  // coordinates, and placeOnGrid uses them to tell degrees from plane coordinates.
  double minX = HUGE_VAL, minY = HUGE_VAL, maxX = -HUGE_VAL, maxY = -HUGE_VAL;
};

// An unset or null field never matches. Without this test a rule such as F=0 would hold for
// features with no value, because the library reads a missing number as 0. Numbers are compared by
// value, so "1" and "1.0" are the same rule; text is compared without regard to case.
bool ruleHolds(const OneWayRule& rule, OGRFeature& f) {
  if (!f.IsFieldSetAndNotNull(rule.index)) return false;
  if (rule.numeric) return f.GetFieldAsDouble(rule.index) == rule.number;
  return upper(f.GetFieldAsString(rule.index)) == upper(rule.value);
}

// Fills `out` and completes the rules with their field index and type. out.name must be set
// beforehand, since the error messages use it.
void readLines(OGRLayer& layer, const std::string& where, std::vector<OneWayRule>& rules,
               RoadLayer& out, const CommandOutput& progress) {
  OGRFeatureDefn* defn = layer.GetLayerDefn();
  for (int i = 0; i < defn->GetFieldCount(); ++i) {
    if (defn->GetFieldDefn(i)->GetType() == OFTString) {
      out.textFields.push_back(defn->GetFieldDefn(i)->GetNameRef());
    }
  }
  for (OneWayRule& rule : rules) {
    rule.index = defn->GetFieldIndex(rule.field.c_str());
    if (rule.index < 0) {
      std::string names;
      for (int i = 0; i < defn->GetFieldCount(); ++i) {
        names += std::string(i ? ", " : "") + defn->GetFieldDefn(i)->GetNameRef();
      }
      throw InterchangeError(
          "--oneway: layer " + out.name + " has no field \"" + rule.field +
          "\" (its fields: " + (names.empty() ? std::string("none") : names) + ")");
    }
    const OGRFieldType t = defn->GetFieldDefn(rule.index)->GetType();
    if (t == OFTInteger || t == OFTInteger64 || t == OFTReal) {
      char* end = nullptr;
      rule.number = std::strtod(rule.value.c_str(), &end);
      // strtod stops at the first character it can't use, so anything left over, as in "1x", is
      // refused. The empty value needs its own test because there the end pointer already stands
      // on the terminator.
      if (rule.value.empty() || *end != '\0') {
        throw InterchangeError("--oneway: field " + rule.field +
                               " holds numbers, not \"" + rule.value + "\"");
      }
      rule.numeric = true;
    }
  }
  if (!where.empty()) {
    // Clears earlier library errors, so that the text added to the message belongs to this
    // condition.
    CPLErrorReset();
    if (layer.SetAttributeFilter(where.c_str()) != OGRERR_NONE) {
      throw InterchangeError("the condition --where \"" + where +
                             "\" cannot be used on layer " + out.name +
                             lastGdalMessage());
    }
  }
  // Taken after the filter is set, so it counts the features that will be read; it serves the
  // progress lines alone. Counting may move the layer's read position, hence the reset that
  // follows.
  const GIntBig total = layer.GetFeatureCount(TRUE);
  layer.ResetReading();
  CPLErrorReset();
  // The loop has no condition of its own, because a null feature can mean either the end of the
  // layer or a failed read. The error state is looked at first and only then the null, so a
  // damaged layer isn't taken for a short one.
  for (FeaturePtr f(layer.GetNextFeature());; f.reset(layer.GetNextFeature())) {
    if (CPLGetLastErrorType() == CE_Failure || CPLGetLastErrorType() == CE_Fatal) {
      // Some formats evaluate a condition only when features are fetched. A failure before the
      // first feature is therefore put down to --where when one was given; once a feature has come
      // through, the layer itself is blamed.
      if (!where.empty() && out.features == 0) {
        throw InterchangeError("the condition --where \"" + where +
                               "\" cannot be used on layer " + out.name +
                               lastGdalMessage());
      }
      throw InterchangeError("layer " + out.name + " is damaged after " +
                             std::to_string(out.features) + " features" +
                             lastGdalMessage());
    }
    if (!f) break;
    ++out.features;
    // Layers of up to 20,000 features are read without progress lines; larger ones report at each
    // 10,000.
    if (total > 20000 && out.features % 10000 == 0 && progress.progress) {
      progress.progress("  read " + thousands(out.features) + " of " + thousands(total) +
                        " features");
    }
    const OGRGeometry* g = f->GetGeometryRef();
    std::unique_ptr<OGRGeometry> linear;
    // Arcs and other curves are replaced by straight segments, because collectLines takes plain
    // line strings only. `linear` owns the replacement and must live as long as `parts`, which
    // points into it.
    if (g != nullptr && g->hasCurveGeometry()) {
      linear.reset(g->getLinearGeometry());
      g = linear.get();
    }
    std::vector<const OGRLineString*> parts;
    collectLines(g, parts);
    if (parts.empty()) {
      // Such a feature has already been counted in `features`, so the summary's two counts
      // overlap: 10 features with 2 lacking a line are reported as 10 and 2.
      ++out.withoutLine;
      continue;
    }
    // Decided once per feature and given to each of its parts. One matching rule is enough, and
    // with no rules the answer is false.
    const bool oneWay = std::any_of(rules.begin(), rules.end(), [&](const OneWayRule& r) {
      return ruleHolds(r, *f);
    });
    for (const OGRLineString* part : parts) {
      RoadLine line;
      line.oneWay = oneWay;
      for (int k = 0; k < part->getNumPoints(); ++k) {
        const double x = part->getX(k), y = part->getY(k);
        // NaN has to be stopped here because it compares false with everything: it would pass
        // through the minimum and maximum below without leaving a mark on the bounds.
        if (!std::isfinite(x) || !std::isfinite(y)) {
          throw InterchangeError("feature " + std::to_string(f->GetFID()) + " of layer " +
                                 out.name + " has a coordinate that is no number");
        }
        line.x.push_back(x);
        line.y.push_back(y);
        out.minX = std::min(out.minX, x);
        out.maxX = std::max(out.maxX, x);
        out.minY = std::min(out.minY, y);
        out.maxY = std::max(out.maxY, y);
      }
      out.lines.push_back(std::move(line));
    }
  }
}

// How the layer's coordinates reach the map's grid, and the words for it.
struct GridPlacement {
  // Null when the coordinates need no projection, either because they are already in the map's
  // plane or because there is no plane to go to.
  std::unique_ptr<OGRCoordinateTransformation> transform;
  // Applied after the transform as grid = (plane - offset) / unit. The defaults leave coordinates
  // unchanged.
  double offsetX = 0, offsetY = 0, unit = 1;
  bool keepTo1e7 = false;  // as the map's own points are kept
  std::string description;
};

// Chooses among four placements: no .IMP file, coordinates unchanged; .IMP without a projection,
// offset and unit only; a projection but a layer with no system, judged by its bounds; otherwise a
// transform into the map's plane. readLines must have run, as the third case rests on the bounds
// it gathered.
GridPlacement placeOnGrid(const RoadLayer& layer,
                          const std::optional<ImportProjection>& imp,
                          const std::string& stem) {
  GridPlacement p;
  if (!imp) {
    p.description = "taken as they are (" + stem +
                    ".IMP, the placement kora import keeps, is not there)";
    return p;
  }
  p.offsetX = imp->offsetX;
  p.offsetY = imp->offsetY;
  p.unit = imp->unit;
  if (!imp->hasProjection()) {
    p.description = "taken as they are (" + stem +
                    ".IMP: the map's coordinates were taken as they were)";
    return p;
  }
  auto plane = placementPlane(*imp);
  if (!plane) {
    throw InterchangeError(stem + ".IMP names a projection the library does not know");
  }
  p.keepTo1e7 = true;
  OGRSpatialReference assumed;
  const OGRSpatialReference* srs = layer.srs;
  std::string note;
  if (srs == nullptr) {
    // The whole layer has to fit the range of longitude and latitude. One vertex at x = 500000 is
    // enough to make it count as plane coordinates, which then get offset and unit but no
    // transform.
    if (layer.minX >= -180 && layer.maxX <= 180 && layer.minY >= -90 &&
        layer.maxY <= 90) {
      assumed.SetWellKnownGeogCS("WGS84");
      srs = &assumed;
      note =
          " (the layer names no coordinate system; its coordinates are taken as WGS84 "
          "longitude and latitude)";
    } else {
      p.description = "taken as coordinates of the map's plane (" + imp->projection +
                      ": the layer names no coordinate system), less the map's offset";
      return p;
    }
  }
  // A layer already in the map's system skips the transform, so its coordinates aren't changed by
  // the rounding of a needless conversion.
  if (!srs->IsSame(plane.get())) {
    OGRSpatialReference source(*srs);
    // WGS84 and many other geographic systems define latitude as the first axis, while the
    // vertices hold longitude in x. Without this setting the library would follow the definition
    // and the two would be swapped. It is set on a copy because the layer's own object is const.
    source.SetAxisMappingStrategy(OAMS_TRADITIONAL_GIS_ORDER);
    p.transform.reset(OGRCreateCoordinateTransformation(&source, plane.get()));
    if (!p.transform) {
      throw InterchangeError("the coordinates of layer " + layer.name +
                             " cannot be put into the map's projection" +
                             lastGdalMessage());
    }
  }
  p.description = "put through the map's projection (" + imp->projection +
                  ") and offset from " + stem + ".IMP, onto its grid in " +
                  imp->scaleUnit + note;
  return p;
}

// Rewrites the lines in place, so it must run once only: a second pass would take the offset off
// again. The line numbers in its messages count the collected lines from 1, not the features, as
// one feature may give several lines.
void toGrid(std::vector<RoadLine>& lines, const GridPlacement& p) {
  for (std::size_t l = 0; l < lines.size(); ++l) {
    RoadLine& line = lines[l];
    if (p.transform && !line.x.empty() &&
        !p.transform->Transform(static_cast<int>(line.x.size()), line.x.data(),
                                line.y.data())) {
      throw InterchangeError("line " + std::to_string(l + 1) +
                             " cannot be put into the map's projection" +
                             lastGdalMessage());
    }
    for (std::size_t k = 0; k < line.x.size(); ++k) {
      // With an offset of 500000 and a unit of 1000, a plane x of 512345 becomes 12.345 on the
      // grid.
      double x = (line.x[k] - p.offsetX) / p.unit, y = (line.y[k] - p.offsetY) / p.unit;
      // 3e38 lies just under the largest 32-bit real, about 3.4e38, so a coordinate that passes
      // stays finite when it is narrowed.
      if (!std::isfinite(x) || !std::isfinite(y) || std::abs(x) > 3e38 ||
          std::abs(y) > 3e38) {
        throw InterchangeError("line " + std::to_string(l + 1) +
                               " has a coordinate beyond the program's reals");
      }
      // Seven decimals are kept: 12.34567894 becomes 12.3456789. A road vertex and a map point at
      // the same place thus round to the same grid value.
      if (p.keepTo1e7) {
        x = std::nearbyint(x * 1e7) / 1e7;
        y = std::nearbyint(y * 1e7) / 1e7;
      }
      line.x[k] = x;
      line.y[k] = y;
    }
  }
}

// The snapping distance when none is given: a millionth of the layer's
// width, and never less than a few steps of a 32-bit real at its
// coordinates (two points the network file cannot tell apart are one).
double defaultSnap(const std::vector<RoadLine>& lines) {
  double minX = HUGE_VAL, minY = HUGE_VAL, maxX = -HUGE_VAL, maxY = -HUGE_VAL, mag = 0;
  for (const RoadLine& l : lines) {
    for (std::size_t k = 0; k < l.x.size(); ++k) {
      minX = std::min(minX, l.x[k]);
      maxX = std::max(maxX, l.x[k]);
      minY = std::min(minY, l.y[k]);
      maxY = std::max(maxY, l.y[k]);
      mag = std::max({mag, std::abs(l.x[k]), std::abs(l.y[k])});
    }
  }
  // The bounds are still reversed when there was no vertex at all, and the differences below would
  // be infinite.
  if (minX > maxX) return 0;
  const double side = std::max(maxX - minX, maxY - minY);
  // `side` is the larger of width and height. The second term, magnitude times 2^-21, comes to
  // between four and eight steps of a 32-bit real. For a layer 100 wide near x = 500000 the first
  // term gives 0.0001 but the second about 0.24, where neighbouring reals are 0.03125 apart, so
  // the second one counts.
  return std::max(side * 1e-6, mag * std::ldexp(1.0, -21));
}

// Written as !(v >= 0) so that NaN is refused along with negative numbers; "inf" and overflowing
// input such as 1e999 fall to the isfinite test. Zero is a valid distance.
double snapOption(const CommandLine& line) {
  const std::string text = line.value("--snap");
  char* end = nullptr;
  const double v = std::strtod(text.c_str(), &end);
  if (text.empty() || *end != '\0' || !(v >= 0) || !std::isfinite(v)) {
    throw InterchangeError("--snap wants a distance of 0 or more grid units, not \"" +
                           text + "\"");
  }
  return v;
}

// The map's extent and scale from its coordinate file, when there is one.
struct MapFrame {
  // False also for a coordinate file with no points. The box means nothing then and must not be
  // used as an extent.
  bool hasMap = false;
  GridBox box;
  MapScale scale{1, "units"};
};

MapFrame mapFrame(const FileStore& files, const std::string& stem,
                  const std::optional<ImportProjection>& imp) {
  MapFrame frame;
  const std::string name = stem + ".COO";
  try {
    if (!files.exists(name)) {
      // With no coordinate file the unit's name can still come from the import record, but the
      // factor stays 1, so lengths are reported in grid units.
      if (imp) frame.scale.unit = imp->scaleUnit;
      return frame;
    }
    const MapCoordinates map = parseCoordinateFile(files.readAll(name), 0);
    frame.hasMap = map.pointCount > 0;
    frame.scale = MapScale{map.scaleFactor, map.scaleUnit};
    if (!frame.hasMap) return frame;
    // Reversed so that the first point sets both ends; the points are numbered from 1, hence the
    // loop's bounds.
    frame.box = {HUGE_VAL, HUGE_VAL, -HUGE_VAL, -HUGE_VAL};
    for (int i = 1; i <= map.pointCount; ++i) {
      frame.box.minX = std::min<double>(frame.box.minX, map.X(i));
      frame.box.maxX = std::max<double>(frame.box.maxX, map.X(i));
      frame.box.minY = std::min<double>(frame.box.minY, map.Y(i));
      frame.box.maxY = std::max<double>(frame.box.maxY, map.Y(i));
    }
  } catch (const NumberedError& e) {
    throw InterchangeError(fileErrorText(name, e.number));
  }
  return frame;
}

// The network's character: the one asked for, or the first whose network
// and linkage files are all free.
char networkCharacter(const CommandLine& line, const FileStore& files,
                      const std::string& stem) {
  // A character given by the user isn't tested for being free here; runImportNetwork does that,
  // together with --force. Lower case is folded, so "a" and "A" name the same network.
  const std::string text = line.value("--char");
  if (!text.empty()) {
    if (text.size() != 1 || !std::isalnum(static_cast<unsigned char>(text[0]))) {
      throw InterchangeError("--char wants one letter or digit, not \"" + text + "\"");
    }
    return static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
  }
  for (char c : std::string("123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ0")) {
    try {
      // A linkage left behind by a network that is gone keeps its character taken, so a new
      // network doesn't pick up files that refer to other nodes. An existing network file is
      // passed over even with --force: replacing one takes --char as well.
      if (!files.exists(stem + ".NW" + c) &&
          files.list(stem + ".L" + c + "?").entries.empty()) {
        return c;
      }
    } catch (const NumberedError& e) {
      throw InterchangeError(fileErrorText(stem + ".NW" + c, e.number));
    }
  }
  throw InterchangeError("every network character of " + stem +
                         " is taken; give --char C and --force to replace one");
}

// The remedy for a layer too large for a network.
std::string tooLarge(const RoadLayer& layer, const RoadNetwork& net) {
  // When both counts are over the limit the message speaks of nodes.
  const bool nodes = net.x.size() > 32767;
  std::string field = "CLASS";
  // Takes the first text field, in the layer's order, whose name is a usual one for a road class.
  // The comparison ignores case, while the suggestion keeps the field's own spelling.
  for (const std::string& f : layer.textFields) {
    const std::string u = upper(f);
    if (u == "HIGHWAY" || u == "FCLASS" || u == "CLASS" || u == "TYPE" ||
        u == "ROAD_CLASS") {
      field = f;
      break;
    }
  }
  if (field == "CLASS" && !layer.textFields.empty()) field = layer.textFields.front();
  std::string text = "layer " + layer.name + " makes " +
                     thousands(static_cast<long>(net.x.size())) + " nodes and " +
                     thousands(static_cast<long>(net.links.size())) + " links, more " +
                     (nodes ? "nodes" : "links") +
                     " than a network can number (32,767): take fewer roads with --where "
                     "on the road class, for example --where \"" +
                     field + " IN ('primary', 'secondary', 'tertiary')\"";
  if (!layer.textFields.empty()) {
    std::string names;
    for (const std::string& f : layer.textFields)
      names += (names.empty() ? "" : ", ") + f;
    text += " (the layer's text fields: " + names + ")";
  }
  return text;
}

// The distance file: the straight records of the links as option 1.52
// makes them, then each link of several segments given the length along
// its vertices, every segment measured as a straight link is.
DistanceFile distanceFileOf(const NetworkFile& file, const std::vector<LinkRecord>& links,
                            const RoadNetwork& net) {
  // The link at index k owns two records: 2k from its start to its end and 2k + 1 for the way
  // back. The loop below relies on that order and overwrites distances only.
  DistanceFile d;
  try {
    d = buildDistanceFile(file, links, 0);
  } catch (const NumberedError&) {
    throw InterchangeError(
        "the network's coordinates times the map's scale are beyond the program's reals");
  }
  const float f = file.scale.factor;
  for (std::size_t k = 0; k < net.links.size(); ++k) {
    const RoadLink& link = net.links[k];
    // Two vertices make a straight link, whose record is already right.
    if (link.x.size() <= 2) continue;
    double sum = 0;
    for (std::size_t v = 1; v < link.x.size(); ++v) {
      // Coordinates are scaled before the difference is taken. Vertices (0,0), (3,0), (3,4) with a
      // factor of 2 give 6 + 8 = 14, where the straight record held 10. The sum is kept in double,
      // so that rounding doesn't build up along a link of many vertices.
      const float dx = link.x[v - 1] * f - link.x[v] * f;
      const float dy = link.y[v - 1] * f - link.y[v] * f;
      sum += std::sqrt(dx * dx + dy * dy);
    }
    const auto length = static_cast<float>(sum);
    if (!std::isfinite(length)) {
      throw InterchangeError("the length of link " + std::to_string(k + 1) +
                             " is beyond the program's reals");
    }
    d.records[2 * k].distance = length;
    // A one-way link keeps a record for the way back, but it holds the penalty instead of the
    // length, which makes travel against the direction very costly without removing the
    // connection.
    d.records[2 * k + 1].distance = link.oneWay ? OneWayPenalty : length;
  }
  return d;
}

// In seconds. `matrix` runs from the finished network to the committed files, so it takes in
// writing the linkage, distance and network files as well; the summary prints it as "files".
struct Timings {
  double read = 0, build = 0, matrix = 0, total = 0;
};

double seconds(Steady::time_point from, Steady::time_point to) {
  return std::chrono::duration<double>(to - from).count();
}

std::string jsonText(const std::string& s) {
  std::string out = "\"";
  for (char c : s) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (static_cast<unsigned char>(c) < 0x20) {
      char esc[8];
      std::snprintf(esc, sizeof esc, "\\u%04x", c);
      out += esc;
    } else {
      out += c;
    }
  }
  return out + "\"";
}

}  // namespace

// Returns 0 when the files are made or help was asked for, and 2 after a reported fault.
int runImportNetwork(const std::vector<std::string>& args, const CommandOutput& out,
                     Workers* workers) {
  const Steady::time_point started = Steady::now();
  const auto note = [&](const std::string& text) {
    if (out.progress) out.progress(text);
  };
  // The names `discard` has to clean up. Empty until staging begins and again after the commit, so
  // a fault outside that stretch removes nothing.
  std::vector<std::string> staged;
  FileStore files;
  // May run twice for one failure, once where it is noticed and again in the outer catch. Errors
  // are swallowed for each name separately, so one that can't be discarded doesn't keep the others
  // from being tried.
  const auto discard = [&] {
    for (const std::string& name : staged) {
      try {
        files.discardStaged(name);
      } catch (const NumberedError&) {
        // the message of the failure is what matters
      }
    }
  };
  try {
    const CommandLine line =
        parseCommandLine(args, {"--layer", "--where", "--oneway", "--char", "--snap"},
                         {"--json", "--force", "--help"});
    if (line.has("--help")) {
      out.say(importNetworkUsage());
      return 0;
    }
    if (line.positional.size() != 2) {
      throw InterchangeError("import-network wants FILE and STEM\n" +
                             importNetworkUsage());
    }
    const std::string path = line.positional[0];
    const std::string stem = line.positional[1];
    checkStem(stem);
    std::vector<OneWayRule> rules = oneWayRules(line);
    // Kept apart from the value because --snap 0 is a legitimate choice and must not be replaced
    // by the default.
    const bool snapGiven = line.values.count("--snap") > 0;
    const double snap = snapGiven ? snapOption(line) : 0;
    // Has to come before networkCharacter, which is the first to look files up through the store.
    mapDrives(files, line);
    const char c = networkCharacter(line, files, stem);
    const std::string networkName = stem + ".NW" + c;
    // The 1 at the end is the linkage's own number under this network. For stem ROADS and
    // character 2 the files are ROADS.NW2, ROADS.L21, ROADS.D21 and ROADS.X21.
    const LinkageNames names{stem + ".L" + c + "1", stem + ".D" + c + "1",
                             stem + ".X" + c + "1"};
    std::vector<std::string> otherLinkages;
    try {
      files.settleSet(networkName, {});
      // Each of the four names is checked before the layer is read, so a missing --force shows at
      // once and not after a long import. The path itself isn't needed here; the call is made for
      // the error it may raise.
      for (const std::string* name :
           {&networkName, &names.linkage, &names.distance, &names.matrix}) {
        files.pathForWriting(*name);
        if (files.exists(*name) && !line.has("--force")) {
          throw InterchangeError(
              *name +
              " already exists; give --force to replace the "
              "network and its linkage, or --char C for another network");
        }
      }
      // Linkages of the same network character with another number. They are not touched, but the
      // summary names them, since their node numbers belong to the network being replaced.
      for (const auto& entry : files.list(stem + ".L" + c + "?").entries) {
        if (!entry.directory && upper(entry.name).back() != '1') {
          otherLinkages.push_back(entry.name);
        }
      }
    } catch (const NumberedError& e) {
      throw InterchangeError(fileErrorText(networkName, e.number));
    }
    const std::optional<ImportProjection> imp = readImportProjection(files, stem);
    const MapFrame frame = mapFrame(files, stem, imp);

    // The layer.
    note("Reading " + path + " . . .");
    QuietGdal quiet;
    DatasetPtr ds(static_cast<GDALDataset*>(GDALOpenEx(
        path.c_str(), GDAL_OF_VECTOR | GDAL_OF_READONLY, nullptr, nullptr, nullptr)));
    if (!ds) {
      throw InterchangeError("cannot read " + path +
                             " as a layer of lines (no such file, or not a format the "
                             "boundary library knows)" +
                             lastGdalMessage());
    }
    OGRLayer* layer = chooseLineLayer(*ds, path, line.value("--layer"));
    RoadLayer roads;
    roads.name = layer->GetName();
    // Borrowed, like `layer` itself; the dataset `ds` owns both and stays open until the end of
    // the try block.
    roads.srs = layer->GetSpatialRef();
    const std::string where = line.value("--where");
    readLines(*layer, where, rules, roads, out);
    if (roads.lines.empty()) {
      throw InterchangeError("layer " + roads.name + " of " + path + " holds no lines" +
                             (where.empty() ? std::string() : " where " + where));
    }
    // The order matters here: the placement needs the bounds from readLines, and the default snap
    // further down needs lines already on the grid.
    const GridPlacement placement = placeOnGrid(roads, imp, stem);
    toGrid(roads.lines, placement);
    const Steady::time_point read = Steady::now();

    // The network.
    RoadNetworkOptions options;
    // Worked out after toGrid because the distance is in grid units; taken earlier it would be in
    // the layer's units, perhaps degrees.
    options.snap = snapGiven ? snap : defaultSnap(roads.lines);
    if (frame.hasMap) options.extent = frame.box;
    note("Finding the junctions and links . . .");
    const RoadNetwork net = buildRoadNetwork(roads.lines, options);
    if (net.links.empty()) {
      throw InterchangeError(
          "layer " + roads.name + " gives no link" +
          (frame.hasMap ? " inside the map's extent (" + stem + ".COO)" : std::string()));
    }
    // Must stay ahead of the records made below, where link and node numbers are narrowed to 16
    // bits: 32,767 is the largest that fits, and a larger one would turn negative.
    if (net.x.size() > 32767 || net.links.size() > 32767) {
      throw InterchangeError(tooLarge(roads, net));
    }
    const NetworkFile networkFile = NetworkFile::numbered(net.x, net.y, frame.scale);
    std::vector<LinkRecord> links;
    for (std::size_t k = 0; k < net.links.size(); ++k) {
      // Links are numbered from 1 in the order of net.links, which distanceFileOf relies on when
      // it pairs them with their records. The last value is the number of directions open to
      // travel: 1 for one-way, 2 otherwise.
      links.push_back({static_cast<std::int16_t>(k + 1),
                       static_cast<std::int16_t>(net.links[k].start),
                       static_cast<std::int16_t>(net.links[k].end),
                       static_cast<std::int16_t>(net.links[k].oneWay ? 1 : 2)});
    }
    const DistanceFile distances = distanceFileOf(networkFile, links, net);
    const Steady::time_point built = Steady::now();

    // The files: the linkage set staged, the network written, then the
    // set put in place at once.
    std::string current = names.linkage;
    MatrixBuildResult result;
    std::uint64_t matrixBytes = 0;
    // `current` follows the file being worked on through this block, so that the handler can name
    // the one that failed. It has to be moved on before each step, not after.
    try {
      note("Creating linkage file " + names.linkage);
      // Listed before the first write, so a failure part way through still clears whatever was
      // staged.
      staged = {names.linkage, names.distance, names.matrix};
      files.stageWrite(names.linkage, linkageFileText(links));
      note("Creating network distance file.");
      current = names.distance;
      files.stageWrite(names.distance, distanceFileText(distances));
      note("Creating distance matrix file.  This may take some time.");
      current = names.matrix;
      const int nodes = distances.highestNode;
      int shown = 0;
      // The matrix goes to its staged file piece by piece as it is computed, without being
      // gathered into one text first.
      FileStore::StagedWriter matrixOut(files, names.matrix);
      MatrixSink sink;
      sink.write = [&](std::span<const std::string_view> pieces) {
        matrixOut.write(pieces);
        for (const std::string_view p : pieces) {
          matrixBytes += p.size();
        }
      };
      // With 250 nodes a line appears at 25, 50 and so on, whenever source * 10 / nodes goes up by
      // one. The last node has its own test against `shown`, so it is reported once. The maximum
      // with 1 keeps the division from failing when there are no nodes.
      sink.progress = [&](int source) {
        // A line every tenth of the rows, and the last.
        if (source == nodes
                ? shown != source
                : source * 10 / std::max(nodes, 1) > shown * 10 / std::max(nodes, 1)) {
          shown = source;
          note("  Now processing Node no. " + std::to_string(source) + " of " +
               std::to_string(nodes));
        }
      };
      result = buildDistanceMatrix(distances, workers, sink);
      matrixOut.close();
      // Fatal, unlike directionalGaps, which leads only to the warning in the summary. The
      // exception passes by the handler below, which takes NumberedError, and is reported by the
      // outer one.
      if (!result.connected) {
        discard();
        throw InterchangeError(
            "layer " + roads.name +
            " is connected, but its one-way links leave some node reachable only "
            "against nine or more of them, which the distance matrix counts as no "
            "path: leave out the dead ends with --where, or give fewer --oneway "
            "conditions");
      }
      // Comes after the matrix has proved usable: an unconnected result has already left this
      // block, with an existing network file still as it was.
      current = networkName;
      note("Creating network file " + networkName);
      files.writeAll(networkName, networkFileText(networkFile));
      current = names.linkage;
      files.commitSet(networkName, {names.matrix, names.distance, names.linkage});
      // The names now belong to finished files, so a later fault must not discard them.
      staged.clear();
    } catch (const NumberedError& e) {
      discard();
      if (e.number == err::OutOfMemory) {
        throw InterchangeError("the distance matrix of " +
                               thousands(distances.highestNode) +
                               " nodes does not fit in the memory");
      }
      throw InterchangeError(fileErrorText(current, e.number) +
                             "; the linkage files were not changed");
    }
    const Steady::time_point done = Steady::now();
    const Timings time{seconds(started, read), seconds(read, built), seconds(built, done),
                       seconds(started, done)};

    // The summary.
    const double f = frame.scale.factor;
    const std::string unit = frame.scale.unit;
    if (line.has("--json")) {
      std::string j = "{";
      const auto add = [&](const std::string& key, const std::string& value) {
        // The text starts as "{", so a length above 1 means a member is already there and a comma
        // is due.
        j += (j.size() > 1 ? ", " : "") + jsonText(key) + ": " + value;
      };
      // JSON has no infinity or NaN, so those become null. A whole number below 1e15 is written
      // out in full, 1234567 and not 1.23457e+06; others, such as 0.25, get six significant
      // digits.
      const auto number = [&](const std::string& key, double v) {
        // Counts and sizes whole, in all their digits.
        add(key, !std::isfinite(v)                          ? std::string("null")
                 : v == std::floor(v) && std::abs(v) < 1e15 ? fixed(v, 0)
                                                            : shortReal(v));
      };
      add("network", jsonText(networkName));
      add("linkage", jsonText(names.linkage));
      number("nodes", static_cast<double>(net.x.size()));
      number("links", static_cast<double>(net.links.size()));
      number("one_way_links", net.oneWayLinks());
      number("features", roads.features);
      number("lines", net.linesRead);
      number("lines_outside", net.linesOutside);
      number("lines_cut", net.linesCut);
      number("lines_too_short", net.linesTooShort);
      number("snap", options.snap);
      number("vertices_snapped", net.pointsSnapped);
      number("nodes_added", net.nodesAdded);
      number("segments_merged", net.duplicatesMerged);
      number("loops_left_out", net.loopsLeftOut);
      number("pieces", net.piecesFound);
      number("pieces_left_out", net.piecesLeftOut);
      number("nodes_left_out", net.nodesLeftOut);
      number("links_left_out", net.linksLeftOut);
      number("length_left_out", net.lengthLeftOut * f);
      number("directional_gaps", result.directionalGaps ? 1 : 0);
      number("matrix_bytes", static_cast<double>(matrixBytes));
      number("seconds", time.total);
      out.say(j + "}");
      return 0;
    }
    out.say("Network " + networkName + ": " +
            counted(static_cast<long>(net.x.size()), "node", "nodes") + "; linkage " +
            names.linkage + ": " +
            counted(static_cast<long>(net.links.size()), "link", "links") + ", " +
            thousands(net.oneWayLinks()) + " one-way (distance file " + names.distance +
            ", distance matrix " + names.matrix + ")");
    out.say(
        "  layer " + roads.name + ": " + counted(roads.features, "feature", "features") +
        (where.empty() ? "" : " where " + where) + ", " +
        counted(net.linesRead, "line", "lines") +
        (roads.withoutLine ? ", " + counted(roads.withoutLine, "feature", "features") +
                                 " without a line"
                           : std::string()));
    out.say("  coordinates: " + placement.description);
    out.say("  junctions: vertices closer than " + shortReal(options.snap) +
            " grid units (" + shortReal(options.snap * f) + " " + unit +
            ") are one point; " + counted(net.pointsSnapped, "vertex", "vertices") +
            " moved onto another");
    // The same condition that handed the extent to the builder, so without a map the counts of
    // lines outside or cut are not shown.
    if (frame.hasMap) {
      out.say("  the map's extent (" + stem +
              ".COO): " + counted(net.linesOutside, "line", "lines") +
              " outside it left out, " + thousands(net.linesCut) + " cut at its edge");
    } else {
      out.say("  the map's extent: none (" + stem +
              ".COO is not there); every line kept");
    }
    if (net.piecesLeftOut > 0) {
      out.say("  left out: " + counted(net.piecesLeftOut, "piece", "pieces") +
              " not connected to the largest (" +
              counted(net.nodesLeftOut, "node", "nodes") + ", " +
              counted(net.linksLeftOut, "link", "links") + ", " +
              fixed(net.lengthLeftOut * f, 2) + " " + unit + ")");
    } else {
      out.say("  left out: no piece; the network is connected");
    }
    if (net.linesTooShort || net.loopsLeftOut) {
      out.say("  also left out: " + counted(net.linesTooShort, "line", "lines") +
              " shorter than the snapping distance, " +
              counted(net.loopsLeftOut, "closed loop", "closed loops") +
              " too short to carry nodes");
    }
    if (net.nodesAdded || net.duplicatesMerged) {
      out.say("  " + counted(net.nodesAdded, "node", "nodes") +
              " put inside parallel roads and closed loops, so that two nodes are "
              "joined by one link at most; " +
              counted(net.duplicatesMerged, "repeated straight segment",
                      "repeated straight segments") +
              " made one link");
    }
    if (result.directionalGaps) {
      out.say("  Warning!  The network file you created is physically connected but");
      out.say("  directional constraints mean that not all nodes are accessible from");
      out.say("  all other nodes.  That means this network may not be suitable for");
      out.say("  optimum location analysis in Option 4.2.");
    }
    if (!otherLinkages.empty()) {
      std::string list;
      for (const std::string& n : otherLinkages) list += (list.empty() ? "" : ", ") + n;
      out.say("  kept as they were: " + list +
              " (made for the network that was there before; they refer to its nodes)");
    }
    out.say("  distance matrix: " + thousands(static_cast<long>(matrixBytes)) + " bytes");
    out.say("  time: " + fixed(time.total, 2) + " s (reading " + fixed(time.read, 2) +
            " s, junctions and links " + fixed(time.build, 2) + " s, files " +
            fixed(time.matrix, 2) + " s)");
    return 0;
  } catch (const InterchangeError& e) {
    // Also reached by faults from before any staging, when the list is empty and this does
    // nothing.
    discard();
    out.complain(std::string("kora import-network: ") + e.what());
    return 2;
  }
}

}  // namespace kora
