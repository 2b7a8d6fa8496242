#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "interchange/map_topology.h"

namespace kora {

// What to read of a boundary file.
struct BoundaryRequest {
  std::string path;
  std::string layer;       // empty: the only layer, or the first with polygons
  std::string orderField;  // empty: the layer's own order
  bool plane = false;      // take the coordinates as they are, never project
  std::string unit;        // "km", "miles" or empty (chosen from the data)
};

// The regions of a polygon layer, ready to become a map: one ring per
// region in the map's plane coordinates, the numeric fields as variables,
// and what was left out on the way.
struct BoundaryLayer {
  std::string layerName;
  std::vector<SourceRing> rings;
  std::vector<std::string> variableNames;   // CP437, at most 18 characters
  std::vector<std::vector<double>> values;  // values[variable][region]
  float scaleFactor = 1;                    // scale length = grid length x factor
  std::string scaleUnit;
  std::string coordinates;  // how the coordinates were taken, for the summary

  int features = 0;
  int withoutPolygon = 0;    // features left out: no polygon geometry
  int multipartRegions = 0;  // regions of several parts: the largest is kept
  int partsDropped = 0;
  int holesDropped = 0;
  int emptyValues = 0;                     // unset field values, taken as 0
  std::vector<std::string> fieldsLeftOut;  // numeric fields beyond the table
  std::vector<std::string> namesCut;       // field names cut to 18 characters
};

// Reads the layer; throws InterchangeError with a plain message for a file
// that cannot be read, a missing layer or field, or a layer without
// polygons. `progress` hears a line now and then on a long layer.
BoundaryLayer readBoundaryLayer(const BoundaryRequest& request,
                                const std::function<void(std::string_view)>& progress);

}  // namespace kora
