#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file_store.h"

namespace kora {

// The import report STEM.IMP, written by `kora import` beside the map. The
// program's own menus never read it; `kora export` and `kora import-network`
// read its placement lines to go between the map's grid and the layer's
// coordinates. A plain text file, lines ending in CR LF (any line end is
// read):
//
//   KORA import report
//   source: <file>, layer <name>
//   crs: <the layer's coordinate system as one line of WKT, or none>
//   projection: <PROJ string of the plane the map is measured in, or none>
//   offset: <x> <y>
//   unit: <u>
//   scale: <km, miles or units: the map's scale unit>
//   regions: <count>
//   <one line per region: number, name in double quotes, source area, kept
//    area (both in square scale units), change in %, parts dropped, holes kept>
//   ...
//
// A map point (x, y) of the .COO is the point (offset x + x * u,
// offset y + y * u) of the plane named by `projection`, in that plane's own
// units (metres for every plane this program makes from longitude and
// latitude). `projection: none` is a map whose coordinates were taken as
// they were (plane units, offset 0 0, unit 1): it has no coordinate system.
// Only the lines up to `scale:` are needed to read the placement back; keys
// are matched without regard to case and a line of another key is skipped,
// so the format may grow.
struct ImportProjection {
  std::string crs;         // WKT of the source layer's system; empty: none
  std::string projection;  // PROJ string of the map's plane; empty: none
  double offsetX = 0;
  double offsetY = 0;
  double unit = 1;  // plane units in one grid unit of the map
  std::string scaleUnit = "units";

  bool hasProjection() const { return !projection.empty(); }
};

// One line of the per-region table.
struct ImportRegionLine {
  int region = 0;
  std::string name;
  double sourceArea = 0;
  double keptArea = 0;
  int partsDropped = 0;
  int holesKept = 0;
};

// The placement lines alone ("KORA map placement", then crs: to scale:), as
// an exported layer carries them.
std::string placementText(const ImportProjection& placement);

std::string importReportText(const std::string& source, const ImportProjection& placement,
                             const std::vector<ImportRegionLine>& regions);

// The placement lines of a report's text; nullopt when the text holds no
// `projection:` line or a number that cannot be read.
std::optional<ImportProjection> parseImportProjection(std::string_view text);

// STEM.IMP's placement (STEM as at the menus, "A:NAME"); nullopt when the
// map has no report (a typed map) or the report cannot be read.
std::optional<ImportProjection> readImportProjection(const FileStore& files,
                                                     const std::string& stem);

}  // namespace kora
