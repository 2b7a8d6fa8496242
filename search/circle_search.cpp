#include "search/circle_search.h"

#include <string>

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

// The intro screen and the choice of the file: its name.
std::string chooseCircleSearchFile(Session& s) {
  openScreen(s, "2.1", "SEARCH FOR POINTS IN A CIRCLE");
  locate(s, 5, 1);
  printLine(s, "This program identifies points from a points file that lie within a");
  printLine(s, "given circle or circles.  The computer first asks you to select the");
  printLine(s, "points file you want to use and the number of circles you want to");
  printLine(s, "search.  (The computer will accept overlapping circles but lists");
  printLine(s, "all points that lie within any of the circles.)  Then, for each");
  printLine(s, "circle, you must enter the location of its centre (in X,Y corrdi-");
  printLine(s, "nates) and its radius (measured in grid units).");
  printLine(s);
  printLine(s, "Here are the available points files:");
  printLine(s);
  listFilesOfKind(s, ".PT?");
  return chooseExistingFile(
      s, "Press the last character of the filename extension you want.", "PT",
      loc::ChooseCirclePoints);
}

// One key, 1 to 9; any other key asks again.
int askCircleCount(Session& s) {
  for (;;) {
    const Key& key = askKey(s, "How many circles do you want to search (1-9)?");
    const int count = keyValue(key);
    if (key.size() == 1 && count >= 1 && count <= MaxSearchCircles) {
      beepAndClearBottomLine(s);
      return count;
    }
  }
}

// The table of circles, one row each: centre at column 20, radius at 50.
std::vector<SearchCircle> enterCircles(Session& s, int count) {
  drawScreenFrame(s);
  printAt(s, 5, 5, "Circle");
  printAt(s, 5, 20, "Centre (X,Y)");
  printAt(s, 5, 50, "Radius (Grid Units)");
  const int h = 6;
  std::vector<SearchCircle> circles;
  for (int k = 1; k <= count; ++k) {
    printAt(s, h + k, 7, numberForm(k));
    locate(s, h + k, 20);
    const TypedReals centre = askReals(s, "", 2);
    locate(s, h + k, 50);
    // Only the square is used: a negative radius acts as its absolute
    // value, and 0 finds the points exactly at the centre.
    const float radius = askReal(s, "");
    circles.push_back({centre.values[0], centre.values[1], radius});
  }
  return circles;
}

// The results heading: a table of the circles from row 4, one row each,
// with the number form of each value in a column of its own 24 wide (the
// widest number form), so no entry runs into another. Returns the row of
// the listing's heads, one blank row below the table.
int writeCirclesTable(Session& s, const std::vector<SearchCircle>& circles) {
  constexpr int HeadRow = 4;
  printAt(s, HeadRow, 1, "Circle");
  printAt(s, HeadRow, 9, "Centre X");
  printAt(s, HeadRow, 33, "Centre Y");
  printAt(s, HeadRow, 57, "Radius");
  int row = HeadRow;
  for (std::size_t i = 0; i < circles.size(); ++i) {
    ++row;
    printAt(s, row, 3, numberForm(static_cast<double>(i + 1)));
    printWithinRow(s, row, 8, numberForm(circles[i].x));
    printWithinRow(s, row, 32, numberForm(circles[i].y));
    printWithinRow(s, row, 56, numberForm(circles[i].radius));
  }
  return row + 2;
}

}  // namespace

bool pointInCircles(float px, float py, const std::vector<SearchCircle>& circles) {
  for (const SearchCircle& c : circles) {
    const double dx = static_cast<double>(px) - static_cast<double>(c.x);
    const double dy = static_cast<double>(py) - static_cast<double>(c.y);
    const double r = c.radius;
    if (dx * dx + dy * dy <= r * r) {
      return true;
    }
  }
  return false;
}

void searchPointsInCircles(Session& s) {
  std::string name;
  std::vector<SearchCircle> circles;
  do {
    name = chooseCircleSearchFile(s);
    circles = enterCircles(s, askCircleCount(s));
  } while (!askNoOnly(s, "Are all data correct as entered -- Y/N? "));

  s.state.sectionTitle = "POINTS IN " + name + " WITHIN CIRCLE(S) DEFINED";
  drawScreenFrame(s);
  const int listingRow = writeCirclesTable(s, circles);

  std::vector<std::int16_t> labels;
  const PointSet points = readPointsFile(s, name, loc::ReadCirclePoints, labels);
  FoundPointsListing listing(s, listingRow);
  PointSet found;
  for (int i = 1; i <= points.count(); ++i) {
    listing.beforePoint();
    if (pointInCircles(points.X(i), points.Y(i), circles)) {
      found.add(points.X(i), points.Y(i));
      listing.write(labels[static_cast<std::size_t>(i - 1)], points.X(i), points.Y(i));
    }
  }
  if (found.count() == 0) {
    printAt(s, listingRow + 3, 1, "   No points meet the conditions defined.");
  }
  askPrintScreen(s);
  if (found.count() > 0) {
    saveFoundPoints(s, found);
  }
}

}  // namespace kora
