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

int askCircleCount(Session& s) {
  for (;;) {
    beepAndClearBottomLine(s);
    if (auto count = askCount(s, "How many circles do you want to search (1-9)",
                              {1, MaxSearchCircles, true})) {
      beepAndClearBottomLine(s);
      return *count;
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
    const float radius = askPositiveReal(s, "");
    circles.push_back({centre.values[0], centre.values[1], radius});
  }
  return circles;
}

// The results heading: each circle's centre and radius 7 columns apart,
// from column 17; a wider entry is overwritten by the next one.
void writeCirclesHeading(Session& s, const std::vector<SearchCircle>& circles) {
  printAt(s, 4, 1, "Centre (X,Y):");
  printAt(s, 5, 1, "Radius:");
  for (std::size_t i = 0; i < circles.size(); ++i) {
    const int col = 7 * static_cast<int>(i + 1) + 10;
    printWithinRow(s, 4, col, numberForm(circles[i].x) + numberForm(circles[i].y));
    printWithinRow(s, 5, col, numberForm(circles[i].radius));
  }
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
  writeCirclesHeading(s, circles);

  std::vector<std::int16_t> labels;
  const PointSet points = readPointsFile(s, name, loc::ReadCirclePoints, labels);
  FoundPointsListing listing(s, 7);
  PointSet found;
  for (int i = 1; i <= points.count(); ++i) {
    listing.beforePoint();
    if (pointInCircles(points.X(i), points.Y(i), circles)) {
      found.add(points.X(i), points.Y(i));
      listing.write(labels[static_cast<std::size_t>(i - 1)], points.X(i), points.Y(i));
    }
  }
  if (found.count() == 0) {
    printAt(s, 10, 1, "   No points meet the conditions defined.");
  }
  askPrintScreen(s);
  if (found.count() > 0) {
    saveFoundPoints(s, found);
  }
}

}  // namespace kora
