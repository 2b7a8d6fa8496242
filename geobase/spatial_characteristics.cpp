/*
 * Measures the map outline and its regions, shows the results as a paged table and can save the
 * region centroids as a points file. The region file is read and checked against the map first,
 * because the measuring looks up each point number without a test of its own. The results travel
 * in one SpatialCharacteristics whose three vectors run in step, with the whole map at index 0 and
 * the regions after it; the table and the saving both rely on that order.
 */
#include "geobase/spatial_characteristics.h"

#include "geobase/locations.h"
#include "geobase/region_rings.h"
#include "points/points_file.h"
#include "shell/file_naming.h"
#include "shell/number_form.h"
#include "shell/picture.h"
#include "shell/print_screen.h"
#include "shell/replace_question.h"
#include "shell/screen_ops.h"

namespace kora {

namespace {

// Looks up the coordinates in ring order, so that edge k of the coordinates is edge k of the flags
// from cutEdges, which mark the zero-width cuts that are no boundary.
PolygonMeasures measurePoints(const MapCoordinates& map,
                              const std::vector<std::int16_t>& points) {
  std::vector<float> vx;
  std::vector<float> vy;
  vx.reserve(points.size());
  vy.reserve(points.size());
  for (std::int16_t p : points) {
    vx.push_back(map.X(p));
    vy.push_back(map.Y(p));
  }
  return polygonMeasures(vx, vy, cutEdges(points));
}

}  // namespace

SpatialCharacteristics measureRegions(const MapCoordinates& map,
                                      const RegionTable& regions) {
  SpatialCharacteristics result;
  std::vector<std::int16_t> outline;
  for (int i = 1; i <= map.perimeterCount; ++i) {
    outline.push_back(static_cast<std::int16_t>(i));
  }
  const float f = map.scaleFactor;
  // Lengths grow with the factor and areas with its square: with f = 2, a perimeter of 10 becomes
  // 20 and an area of 6 becomes 24.
  const float ff = f * f;
  auto add = [&](const PolygonMeasures& m) {
    result.grid.push_back(m);
    result.perimeterScale.push_back(f * m.perimeter);
    result.areaScale.push_back(ff * m.area);
  };
  // The outline must be added first, since index 0 stands for the whole map.
  add(measurePoints(map, outline));
  for (int r = 1; r <= regions.count(); ++r) {
    add(measurePoints(map, regions.region(r)));
  }
  return result;
}

std::string characteristicsRow(const PolygonMeasures& grid, float perimeterScale,
                               float areaScale) {
  // The centroid fields are eight characters wide, and the padded word "none" below has the same
  // width, so the columns stay aligned.
  constexpr std::string_view Row =
      " ###.## #######.##   ####.## #######.##  #####.##  #####.##";
  if (grid.hasCentroid) {
    return formatPicture(Row, {grid.perimeter, perimeterScale, grid.area, areaScale,
                               grid.centroidX, grid.centroidY});
  }
  // No area, so no centroid: a word where the centroid's digits would be.
  return formatPicture(Row, {grid.perimeter, perimeterScale, grid.area, areaScale,
                             "    none", "    none"});
}

namespace {

void showIntroduction(Session& s) {
  openScreen(s, "1.25", "CENTROIDS AND OTHER SPATIAL CHARACTERISTICS");
  locate(s, 5, 1);
  printLine(s, "KORA will compute the following spatial characteristics for your map");
  printLine(s, "and its regions:");
  locate(s, 8, 15);
  print(s, "perimeter, area and centroids.");
}

// True when a new page was started.
bool pageWhenAtRow24(Session& s) {
  if (s.screen().cursorRow() >= 24) {
    askPrintScreen(s);
    clearRows(s, 8, 24);
    return true;
  }
  return false;
}

void showTable(Session& s, const SpatialCharacteristics& c) {
  drawScreenFrame(s);
  locate(s, 4, 1);
  printLine(s, "  Region      Perimeter              Area              Centroids");
  printLine(s, "  Number  (Grid)    (Scale)   (Grid)     (Scale)   X-Coord   Y-Coord");
  printLine(s, "  ------  -----------------   ------------------  ------------------");
  locate(s, 8, 1);
  const int regions = static_cast<int>(c.grid.size()) - 1;
  auto showRow = [&](std::size_t i, std::string_view name) {
    const int row = s.screen().cursorRow();
    printAt(s, row, 3, name);
    printAt(s, row, 10,
            characteristicsRow(c.grid[i], c.perimeterScale[i], c.areaScale[i]));
    printLine(s);
  };
  for (int r = 1; r <= regions; ++r) {
    pageWhenAtRow24(s);
    showRow(static_cast<std::size_t>(r), numberForm(r));
  }
  // One blank line before the whole map, except at the top of a new page:
  // a line end on row 24 would scroll the headings away.
  if (!pageWhenAtRow24(s)) {
    printLine(s);
  }
  // Tested again because the blank line may itself have reached row 24: after 15 regions the
  // cursor is on row 23, and the blank line moves it on.
  pageWhenAtRow24(s);
  showRow(0, "Total");
  askPrintScreen(s);
}

// The centroids as a points file. A region without area has no centroid to
// save; then nothing is written and the user is told which region it is.
void saveCentroids(Session& s, const SpatialCharacteristics& c) {
  if (!askYesOnly(s, "Do you want to save the regional centroids to disk -- Y/N? ")) {
    return;
  }
  PointSet set;
  // Starts at 1 to pass over the whole map. The set is complete before the replace question is
  // asked, so a region without a centroid ends the save with no file touched.
  for (std::size_t r = 1; r < c.grid.size(); ++r) {
    if (!c.grid[r].hasCentroid) {
      promptKey(s, "Region" + numberText(static_cast<double>(r)) +
                       " has no area and no centroid: *.PTC not saved.  Press any key.");
      return;
    }
    set.add(c.grid[r].centroidX, c.grid[r].centroidY);
  }
  const std::string name = dataFileName(s, "PTC");
  if (mayReplaceFile(s, name, PointsFileContents)) {
    writePointsFile(s, name, set, loc::WriteCentroidsFile);
  }
}

}  // namespace

void computeSpatialCharacteristics(Session& s, const MapCoordinates& map) {
  showIntroduction(s);
  if (!askNoOnly(s, "Do you want to proceed -- Y/N? ")) {
    return;
  }
  beepAndClearBottomLine(s);
  print(s, "Calculating spatial characteristics.");
  const std::optional<RegionTable> regions =
      readRegionFileOrReport(s, map.pointCount, loc::CentroidsRegionFile);
  // The fault has already been shown on the bottom line, so nothing is left to do but return to
  // the menu.
  if (!regions) {
    return;
  }
  const SpatialCharacteristics c = measureRegions(map, *regions);
  for (std::size_t i = 0; i < c.grid.size(); ++i) {
    print(s, " .");
  }
  showTable(s, c);
  saveCentroids(s, c);
}

}  // namespace kora
