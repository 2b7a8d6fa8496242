/*
 * Turns the coordinate, region and centre-point files into one BaseMap, either from bytes already
 * in hand or from the session's data files. Three readers fill the same map in turn. The centre
 * reader takes its count from the regions already stored, so the regions must be read before it.
 * The extent grows as coordinates arrive and later gives the window its width and height.
 */
#include "mapping/base_map.h"

#include <string>

#include "geobase/region_file.h"
#include "mapping/locations.h"
#include "shell/data_file.h"
#include "shell/errors.h"
#include "shell/file_naming.h"

namespace kora {

float MapExtent::width() const {
  const float w = xMax - xMin;
  const float h = yMax - yMin;
  if (w > 0) {
    return w;
  }
  // Points (2, 5) and (2, 9) give w = 0 and h = 4, so the width becomes 4 and aspect() is 1
  // instead of 0.
  return h > 0 ? h : 1.0f;
}

float MapExtent::height() const {
  const float w = xMax - xMin;
  const float h = yMax - yMin;
  if (h > 0) {
    return h;
  }
  return w > 0 ? w : 1.0f;
}

namespace {

void readCoordinates(BaseMap& map, std::string_view bytes) {
  DataFileReader in{std::string(bytes), maploc::ReadCoordinateFile};
  const std::int16_t n = in.readInteger();
  const std::int16_t p = in.readInteger();
  // Checked before n sizes the vectors, since a negative count cast to size_t can ask for an
  // enormous one.
  if (n < 0 || p < 0) {
    raiseError(err::SubscriptOutOfRange, maploc::ReadCoordinateFile);
  }
  map.pointCount = n;
  // The outline never runs past the points the file holds.
  map.perimeterCount = p > n ? n : p;
  map.x.assign(static_cast<std::size_t>(n) + 1, 0.0f);
  map.y.assign(static_cast<std::size_t>(n) + 1, 0.0f);
  MapExtent& e = map.extent;
  bool first = true;
  for (int i = 0; i < n; ++i) {
    const std::int16_t k = in.readInteger();
    const float px = in.readReal();
    const float py = in.readReal();
    // All three values are consumed before this test, so a skipped record still leaves the reader
    // at the start of the next one.
    if (!map.hasPoint(k)) {
      continue;
    }
    map.x[static_cast<std::size_t>(k)] = px;
    map.y[static_cast<std::size_t>(k)] = py;
    if (first) {
      e = {px, px, py, py};
      first = false;
    }
    if (px > e.xMax) e.xMax = px;
    if (px < e.xMin) e.xMin = px;
    if (py > e.yMax) e.yMax = py;
    if (py < e.yMin) e.yMin = py;
  }
}

void readCentres(BaseMap& map, std::string_view bytes) {
  DataFileReader in{std::string(bytes), maploc::ReadRegionCentreFile};
  // One x, y pair is read for each region stored, so pair i belongs to region i + 1 and any values
  // after the last region are ignored.
  const auto r = static_cast<std::size_t>(map.regionCount());
  map.centreX.resize(r);
  map.centreY.resize(r);
  for (std::size_t i = 0; i < r; ++i) {
    map.centreX[i] = in.readReal();
    map.centreY[i] = in.readReal();
  }
}

void readRegions(BaseMap& map, std::string_view bytes) {
  RegionTable table = parseRegionFile(bytes, maploc::ReadRegionFile);
  map.maxVertices = table.maxPoints;
  map.regions = std::move(table.points);
  // All flags start false, yet every region is drawn, because drawsRegion consults them only when
  // partialSelection is set.
  map.regionShown.assign(map.regions.size(), false);
}

}  // namespace

BaseMap parseBaseMap(std::string_view coordinates, std::string_view regions,
                     std::string_view centres) {
  BaseMap map;
  readCoordinates(map, coordinates);
  readRegions(map, regions);
  readCentres(map, centres);
  return map;
}

// Each file is read and taken in before the next is opened, so the error
// reported is that of the first file that fails.
BaseMap loadBaseMap(Session& s) {
  BaseMap map;
  readCoordinates(map,
                  readDataFile(s, dataFileName(s, "COO"), maploc::ReadCoordinateFile));
  readRegions(map, readDataFile(s, dataFileName(s, "REG"), maploc::ReadRegionFile));
  readCentres(map, readDataFile(s, dataFileName(s, "PNT"), maploc::ReadRegionCentreFile));
  return map;
}

}  // namespace kora
