#include "interchange/boundary_layer.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <numeric>

#include "interchange/gdal_support.h"
#include "interchange/interchange_error.h"
#include "platform/cp437.h"
#include "variables/variable_table.h"

namespace kora {

namespace {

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
  if (!request.layer.empty()) {
    OGRLayer* layer = ds.GetLayerByName(request.layer.c_str());
    if (layer == nullptr) {
      std::string names;
      for (int i = 0; i < ds.GetLayerCount(); ++i) {
        names += std::string(i ? ", " : "") + ds.GetLayer(i)->GetName();
      }
      throw InterchangeError(request.path + " has no layer \"" + request.layer +
                             "\" (its layers: " + names + ")");
    }
    return layer;
  }
  if (ds.GetLayerCount() == 0) {
    throw InterchangeError(request.path + " holds no layer");
  }
  for (int i = 0; i < ds.GetLayerCount(); ++i) {
    if (polygonal(ds.GetLayer(i)->GetGeomType())) {
      return ds.GetLayer(i);
    }
  }
  return ds.GetLayer(0);
}

// The polygon of the largest area among the parts of a geometry (nullptr
// for a geometry without polygons); `parts` is set to their number.
const OGRPolygon* largestPart(const OGRGeometry* g, int& parts) {
  parts = 0;
  if (g == nullptr || g->IsEmpty()) {
    return nullptr;
  }
  const OGRwkbGeometryType type = wkbFlatten(g->getGeometryType());
  if (type == wkbPolygon) {
    parts = 1;
    return g->toPolygon();
  }
  if (type != wkbMultiPolygon) {
    return nullptr;
  }
  const OGRMultiPolygon* multi = g->toMultiPolygon();
  const OGRPolygon* best = nullptr;
  double bestArea = -1;
  for (const OGRPolygon* part : *multi) {
    if (part == nullptr || part->IsEmpty()) continue;
    ++parts;
    const double area = part->get_Area();
    if (area > bestArea) {
      bestArea = area;
      best = part;
    }
  }
  return best;
}

// How the layer's coordinates become the map's plane grid.
struct Placement {
  std::unique_ptr<OGRCoordinateTransformation> transform;
  float scaleFactor = 1;
  std::string scaleUnit;
  std::string description;
};

double unitLength(const std::string& unit) { return unit == "miles" ? 1609.344 : 1000.0; }

Placement place(OGRLayer& layer, const BoundaryRequest& request) {
  Placement p;
  const OGRSpatialReference* srs = layer.GetSpatialRef();
  // A local plane of its own (such as a map exported by this program) has
  // no known unit: its coordinates are taken as they are, like a layer
  // without any system.
  if (request.plane || srs == nullptr || srs->IsLocal()) {
    p.scaleUnit = request.unit.empty() ? "units" : request.unit;
    p.description = request.plane ? "taken as they are (plane grid units)"
                    : srs == nullptr
                        ? "taken as they are (the layer names no coordinate system)"
                        : "taken as they are (a local plane of unknown unit)";
    return p;
  }
  if (srs->IsGeographic()) {
    OGREnvelope extent;
    if (layer.GetExtent(&extent, TRUE) != OGRERR_NONE) {
      throw InterchangeError("the extent of layer " + std::string(layer.GetName()) +
                             " cannot be found" + lastGdalMessage());
    }
    const double lon = (extent.MinX + extent.MaxX) / 2;
    const double lat = (extent.MinY + extent.MaxY) / 2;
    OGRSpatialReference source(*srs);
    source.SetAxisMappingStrategy(OAMS_TRADITIONAL_GIS_ORDER);
    OGRSpatialReference target;
    target.CopyGeogCSFrom(&source);
    target.SetProjCS("KORA local equal-area");
    target.SetLAEA(lat, lon, 0, 0);
    p.scaleUnit = request.unit.empty() ? "km" : request.unit;
    target.SetLinearUnits(
        p.scaleUnit == "miles" ? SRS_UL_INTL_STAT_MILE : SRS_UL_KILOMETER,
        unitLength(p.scaleUnit));
    target.SetAxisMappingStrategy(OAMS_TRADITIONAL_GIS_ORDER);
    p.transform.reset(OGRCreateCoordinateTransformation(&source, &target));
    if (!p.transform) {
      throw InterchangeError("the longitudes and latitudes of layer " +
                             std::string(layer.GetName()) + " cannot be projected" +
                             lastGdalMessage());
    }
    char where[96];
    std::snprintf(where, sizeof where, "%.4f %s, %.4f %s", std::abs(lat),
                  lat < 0 ? "S" : "N", std::abs(lon), lon < 0 ? "W" : "E");
    p.description =
        "longitude and latitude, projected to an equal-area plane centred at " +
        std::string(where) + ", in " + p.scaleUnit + " (--plane takes them as they are)";
    return p;
  }
  const char* name = nullptr;
  const double metres = srs->GetLinearUnits(&name);
  const std::string unitName = name != nullptr ? name : "metre";
  const bool feet = std::abs(metres - 0.3048) < 1e-4 ||
                    unitName.find("oot") != std::string::npos ||
                    unitName.find("eet") != std::string::npos;
  p.scaleUnit = !request.unit.empty() ? request.unit : feet ? "miles" : "km";
  p.scaleFactor = static_cast<float>(metres / unitLength(p.scaleUnit));
  p.description =
      "projected (" + unitName + "), kept as grid units; the scale is in " + p.scaleUnit;
  return p;
}

struct NumericField {
  int index = 0;
  std::string name;
};

bool numeric(OGRFieldType t) {
  return t == OFTInteger || t == OFTInteger64 || t == OFTReal;
}

}  // namespace

