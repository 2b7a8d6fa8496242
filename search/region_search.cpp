/*
 * Finds which points of a points file lie inside a chosen region of the map, lists them and offers
 * to save them. loadSearchMap has to run first: it stores coordinates by label and refuses a map
 * whose regions name a label without coordinates, which lets searchRegionPolygon look up vertices
 * without checks. searchPointsInRegion then loads the points file once and searches one region per
 * round, testing the points in file order against that region's polygon.
 */
#include "search/region_search.h"

#include <string>

#include "geobase/map_coordinates.h"
#include "points/points_file.h"
#include "search/found_points.h"
#include "search/locations.h"
#include "shell/file_naming.h"
#include "shell/number_form.h"
#include "shell/print_screen.h"
#include "shell/screen_ops.h"
#include "shell/typed_input.h"

namespace kora {

namespace {

// The intro screen, the choice of the file and its points, which stay for
// every region searched.
struct SearchPoints {
  std::string name;
  // Element i - 1 belongs to point i of points, whose X and Y count from 1.
  std::vector<std::int16_t> labels;
  PointSet points;
};

SearchPoints loadRegionSearchPoints(Session& s) {
  openScreen(s, "2.2", "SEARCH FOR POINTS IN A REGION");
  locate(s, 4, 1);
  printLine(s, "This program identifies points from a points file that lie within a");
  printLine(s, "specified Region.  All you have to do is tell the computer which");
  printLine(s, "points file you want to use and which region you want to search.");
  printLine(s, "The program permits you to search only one region at once.");
  printLine(s);
  printLine(s, "Here are the available points files:");
  printLine(s);
  listFilesOfKind(s, ".PT?");
  SearchPoints chosen;
  chosen.name = chooseExistingFile(
      s, "Press the last character of the filename extension you want.", "PT",
      loc::ChooseRegionPoints);
  beepAndClearBottomLine(s);
  print(s, "Loading points file. . . .");
  chosen.points = readPointsFile(s, chosen.name, loc::ReadRegionPoints, chosen.labels);
  return chosen;
}

int askRegionNumber(Session& s, int regionCount) {
  for (;;) {
    printAt(s, 24, 1, "Your map has" + numberForm(regionCount) + " Regions.");
    beepAndClearBottomLine(s);
    if (auto k = askCount(s, "Enter the number of the Region you want to search: ",
                          {1, regionCount, false})) {
      return *k;
    }
  }
}

// One region's search: the listing, the print-screen question and the
// saving of what was found.
void searchOneRegion(Session& s, const SearchMap& map, const SearchPoints& search,
                     int k) {
  s.state.sectionTitle = "POINTS IN " + search.name + " WITHIN REGION NO" + numberText(k);
  drawScreenFrame(s);
  FoundPointsListing listing(s, 5);
  beepAndClearBottomLine(s);
  print(s, "Processing regional coordinates. . . .");
  const RegionPolygon region = searchRegionPolygon(map, k);
  beepAndClearBottomLine(s);
  print(s, "Testing data points. . . .");
  const PointSet& points = search.points;
  PointSet found;
  for (int i = 1; i <= points.count(); ++i) {
    // Called for every point tested, not just for hits: once a page is full, its print question
    // comes as soon as another point is to be tested, so a hit finds its row already free.
    listing.beforePoint();
    if (pointInRegion(points.X(i), points.Y(i), region)) {
      // Only the coordinates are kept for saving; the file's own label goes to the listing alone.
      found.add(points.X(i), points.Y(i));
      listing.write(search.labels[static_cast<std::size_t>(i - 1)], points.X(i),
                    points.Y(i));
    }
  }
  if (found.count() == 0) {
    printAt(s, 9, 1, "   There are no points in this Region.");
  }
  askPrintScreen(s);
  // An empty set is not offered for saving, so it cannot replace an existing file.
  if (found.count() > 0) {
    saveFoundPoints(s, found);
  }
}

}  // namespace

std::optional<SearchMap> loadSearchMap(Session& s) {
  const MapCoordinates coordinates = readCoordinateFile(s, loc::ReadSearchCoordinates);
  const int n = coordinates.pointCount;
  std::optional<RegionTable> regions =
      readRegionFileOrReport(s, n, loc::ReadSearchRegions);
  if (!regions) {
    return std::nullopt;
  }
  SearchMap map;
  // One element more than there are points, so that a label serves directly as index: with 5
  // points the vectors hold 6 elements and label 5 is the last.
  const auto size = static_cast<std::size_t>(n) + 1;
  map.x.assign(size, 0.0f);
  map.y.assign(size, 0.0f);
  map.stored.assign(size, false);
  for (int i = 1; i <= n; ++i) {
    const int label = coordinates.label[static_cast<std::size_t>(i)];
    // A label outside 0 to n would index beyond the vectors, so its line is left out. If two lines
    // give the same label, the later one wins.
    if (label >= 0 && label <= n) {
      const auto at = static_cast<std::size_t>(label);
      map.x[at] = coordinates.X(i);
      map.y[at] = coordinates.Y(i);
      map.stored[at] = true;
    }
  }
  // The region file names points 1..N; a hand-edited coordinate file may
  // still hold no point of some of those labels.
  for (int r = 1; r <= regions->count(); ++r) {
    for (std::int16_t p : regions->region(r)) {
      if (!map.stored[static_cast<std::size_t>(p)]) {
        promptKey(s, regionFaultMessage({r, p, false}) + "  Press any key.");
        return std::nullopt;
      }
    }
  }
  map.regions = std::move(*regions);
  return map;
}

// The vertices keep the region's order, because the polygon's edges join neighbouring elements.
RegionPolygon searchRegionPolygon(const SearchMap& map, int r) {
  std::vector<float> x;
  std::vector<float> y;
  for (std::int16_t p : map.regions.region(r)) {
    x.push_back(map.x[static_cast<std::size_t>(p)]);
    y.push_back(map.y[static_cast<std::size_t>(p)]);
  }
  return makeRegionPolygon(std::move(x), std::move(y));
}

void searchPointsInRegion(Session& s, const SearchMap& map) {
  const SearchPoints search = loadRegionSearchPoints(s);
  const int regionCount = map.regions.count();
  // askRegionNumber returns only once it has a number, and with no regions its range would be 1 to
  // 0, which no number meets.
  if (regionCount == 0) {
    promptKey(s, "Your map has no regions to search.  Press any key.");
    return;
  }
  do {
    searchOneRegion(s, map, search, askRegionNumber(s, regionCount));
  } while (
      askYesOnly(s, "Do you want to check another region using these points -- Y/N?"));
}

}  // namespace kora
