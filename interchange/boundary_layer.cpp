/*
 * Reads a layer of polygons through GDAL and turns it into the regions, names, variables and
 * key-file columns of a map. The features are first read into memory, then merged by the dissolve
 * field if one is given, then sorted, then stripped of those without a polygon. Only after that is
 * the placement worked out, since it depends on the extent of the regions that remain, and the
 * corners are converted with it. The numeric fields are judged last, on the values of the kept
 * regions. Failures leave as InterchangeError.
 */
#include "interchange/boundary_layer.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <numeric>

#include "interchange/gdal_support.h"
#include "interchange/interchange_error.h"
#include "platform/cp437.h"
#include "variables/variable_table.h"

namespace kora {

namespace {

// wkbFlatten removes the height and measure variants, so a polygon with Z values matches too. The
// curved kinds can be accepted because readBoundaryLayer replaces curves by straight segments as
// it reads.
bool polygonal(OGRwkbGeometryType type) {
  switch (wkbFlatten(type)) {
    case wkbPolygon:
    case wkbMultiPolygon:
    case wkbCurvePolygon:
    case wkbMultiSurface:
      return true;
    default:
      return false;
  }
}

OGRLayer* chooseLayer(GDALDataset& ds, const BoundaryRequest& request) {
  return chooseLayerOfKind(ds, request.path, request.layer, polygonal, "polygon");
}

// A ring's corners, the closing repeat of the first left off.
SourceRing ringOf(const OGRLinearRing& ring) {
  SourceRing out;
  const int n = ring.getNumPoints();
  for (int k = 0; k < n; ++k) {
    // A square stored as five corners gives four. The comparison is exact, so a last corner that
    // differs in the least is kept; n > 1 keeps the corner of a one-point ring, which would
    // otherwise match itself.
    if (k == n - 1 && n > 1 && ring.getX(k) == ring.getX(0) &&
        ring.getY(k) == ring.getY(0)) {
      break;
    }
    out.x.push_back(ring.getX(k));
    out.y.push_back(ring.getY(k));
  }
  return out;
}

// The polygons of a (linear) geometry, each an outer ring with its holes;
// other kinds of geometry in a collection are passed over.
void collectParts(const OGRGeometry* g, std::vector<SourcePart>& parts) {
  // A feature may have no geometry at all, so null is an ordinary input here and adds no part.
  if (g == nullptr || g->IsEmpty()) return;
  const OGRwkbGeometryType type = wkbFlatten(g->getGeometryType());
  if (type == wkbPolygon) {
    const OGRPolygon* p = g->toPolygon();
    if (p->getExteriorRing() == nullptr) return;
    SourcePart part;
    part.outer = ringOf(*p->getExteriorRing());
    for (int h = 0; h < p->getNumInteriorRings(); ++h) {
      part.holes.push_back(ringOf(*p->getInteriorRing(h)));
    }
    parts.push_back(std::move(part));
  } else if (OGR_GT_IsSubClassOf(type, wkbGeometryCollection)) {
    // A multipolygon counts as a kind of geometry collection in OGR, so it takes this branch too,
    // as do collections inside collections.
    for (const OGRGeometry* member : *g->toGeometryCollection()) {
      collectParts(member, parts);
    }
  }
}

// Metres in one map unit; any word other than "miles" counts as kilometres.
double unitLength(const std::string& unit) { return unit == "miles" ? 1609.344 : 1000.0; }

// Every corner of every region, in the layer's coordinates.
template <typename F>
void forEachCorner(const std::vector<std::vector<SourcePart>>& regions, F f) {
  for (const auto& parts : regions) {
    for (const SourcePart& part : parts) {
      for (std::size_t k = 0; k < part.outer.x.size(); ++k) f(part.outer.x[k], part.outer.y[k]);
      for (const SourceRing& hole : part.holes) {
        for (std::size_t k = 0; k < hole.x.size(); ++k) f(hole.x[k], hole.y[k]);
      }
    }
  }
}

// How the layer's coordinates become the map's plane grid: the transform
// into the plane (none: the layer's own coordinates), then the offset and
// the unit of the placement.
struct Placement {
  // Runs before the offset and unit are applied, because those are measured in the plane and not
  // in the layer's own coordinates.
  std::unique_ptr<OGRCoordinateTransformation> transform;
  // Returned with the layer as its placement. A map coordinate is (plane coordinate - offset) /
  // unit, so unit is the number of plane units in one map unit.
  ImportProjection kept;
  std::string description;
};

// The text is allocated by GDAL and has to be released with CPLFree on success and failure alike.
// A system that cannot be written gives an empty string.
std::string wktOf(const OGRSpatialReference& srs) {
  char* text = nullptr;
  const char* options[] = {"FORMAT=WKT2", "MULTILINE=NO", nullptr};
  std::string out;
  if (srs.exportToWkt(&text, options) == OGRERR_NONE && text != nullptr) out = text;
  CPLFree(text);
  return out;
}

// Same ownership as in wktOf; blanks at the end of the text are trimmed.
std::string proj4Of(const OGRSpatialReference& srs) {
  char* text = nullptr;
  std::string out;
  if (srs.exportToProj4(&text) == OGRERR_NONE && text != nullptr) out = text;
  CPLFree(text);
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

std::unique_ptr<OGRCoordinateTransformation> transformInto(
    const OGRSpatialReference& from, const OGRSpatialReference& to,
    const std::string& layerName) {
  OGRSpatialReference source(from);
  // Set on a copy, so the layer's own definition stays unchanged. Longitude or easting then comes
  // first, as the corners hold it in x, even for systems whose definition puts latitude first.
  source.SetAxisMappingStrategy(OAMS_TRADITIONAL_GIS_ORDER);
  std::unique_ptr<OGRCoordinateTransformation> t(
      OGRCreateCoordinateTransformation(&source, &to));
  if (!t) {
    throw InterchangeError("the coordinates of layer " + layerName +
                           " cannot be projected" + lastGdalMessage());
  }
  return t;
}

// The longitude of the middle of the layer, taken on the side of the
// smaller span: from -180 to 180, or from 0 to 360 for a layer across the
// antimeridian (islands on both sides of 180 degrees).
double middleLongitude(const std::vector<std::vector<SourcePart>>& regions) {
  // Tracks the span twice, once as given and once with negative longitudes moved up by 360.
  // Corners at 175 and -165 span 340 degrees as given but 20 when shifted (175 to 195); the middle
  // is 185, returned as -175.
  double lo = HUGE_VAL, hi = -HUGE_VAL, lo360 = HUGE_VAL, hi360 = -HUGE_VAL;
  forEachCorner(regions, [&](double x, double) {
    lo = std::min(lo, x);
    hi = std::max(hi, x);
    const double shifted = x < 0 ? x + 360 : x;
    lo360 = std::min(lo360, shifted);
    hi360 = std::max(hi360, shifted);
  });
  // A layer round the whole world spans both sides alike: it stays centred
  // on its own side of Greenwich.
  if (hi360 - lo360 < hi - lo - 1) {
    const double mid = (lo360 + hi360) / 2;
    return mid > 180 ? mid - 360 : mid;
  }
  return (lo + hi) / 2;
}

// The first case that fits decides: plane grid on request, a map exported by this program, no
// coordinate system, a local plane, degrees, and last a projected system. The regions must hold at
// least one corner, or the bounds stay infinite; the caller ensures this by refusing a layer
// without polygons.
Placement place(const OGRSpatialReference* layerSrs, const std::string& layerName,
                const std::vector<std::vector<SourcePart>>& regions,
                const BoundaryRequest& request, const std::string& exported) {
  Placement p;
  p.kept.scaleUnit = request.unit.empty() ? "units" : request.unit;
  double minX = HUGE_VAL, minY = HUGE_VAL, maxX = -HUGE_VAL, maxY = -HUGE_VAL;
  forEachCorner(regions, [&](double x, double y) {
    minX = std::min(minX, x);
    minY = std::min(minY, y);
    maxX = std::max(maxX, x);
    maxY = std::max(maxY, y);
  });
  if (request.plane) {
    p.description = "taken as they are (plane grid units)";
    return p;
  }
  // A map this program exported carries its placement: it comes back as
  // the same map, in the same plane and from the same corner.
  if (!exported.empty()) {
    if (auto kept = parseImportProjection(exported)) {
      // Replaces the defaults as a whole, offset and unit included, so the extent of this layer
      // plays no part: even if regions were removed since the export, the rest keep their old
      // coordinates.
      p.kept = *kept;
      // The stored unit factor belongs to the stored unit name, so a different --unit is refused
      // instead of being converted.
      if (!request.unit.empty() && request.unit != p.kept.scaleUnit) {
        throw InterchangeError(
            "layer " + layerName + " was written by kora export from a map in " +
            p.kept.scaleUnit + "; it comes back in " + p.kept.scaleUnit +
            " (leave out --unit, or give --plane)");
      }
      if (!p.kept.hasProjection()) {
        p.description = "taken as they are (a map exported without a coordinate system)";
        return p;
      }
      auto plane = placementPlane(p.kept);
      if (!plane) {
        throw InterchangeError("the placement written with layer " + layerName +
                               " names a projection the library does not know");
      }
      // The layer may have been stored in another system than the map's plane, for example in
      // degrees; only then is a transform needed.
      if (layerSrs != nullptr && !layerSrs->IsSame(plane.get())) {
        p.transform = transformInto(*layerSrs, *plane, layerName);
      }
      p.description = "in the plane of the map this layer was exported from (" +
                      p.kept.projection + "), in " + p.kept.scaleUnit;
      return p;
    }
  }
  // Declared at this level because srs may point to it until the function ends.
  OGRSpatialReference assumed;
  const OGRSpatialReference* srs = layerSrs;
  std::string note;
  if (srs == nullptr) {
    // All four bounds must fit: x from -5 to 12 with y from 40 to 55 is taken as degrees, while a
    // single corner at x = 181 makes the whole layer plane. A small plane grid without a system
    // also passes as degrees, which is why the note names --plane.
    if (minX >= -180 && maxX <= 180 && minY >= -90 && maxY <= 90) {
      assumed.SetWellKnownGeogCS("WGS84");
      assumed.SetAxisMappingStrategy(OAMS_TRADITIONAL_GIS_ORDER);
      srs = &assumed;
      note = "; the layer names no coordinate system, and every coordinate lies within "
             "longitude and latitude, so they are taken as WGS84 degrees (--plane takes "
             "them as they are)";
    } else {
      p.description =
          "taken as they are (the layer names no coordinate system, and its coordinates "
          "are not longitude and latitude)";
      return p;
    }
  }
  if (srs->IsLocal()) {
    // A local plane of its own (a map exported without a system) has no
    // known unit: its coordinates are taken as they are.
    p.description = "taken as they are (a local plane of unknown unit)";
    return p;
  }
  // For a layer in degrees this text describes a geographic system. placementPlane accepts it only
  // if it is projected, so for such a layer it falls back on the projection string set below.
  p.kept.crs = wktOf(*srs);
  if (srs->IsGeographic()) {
    const double lon = middleLongitude(regions);
    const double lat = (minY + maxY) / 2;
    OGRSpatialReference target;
    // Takes over the layer's own datum, so that projecting changes the shape of the coordinates
    // but not the datum they refer to.
    target.CopyGeogCSFrom(srs);
    target.SetProjCS("KORA local equal-area");
    target.SetLAEA(lat, lon, 0, 0);
    // The plane is in metres, which lets unitLength serve directly as the unit: 1000 for km,
    // 1609.344 for miles.
    target.SetLinearUnits(SRS_UL_METER, 1.0);
    p.kept.projection = proj4Of(target);
    p.kept.scaleUnit = request.unit.empty() ? "km" : request.unit;
    p.kept.unit = unitLength(p.kept.scaleUnit);
    // The plane as the placement names it, so that export and a later
    // import go through exactly the same definition.
    auto plane = placementPlane(p.kept);
    if (!plane) {
      throw InterchangeError("the longitudes and latitudes of layer " + layerName +
                             " cannot be projected" + lastGdalMessage());
    }
    p.transform = transformInto(*srs, *plane, layerName);
    // Signs become letters: latitude -12.5 and longitude 30 read "12.5000 S, 30.0000 E".
    char where[96];
    std::snprintf(where, sizeof where, "%.4f %s, %.4f %s", std::abs(lat),
                  lat < 0 ? "S" : "N", std::abs(lon), lon < 0 ? "W" : "E");
    p.description =
        "longitude and latitude, projected to an equal-area plane centred at " +
        std::string(where) + ", in " + p.kept.scaleUnit + note +
        (note.empty() ? " (--plane takes them as they are)" : "");
    return p;
  }
  // A projected layer keeps its projection; its lengths become km or miles
  // from the layer's lower-left corner, so that the numbers fit the map's
  // single-precision tables.
  const char* name = nullptr;
  // Metres in one unit of the layer, 1 for a layer in metres.
  const double metres = srs->GetLinearUnits(&name);
  const std::string unitName = name != nullptr ? name : "metre";
  // The tolerance takes in both the international and the US survey foot. The name is searched
  // without its first letter, so "Foot" and "foot" both match.
  const bool feet = std::abs(metres - 0.3048) < 1e-4 ||
                    unitName.find("oot") != std::string::npos ||
                    unitName.find("eet") != std::string::npos;
  p.kept.scaleUnit = !request.unit.empty() ? request.unit : feet ? "miles" : "km";
  // Layer units in one map unit: for miles over a layer in feet 1609.344 / 0.3048 = 5280, for km
  // over metres 1000.
  p.kept.unit = unitLength(p.kept.scaleUnit) / metres;
  p.kept.projection = proj4Of(*srs);
  if (p.kept.projection.empty()) p.kept.projection = "(the layer's own)";
  // Projected coordinates often run to hundreds of thousands or millions; measured from the
  // corner, the digits of a single-precision number go to the map itself.
  p.kept.offsetX = minX;
  p.kept.offsetY = minY;
  char corner[96];
  std::snprintf(corner, sizeof corner, "%.2f, %.2f", minX, minY);
  p.description = "projected (" + unitName + "), kept in its projection, in " +
                  p.kept.scaleUnit + " from the layer's lower-left corner (" + corner +
                  ")";
  return p;
}

struct NumericField {
  // The field's place in the layer definition. Its place in the list of numeric fields is a second
  // numbering, the one Feature::numbers uses, and the two must not be mixed.
  int index = 0;
  std::string name;  // the layer's, UTF-8
};

bool numeric(OGRFieldType t) {
  return t == OFTInteger || t == OFTInteger64 || t == OFTReal;
}

// A value as the key file writes it: whole numbers in all their digits.
std::string keyNumber(double v, const char* asRead) {
  // Writes 3000000000 in full where a real's usual text might use an exponent; 2.5 keeps the text
  // it was read with. The bound of 1e17 also keeps the digits and sign well within the buffer.
  if (std::isfinite(v) && v == std::floor(v) && std::abs(v) < 1e17) {
    char text[32];
    std::snprintf(text, sizeof text, "%.0f", v);
    return text;
  }
  return asRead;
}

// The feature of a layer as read, before regions of one value are merged.
struct Feature {
  // Null when the feature has no geometry, and for a while during the merge, when the geometries
  // are held apart.
  std::unique_ptr<OGRGeometry> geometry;
  std::vector<double> numbers;  // NaN: unset
  // Runs in step with numbers: entry v of both belongs to numeric field v, and an unset value has
  // an empty text here.
  std::vector<std::string> numberTexts;
  std::vector<std::string> texts;
  // After a merge, id lists the ids of all the features joined, separated by blanks, while the
  // name and the order value stay those of the first.
  std::string name, id, group, orderText;
  double orderNumber = 0;
};

// OGR matches the name without regard to case. An unknown name is the user's slip in an option, so
// the message lists the fields there are.
int fieldIndex(OGRFeatureDefn& defn, const std::string& field, const std::string& option,
               const std::string& layerName) {
  const int index = defn.GetFieldIndex(field.c_str());
  if (index < 0) {
    std::string names;
    for (int i = 0; i < defn.GetFieldCount(); ++i) {
      names += std::string(i ? ", " : "") + defn.GetFieldDefn(i)->GetNameRef();
    }
    throw InterchangeError("layer " + layerName + " has no field \"" + field + "\" for " +
                           option + " (its fields: " + (names.empty() ? "none" : names) +
                           ")");
  }
  return index;
}

[[noreturn]] void damaged(const BoundaryRequest& request, const std::string& what) {
  throw InterchangeError("cannot read " + request.path + ": the file is damaged (" + what +
                         ")");
}

// Variable names as the variable file holds them: CP437, at most 18
// characters, distinct without regard to case; a name cut or taken already
// gets a numbered ending ("~2").
std::vector<std::string> variableNamesOf(const std::vector<std::string>& fields,
                                         std::vector<std::pair<std::string, std::string>>& renamed) {
  std::vector<std::string> out;
  auto folded = [](std::string s) {
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
  };
  auto taken = [&](const std::string& name) {
    return std::any_of(out.begin(), out.end(),
                       [&](const std::string& o) { return folded(o) == folded(name); });
  };
  for (const std::string& field : fields) {
    // Converted before it is cut: in CP437 a character is one byte, so the cut cannot split one as
    // it could in UTF-8.
    std::string name = utf8ToCp437(field);
    if (name.empty()) name = "VARIABLE";
    std::string tried = name.substr(0, MaxVariableNameLength);
    // POPULATION_DENSITY_1990 is cut to POPULATION_DENSITY; POPULATION_DENSITY_2000 is cut to the
    // same 18 characters, finds it taken and becomes POPULATION_DENSI~2. The ending replaces
    // characters, so the limit holds for longer numbers too.
    for (int k = 2; taken(tried); ++k) {
      const std::string ending = "~" + std::to_string(k);
      tried = name.substr(0, MaxVariableNameLength - ending.size()) + ending;
    }
    if (tried != name) renamed.emplace_back(field, cp437ToUtf8(tried));
    out.push_back(tried);
  }
  return out;
}

}  // namespace

// Builds the plane from the full WKT when that reads as a projected system, otherwise from the
// PROJ string. Null means the placement has no projection or neither text could be read; place
// turns a null plane into an error where it needs one.
std::unique_ptr<OGRSpatialReference> placementPlane(const ImportProjection& placement) {
  if (!placement.hasProjection()) return nullptr;
  auto srs = std::make_unique<OGRSpatialReference>();
  bool made = false;
  if (!placement.crs.empty() && srs->importFromWkt(placement.crs.c_str()) == OGRERR_NONE &&
      srs->IsProjected()) {
    made = true;
  }
  if (!made) {
    // A new object, since the first may already hold a geographic system or a half-read one.
    srs = std::make_unique<OGRSpatialReference>();
    made = srs->importFromProj4(placement.projection.c_str()) == OGRERR_NONE;
  }
  if (!made) return nullptr;
  srs->SetAxisMappingStrategy(OAMS_TRADITIONAL_GIS_ORDER);
  return srs;
}

// The steps share indexes and pointers, so their order matters: fields are sorted out before
// reading, merging comes before sorting, and kept points into the features once both are done.
// progress is called after every thousand features, and only for layers of more than 2000.
BoundaryLayer readBoundaryLayer(const BoundaryRequest& request,
                                const std::function<void(std::string_view)>& progress) {
  QuietGdal quiet;
  DatasetPtr ds(static_cast<GDALDataset*>(GDALOpenEx(request.path.c_str(),
                                                     GDAL_OF_VECTOR | GDAL_OF_READONLY,
                                                     nullptr, nullptr, nullptr)));
  if (!ds) {
    std::error_code ec;
    // Paths starting with /vsi are GDAL's virtual files, which the file system cannot see, so
    // their absence there proves nothing. With ec given, a failed lookup does not throw.
    if (!request.path.starts_with("/vsi") && !std::filesystem::exists(request.path, ec)) {
      throw InterchangeError("cannot read " + request.path + ": there is no such file");
    }
    throw InterchangeError(
        "cannot read " + request.path +
        " as a layer of boundaries (not a format the boundary library knows)" +
        lastGdalMessage());
  }
  OGRLayer* layer = chooseLayer(*ds, request);
  BoundaryLayer out;
  out.layerName = layer->GetName();
  OGRFeatureDefn* defn = layer->GetLayerDefn();

  // -1 stands for "no such field" in all the index variables below. A field named in an option
  // must exist; one that is only expected in an exported layer may be missing.
  const int orderIndex = request.orderField.empty()
                             ? -1
                             : fieldIndex(*defn, request.orderField, "--order", out.layerName);
  // A layer this program exported carries its placement, and its fields
  // region (the region's number), name and source_id (from the key file)
  // are the map's own, not variables.
  const char* placementText = layer->GetMetadataItem(PlacementMetadata);
  if (placementText == nullptr) placementText = layer->GetMetadataItem("DESCRIPTION");
  // Any file may carry a DESCRIPTION, so the text counts only when it parses as a placement.
  const bool exported =
      placementText != nullptr && parseImportProjection(placementText).has_value();
  int nameIndex = request.nameField.empty()
                      ? -1
                      : fieldIndex(*defn, request.nameField, "--name", out.layerName);
  int idIndex = -1, numberIndex = -1;
  if (exported) {
    // A field given with --name has precedence over the exported name field.
    if (nameIndex < 0) nameIndex = defn->GetFieldIndex("name");
    idIndex = defn->GetFieldIndex("source_id");
    numberIndex = defn->GetFieldIndex("region");
  }
  const int groupIndex =
      request.dissolveField.empty()
          ? -1
          : fieldIndex(*defn, request.dissolveField, "--dissolve", out.layerName);
  std::vector<NumericField> numbers;
  std::vector<int> texts;
  // In a layer from elsewhere, a numeric naming field stays in the list and can become a variable
  // as well. The order and dissolve fields are not taken out either.
  for (int i = 0; i < defn->GetFieldCount(); ++i) {
    OGRFieldDefn* f = defn->GetFieldDefn(i);
    // The naming field is the key file's name column already.
    if (i == nameIndex && (exported || !numeric(f->GetType()))) continue;
    if (i == idIndex || i == numberIndex) continue;
    if (numeric(f->GetType())) {
      numbers.push_back({i, f->GetNameRef()});
    } else {
      texts.push_back(i);
    }
  }

  // Counted before the condition is set, so this is the size of the whole layer; TRUE asks for a
  // count even where it means reading through the file.
  const GIntBig total = layer->GetFeatureCount(TRUE);
  if (!request.where.empty()) {
    CPLErrorReset();
    if (layer->SetAttributeFilter(request.where.c_str()) != OGRERR_NONE) {
      throw InterchangeError("the condition --where \"" + request.where +
                             "\" cannot be used on layer " + out.layerName +
                             lastGdalMessage());
    }
  }

  std::vector<Feature> features;
  layer->ResetReading();
  // Clears what opening and counting may have left behind, which the first test in the loop would
  // take for a failed read.
  CPLErrorReset();
  // The loop has no condition of its own: a null feature means either the end or a failure, so the
  // error state is tested before the null.
  for (FeaturePtr f(layer->GetNextFeature());; f.reset(layer->GetNextFeature())) {
    if (CPLGetLastErrorType() == CE_Failure || CPLGetLastErrorType() == CE_Fatal) {
      // Some formats take the condition only when the first feature is read.
      if (!request.where.empty() && out.features == 0) {
        throw InterchangeError("the condition --where \"" + request.where +
                               "\" cannot be used on layer " + out.layerName +
                               lastGdalMessage());
      }
      damaged(request, "after " + std::to_string(out.features) + " features" +
                           lastGdalMessage());
    }
    if (!f) break;
    ++out.features;
    if (total > 2000 && out.features % 1000 == 0) {
      progress("  read " + std::to_string(out.features) + " of " + std::to_string(total) +
               " features");
    }
    Feature feature;
    if (const OGRGeometry* g = f->GetGeometryRef(); g != nullptr) {
      // The feature owns its geometry and is freed on the next turn, so a copy is kept. Curves are
      // turned into straight segments here, because collectParts knows only plain polygons.
      feature.geometry.reset(g->hasCurveGeometry() ? g->getLinearGeometry() : g->clone());
    }
    for (const NumericField& field : numbers) {
      if (!f->IsFieldSetAndNotNull(field.index)) {
        // The placeholder keeps the later fields at their places; NaN tells an unset value from a
        // real 0.
        feature.numbers.push_back(NAN);
        feature.numberTexts.emplace_back();
      } else {
        const double v = f->GetFieldAsDouble(field.index);
        feature.numbers.push_back(v);
        // Integers keep the text of the field itself: a double holds whole numbers exactly only up
        // to 2^53, and identifiers may be longer.
        feature.numberTexts.push_back(
            defn->GetFieldDefn(field.index)->GetType() == OFTReal
                ? keyNumber(v, f->GetFieldAsString(field.index))
                : std::string(f->GetFieldAsString(field.index)));
      }
    }
    for (int index : texts) {
      feature.texts.emplace_back(f->IsFieldSetAndNotNull(index) ? f->GetFieldAsString(index)
                                                                : "");
    }
    if (nameIndex >= 0) feature.name = f->GetFieldAsString(nameIndex);
    if (groupIndex >= 0) feature.group = f->GetFieldAsString(groupIndex);
    if (orderIndex >= 0) {
      feature.orderNumber = f->GetFieldAsDouble(orderIndex);
      feature.orderText = f->GetFieldAsString(orderIndex);
    }
    // Without a stored source_id, the feature's own number in the layer identifies it.
    feature.id = idIndex >= 0 && f->IsFieldSetAndNotNull(idIndex)
                     ? std::string(f->GetFieldAsString(idIndex))
                     : std::to_string(f->GetFID());
    features.push_back(std::move(feature));
  }
  // A file whose own count promises more features than it gives is cut
  // short (a shapefile whose index outlasts its shapes).
  if (request.where.empty() && total >= 0 && layer->TestCapability(OLCFastFeatureCount) &&
      total != out.features) {
    // Tested only for formats that give the count quickly, from a header or index; a count made by
    // reading the features would say nothing about those that are lost. With a condition set, the
    // numbers may rightly differ.
    damaged(request, "it counts " + std::to_string(total) + " features but " +
                         std::to_string(out.features) + " can be read");
  }

  // Features of one value of the dissolve field become one region: their
  // polygons united, their numeric fields summed.
  if (groupIndex >= 0) {
    // Maps each value to its place in merged, so regions stand in the order in which their values
    // first appear: A, B, A gives A and B, with one feature counted as dissolved.
    std::map<std::string, std::size_t> firstOf;
    std::vector<Feature> merged;
    std::vector<std::vector<std::unique_ptr<OGRGeometry>>> pieces;
    for (Feature& f : features) {
      auto [it, added] = firstOf.try_emplace(f.group, merged.size());
      if (added) {
        pieces.emplace_back();
        // The geometry is taken out before the feature itself is moved into merged on a later
        // line.
        pieces.back().push_back(std::move(f.geometry));
        if (nameIndex < 0) f.name = f.group;
        merged.push_back(std::move(f));
        continue;
      }
      ++out.dissolvedFeatures;
      Feature& into = merged[it->second];
      pieces[it->second].push_back(std::move(f.geometry));
      into.id += " " + f.id;
      for (std::size_t v = 0; v < into.numbers.size(); ++v) {
        // Unset values are passed over: 5, unset and 7 give 12, and the result stays unset only
        // when every feature of the group lacks the value.
        if (std::isnan(f.numbers[v])) continue;
        into.numbers[v] = std::isnan(into.numbers[v]) ? f.numbers[v]
                                                      : into.numbers[v] + f.numbers[v];
        into.numberTexts[v] = keyNumber(into.numbers[v], "");
      }
    }
    for (std::size_t g = 0; g < merged.size(); ++g) {
      // addGeometry stores copies, so the pieces keep their owners. If several pieces hold no
      // polygon between them, the geometry stays null and the region is later counted as one
      // without a polygon.
      OGRMultiPolygon all;
      for (auto& piece : pieces[g]) {
        if (piece && wkbFlatten(piece->getGeometryType()) == wkbPolygon) {
          all.addGeometry(piece.get());
        } else if (piece && OGR_GT_IsSubClassOf(wkbFlatten(piece->getGeometryType()),
                                                wkbGeometryCollection)) {
          for (const OGRGeometry* member : *piece->toGeometryCollection()) {
            if (wkbFlatten(member->getGeometryType()) == wkbPolygon) all.addGeometry(member);
          }
        }
      }
      // A feature alone in its group keeps its geometry as read, because a union could rearrange
      // its corners.
      if (pieces[g].size() == 1) {
        merged[g].geometry = std::move(pieces[g].front());
      } else if (!all.IsEmpty()) {
        CPLErrorReset();
        std::unique_ptr<OGRGeometry> united(all.UnionCascaded());
        if (!united) {
          throw InterchangeError("the features of " + request.dissolveField + " \"" +
                                 merged[g].group + "\" cannot be merged" +
                                 lastGdalMessage());
        }
        merged[g].geometry = std::move(united);
      }
    }
    features = std::move(merged);
  }

  if (orderIndex >= 0) {
    // The field's type decides: as numbers 9 comes before 10, as text "10" comes before "9". The
    // sort is stable, so equal values keep the order they had.
    const bool byNumber = numeric(defn->GetFieldDefn(orderIndex)->GetType());
    std::stable_sort(features.begin(), features.end(),
                     [&](const Feature& a, const Feature& b) {
                       return byNumber ? a.orderNumber < b.orderNumber
                                       : a.orderText < b.orderText;
                     });
  }

  std::vector<std::vector<SourcePart>> regions;
  // Runs in step with regions. The pointers lead into features, which must not be sorted, moved or
  // resized from here on.
  std::vector<Feature*> kept;
  for (Feature& f : features) {
    std::vector<SourcePart> parts;
    collectParts(f.geometry.get(), parts);
    // An outer ring of fewer than three corners encloses no area; its part goes together with its
    // holes.
    parts.erase(std::remove_if(parts.begin(), parts.end(),
                               [](const SourcePart& p) { return p.outer.x.size() < 3; }),
                parts.end());
    if (parts.empty()) {
      ++out.withoutPolygon;
      continue;
    }
    regions.push_back(std::move(parts));
    kept.push_back(&f);
  }
  if (regions.empty()) {
    throw InterchangeError("layer " + out.layerName + " of " + request.path +
                           " holds no polygons" +
                           (request.where.empty() ? std::string()
                                                  : " where " + request.where));
  }

  Placement placement = place(layer->GetSpatialRef(), out.layerName, regions, request,
                              exported ? placementText : "");
  out.placement = placement.kept;
  out.scaleUnit = placement.kept.scaleUnit;
  out.coordinates = placement.description;

  const double ox = placement.kept.offsetX, oy = placement.kept.offsetY,
               u = placement.kept.unit;
  // Coordinates taken as they are skip the rounding and keep every digit.
  const bool snap = placement.kept.hasProjection();
  auto toMap = [&](SourceRing& ring, std::size_t region) {
    // Transform works in place on the two arrays. The index is passed along only for the messages,
    // where regions count from 1.
    if (placement.transform && !ring.x.empty() &&
        !placement.transform->Transform(static_cast<int>(ring.x.size()), ring.x.data(), ring.y.data())) {
      throw InterchangeError("region " + std::to_string(region + 1) + " (feature " +
                             kept[region]->id + ") cannot be projected" +
                             lastGdalMessage());
    }
    for (std::size_t k = 0; k < ring.x.size(); ++k) {
      // With offset 400000 and unit 1000, an easting of 412500 metres becomes 12.5 km.
      const double x = (ring.x[k] - ox) / u, y = (ring.y[k] - oy) / u;
      // The map stores single-precision reals, so a value a double can still hold may be too large
      // for it.
      if (!std::isfinite(x) || !std::isfinite(y) || std::abs(x) > FLT_MAX ||
          std::abs(y) > FLT_MAX) {
        throw InterchangeError("region " + std::to_string(region + 1) + " (feature " +
                               kept[region]->id +
                               ") has a coordinate beyond the program's reals");
      }
      // A projected map is kept to a tenth of a millionth of its unit (0.1 mm
      // in km): a projection and its inverse differ in the last bits, and
      // so a map exported and imported again comes back to the same reals.
      ring.x[k] = snap ? std::nearbyint(x * 1e7) / 1e7 : x;
      ring.y[k] = snap ? std::nearbyint(y * 1e7) / 1e7 : y;
    }
  };
  for (std::size_t r = 0; r < regions.size(); ++r) {
    SourceRegion region;
    for (SourcePart& part : regions[r]) {
      toMap(part.outer, r);
      for (SourceRing& hole : part.holes) toMap(hole, r);
    }
    // Moved only now, since toMap changes the rings where they stand. After this loop the entries
    // of regions are empty.
    region.parts = std::move(regions[r]);
    out.regions.push_back(std::move(region));
    out.names.push_back(kept[r]->name);
    out.sourceIds.push_back(kept[r]->id);
  }

  // Which numeric fields become variables: not one whose values the map's
  // single-precision reals cannot hold (beyond their range, or whole
  // numbers beyond 2^24 that would silently become others: identifiers),
  // and no more than the variable table holds.
  std::vector<std::string> variableFields;
  // Gives for each variable its place among the numeric fields; the names are collected beside it
  // in the same order.
  std::vector<std::size_t> variableOf;
  std::vector<std::size_t> largeIntegers;
  for (std::size_t v = 0; v < numbers.size(); ++v) {
    // Each flag starts true and a single value can clear it. 16777217 turns into 16777216 as a
    // float, so a field holding it is whole but not exact and is left out; 0.1 is not exact
    // either, but such a field is not whole, and its rounding is accepted.
    bool finite = true, whole = true, exact = true;
    for (const Feature* f : kept) {
      const double value = f->numbers[v];
      if (std::isnan(value)) continue;
      if (!std::isfinite(value) || std::abs(value) > FLT_MAX) finite = false;
      if (value != std::floor(value)) whole = false;
      if (static_cast<double>(static_cast<float>(value)) != value) exact = false;
    }
    const std::string& name = numbers[v].name;
    if (!finite) {
      out.fieldsLeftOut.push_back(name + " (beyond the program's reals)");
    } else if (whole && !exact) {
      out.fieldsLeftOut.push_back(name +
                                  " (whole numbers beyond 2^24, which the program's reals "
                                  "cannot hold exactly; in the key file)");
      largeIntegers.push_back(v);
    } else if (static_cast<int>(variableFields.size()) == MaxVariables) {
      // Tested last, so that a field left out for its values does not use up one of the places.
      out.fieldsLeftOut.push_back(name + " (beyond the 48 variables)");
    } else {
      variableFields.push_back(name);
      variableOf.push_back(v);
    }
  }
  // Named only after the choice, so a field left out cannot take a name from one that stays.
  out.variableNames = variableNamesOf(variableFields, out.renamed);
  for (std::size_t v : variableOf) {
    std::vector<double> column;
    for (const Feature* f : kept) {
      if (std::isnan(f->numbers[v])) {
        // The variable gets a 0 where the layer has no value, and the count lets the caller tell
        // how many were filled in.
        ++out.emptyValues;
        column.push_back(0);
      } else {
        column.push_back(f->numbers[v]);
      }
    }
    out.values.push_back(std::move(column));
  }

  // The key file's fields: every text field and every field of large
  // whole numbers, in the layer's order.
  std::vector<std::pair<int, int>> keyOrder;  // (layer index, text k or -1 - number v)
  // The second number says where the value is found: text k is stored as k, number v as -1 - v. So
  // v = 0 becomes -1 and cannot be confused with text 0, and -3 leads back to v = 2.
  for (std::size_t k = 0; k < texts.size(); ++k) keyOrder.emplace_back(texts[k], static_cast<int>(k));
  for (std::size_t v : largeIntegers) {
    keyOrder.emplace_back(numbers[v].index, -1 - static_cast<int>(v));
  }
  // Pairs sort by the layer index first, which brings text and number fields back into one common
  // order.
  std::sort(keyOrder.begin(), keyOrder.end());
  for (const auto& [index, which] : keyOrder) {
    out.keyFields.push_back(defn->GetFieldDefn(index)->GetNameRef());
  }
  // One row for each kept region, its columns following keyFields and its place matching regions,
  // names and sourceIds.
  for (const Feature* f : kept) {
    std::vector<std::string> row;
    for (const auto& [index, which] : keyOrder) {
      row.push_back(which >= 0 ? f->texts[static_cast<std::size_t>(which)]
                               : f->numberTexts[static_cast<std::size_t>(-1 - which)]);
    }
    out.keyValues.push_back(std::move(row));
  }
  return out;
}

}  // namespace kora
