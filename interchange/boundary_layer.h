#pragma once

#include <ogr_spatialref.h>

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "interchange/import_report.h"
#include "interchange/map_topology.h"

namespace kora {

// What to read of a boundary file.
struct BoundaryRequest {
  std::string path;
  std::string layer;       // empty: the only layer with polygons
  std::string orderField;  // empty: the layer's own order
  bool plane = false;      // take the coordinates as they are, never project
  std::string unit;        // "km", "miles" or empty (chosen from the data)
  std::string where;       // an attribute filter (an SQL condition), or empty
  std::string nameField;   // the field that names the regions, or empty
  std::string dissolveField;  // regions merged by this field's value, or empty
};

// The regions of a polygon layer, ready to become a map: each region's
// parts and holes in the map's plane coordinates, the numeric fields as
// variables, the fields kept for the key file, and what was left out or
// changed on the way.
struct BoundaryLayer {
  std::string layerName;
  std::vector<SourceRegion> regions;
  std::vector<std::string> names;      // per region, UTF-8 (empty without --name)
  std::vector<std::string> sourceIds;  // per region: the feature ids, blank-separated
  std::vector<std::string> keyFields;  // text and large-integer fields, UTF-8
  std::vector<std::vector<std::string>> keyValues;  // keyValues[region][field]

  std::vector<std::string> variableNames;   // CP437, at most 18 characters
  std::vector<std::vector<double>> values;  // values[variable][region]
  float scaleFactor = 1;                    // scale length = grid length x factor
  std::string scaleUnit;
  std::string coordinates;  // how the coordinates were taken, for the summary
  ImportProjection placement;

  int features = 0;
  int withoutPolygon = 0;  // features left out: no polygon geometry
  int dissolvedFeatures = 0;  // features merged into another of the same value
  int emptyValues = 0;     // unset field values, taken as 0
  std::vector<std::string> fieldsLeftOut;  // "NAME (why)"
  std::vector<std::pair<std::string, std::string>> renamed;  // field -> variable
};

// Reads the layer; throws InterchangeError with a plain message for a file
// that cannot be read or is damaged, a missing or unclear layer, a missing
// field, or a layer without polygons. `progress` hears a line now and then
// on a long layer.
BoundaryLayer readBoundaryLayer(const BoundaryRequest& request,
                                const std::function<void(std::string_view)>& progress);

// The name of the layer metadata item, and of a GeoJSON file's description,
// that carries the placement of a map this program exported, so that the
// file comes back as the same map.
inline constexpr const char* PlacementMetadata = "KORA_PLACEMENT";

// The plane a placement measures the map in, or nullptr for a map without
// a coordinate system: the layer's own system where it was projected, the
// equal-area plane of the placement's projection otherwise.
std::unique_ptr<OGRSpatialReference> placementPlane(const ImportProjection& placement);

}  // namespace kora