BoundaryLayer readBoundaryLayer(const BoundaryRequest& request,
                                const std::function<void(std::string_view)>& progress) {
  QuietGdal quiet;
  DatasetPtr ds(static_cast<GDALDataset*>(GDALOpenEx(request.path.c_str(),
                                                     GDAL_OF_VECTOR | GDAL_OF_READONLY,
                                                     nullptr, nullptr, nullptr)));
  if (!ds) {
    std::error_code ec;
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

  int orderIndex = -1;
  if (!request.orderField.empty()) {
    orderIndex = defn->GetFieldIndex(request.orderField.c_str());
    if (orderIndex < 0) {
      std::string names;
      for (int i = 0; i < defn->GetFieldCount(); ++i) {
        names += std::string(i ? ", " : "") + defn->GetFieldDefn(i)->GetNameRef();
      }
      throw InterchangeError("layer " + out.layerName + " has no field \"" +
                             request.orderField +
                             "\" (its fields: " + (names.empty() ? "none" : names) + ")");
    }
  }
  std::vector<NumericField> fields;
  for (int i = 0; i < defn->GetFieldCount(); ++i) {
    OGRFieldDefn* f = defn->GetFieldDefn(i);
    if (!numeric(f->GetType())) continue;
    if (static_cast<int>(fields.size()) == MaxVariables) {
      out.fieldsLeftOut.push_back(f->GetNameRef());
      continue;
    }
    std::string name = utf8ToCp437(f->GetNameRef());
    if (name.size() > MaxVariableNameLength) {
      out.namesCut.push_back(f->GetNameRef());
      name.resize(MaxVariableNameLength);
    }
    fields.push_back({i, name});
  }

  Placement placement = place(*layer, request);
  out.scaleFactor = placement.scaleFactor;
  out.scaleUnit = placement.scaleUnit;
  out.coordinates = placement.description;

  struct Region {
    SourceRing ring;
    std::vector<double> values;
    double orderNumber = 0;
    std::string orderText;
  };
  std::vector<Region> regions;
  const GIntBig total = layer->GetFeatureCount(TRUE);
  layer->ResetReading();
  for (FeaturePtr f(layer->GetNextFeature()); f; f.reset(layer->GetNextFeature())) {
    ++out.features;
    if (total > 2000 && out.features % 1000 == 0) {
      progress("  read " + std::to_string(out.features) + " of " + std::to_string(total) +
               " features");
    }
    std::unique_ptr<OGRGeometry> geometry;
    if (const OGRGeometry* g = f->GetGeometryRef(); g != nullptr) {
      geometry.reset(g->hasCurveGeometry() ? g->getLinearGeometry() : g->clone());
    }
    int parts = 0;
    const OGRPolygon* part = largestPart(geometry.get(), parts);
    if (part == nullptr || part->getExteriorRing() == nullptr) {
      ++out.withoutPolygon;
      continue;
    }
    if (parts > 1) {
      ++out.multipartRegions;
      out.partsDropped += parts - 1;
    }
    out.holesDropped += part->getNumInteriorRings();
    std::unique_ptr<OGRLinearRing> ring(part->getExteriorRing()->clone());
    if (placement.transform &&
        ring->transform(placement.transform.get()) != OGRERR_NONE) {
      throw InterchangeError("feature " + std::to_string(out.features) +
                             " cannot be projected" + lastGdalMessage());
    }
    Region region;
    for (int k = 0; k < ring->getNumPoints(); ++k) {
      const double x = ring->getX(k), y = ring->getY(k);
      if (!std::isfinite(x) || !std::isfinite(y) || std::abs(x) > FLT_MAX ||
          std::abs(y) > FLT_MAX) {
        throw InterchangeError("feature " + std::to_string(out.features) +
                               " has a coordinate beyond the program's reals");
      }
      region.ring.x.push_back(x);
      region.ring.y.push_back(y);
    }
    for (const NumericField& field : fields) {
      if (!f->IsFieldSetAndNotNull(field.index)) {
        ++out.emptyValues;
        region.values.push_back(0);
      } else {
        region.values.push_back(f->GetFieldAsDouble(field.index));
      }
    }
    if (orderIndex >= 0) {
      region.orderNumber = f->GetFieldAsDouble(orderIndex);
      region.orderText = f->GetFieldAsString(orderIndex);
    }
    regions.push_back(std::move(region));
  }
  if (regions.empty()) {
    throw InterchangeError("layer " + out.layerName + " of " + request.path +
                           " holds no polygons");
  }
  if (orderIndex >= 0) {
    const bool byNumber = numeric(defn->GetFieldDefn(orderIndex)->GetType());
    std::stable_sort(
        regions.begin(), regions.end(), [&](const Region& a, const Region& b) {
          return byNumber ? a.orderNumber < b.orderNumber : a.orderText < b.orderText;
        });
  }

  // A value beyond the program's single-precision reals leaves its field
  // out rather than turning into a wrong number.
  std::vector<bool> fits(fields.size(), true);
  for (const Region& r : regions) {
    for (std::size_t v = 0; v < fields.size(); ++v) {
      if (!std::isfinite(r.values[v]) || std::abs(r.values[v]) > FLT_MAX) fits[v] = false;
    }
  }
  for (std::size_t v = 0; v < fields.size(); ++v) {
    if (!fits[v]) {
      out.fieldsLeftOut.push_back(defn->GetFieldDefn(fields[v].index)->GetNameRef());
      continue;
    }
    out.variableNames.push_back(fields[v].name);
    std::vector<double> column;
    for (const Region& r : regions) column.push_back(r.values[v]);
    out.values.push_back(std::move(column));
  }
  for (Region& r : regions) out.rings.push_back(std::move(r.ring));
  return out;
}

}  // namespace kora
