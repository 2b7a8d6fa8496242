/*
 * Lists map points on screen in two side-by-side columns, either for the whole map or for one
 * region picked by number. Both listings print through the same helper, and the cursor row is the
 * only record of how full a column is: each printed line moves it down, and reaching row 24 means
 * the column is full. The region listing reads its table once, then asks for region numbers until
 * the user ends it.
 */
#include "geobase/coordinate_listings.h"

#include "geobase/locations.h"
#include "geobase/region_file.h"
#include "shell/file_naming.h"
#include "shell/line_fields.h"
#include "shell/number_form.h"
#include "shell/picture.h"
#include "shell/print_screen.h"
#include "shell/rounding.h"
#include "shell/screen_ops.h"
#include "shell/typed_input.h"

namespace kora {

namespace {

// A point's line is 35 characters wide, so one begun at column 1 ends before this column.
constexpr int SecondColumn = 41;

void showColumnHeads(Session& s, int row) {
  for (int col : {1, SecondColumn}) {
    printAt(s, row, col, "   Point #       X-Coord     Y-Coord");
    printAt(s, row + 1, col, "   ---------------------------------");
  }
}

// One point at the cursor's row in column `col`; the line is ended.
void showPoint(Session& s, int col, double number, float x, float y) {
  locate(s, s.screen().cursorRow(), col);
  printLine(s, formatPicture("    ######    ######.##   ######.##", {number, x, y}));
}

}  // namespace

void listMapCoordinates(Session& s, const MapCoordinates& map) {
  openScreen(s, "1.21", "LIST OF MAP COORDINATES IN " + s.state.dataFilePrefix + ".COO");
  showColumnHeads(s, 5);
  locate(s, 7, 1);
  int col = 1;
  for (int i = 1; i <= map.pointCount; ++i) {
    showPoint(s, col, map.label[static_cast<std::size_t>(i)], map.X(i), map.Y(i));
    // Tested after printing: rows 7 to 23 take 17 points, so the 18th opens the second column.
    if (s.screen().cursorRow() >= 24) {
      if (col == SecondColumn) {
        askPrintScreen(s);
        clearRows(s, 7, 24);
        col = 1;
      } else {
        col = SecondColumn;
        locate(s, 7, SecondColumn);
      }
    }
  }
  askPrintScreen(s);
}

namespace {

void listRegion(Session& s, const MapCoordinates& map,
                const std::vector<std::int16_t>& points) {
  drawScreenFrame(s);
  showColumnHeads(s, 6);
  locate(s, 8, 1);
  int col = 1;
  for (std::int16_t p : points) {
    // Tested before printing, so a full page is cleared only when another point needs room: the
    // 17th point moves to the second column, the 33rd starts a new page.
    if (s.screen().cursorRow() >= 24 && col == SecondColumn) {
      askPrintScreen(s);
      waitForAnyKey(s);
      clearRows(s, 8, 24);
      col = 1;
    }
    if (s.screen().cursorRow() >= 24) {
      col = SecondColumn;
      locate(s, 8, SecondColumn);
    }
    showPoint(s, col, p, map.X(p), map.Y(p));
  }
  askPrintScreen(s);
  waitForAnyKey(s);
  drawScreenFrame(s);
}

}  // namespace

void listRegionCoordinates(Session& s, const MapCoordinates& map) {
  openScreen(s, "1.23", "LIST OF REGIONAL COORDINATES");
  beepAndClearBottomLine(s);
  print(s, "Loading regional coordinates . . .");
  const std::optional<RegionTable> table =
      readRegionFileOrReport(s, map.pointCount, loc::ListRegionFile);
  if (!table) {
    return;
  }
  beepAndClearBottomLine(s);
  const int regions = table->count();
  for (;;) {
    locate(s, 5, 1);
    printLine(s, "There are " + numberForm(regions) + "regions in file " +
                     dataFileName(s, "REG"));
    // Limits wider than the table let 0 end the listing, while a negative or too large number is
    // asked for again.
    const auto k = askCount(
        s, "Enter the region number to list (RETURN to end):  ", {-32768, 32767});
    if (!k || *k == 0) {
      return;
    }
    if (*k < 1 || *k > regions) {
      clearRows(s, 5, 6);
      continue;
    }
    listRegion(s, map, table->region(*k));
  }
}

}  // namespace kora
