#pragma once

// The geobase wired alone into the real program on the headless console,
// and small builders for the files a dialogue starts from.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "geobase/map_coordinates.h"
#include "geobase/wiring.h"
#include "tests/harness/harness.h"

namespace kora::test {

inline Harness::Config geobaseOnly() {
  Harness::Config c;
  c.wire = false;
  return c;
}

class GeobaseTest : public ::testing::Test {
 protected:
  GeobaseTest() : h(geobaseOnly()) { wireGeobase(h.session()); }

  // To the geobase menu from the main menu.
  void start() { h.startAtMainMenu(); }
  // Main menu, geobase option `key`, drive A and stem DEMO; with the
  // geobase file-error handler in force (as after option 1.1) when asked.
  void firstOption(const char* key, bool geobaseHandler = false) {
    h.startAtMainMenu();
    if (geobaseHandler) {
      h.session().state.errorHandlerInForce = ErrorHandler::GeobaseFileErrors;
    }
    h.keys("1");
    h.keys(key);
    h.keys("A");
    h.line("DEMO");
  }
  void openCoordinatesMenu(bool geobaseHandler = false) {
    firstOption("2", geobaseHandler);
  }
  bool atCoordinatesMenu() const {
    return h.row(1).starts_with("1.2       MAP COORDINATES & REGION DEFINITION") &&
           h.row(25) == "Choose desired option (RETURN for previous Menu).";
  }
  bool atGeobaseMenu() const {
    return h.row(1).starts_with("1.0       GEOBASE FORMATION") &&
           h.row(25) == "Choose desired option (RETURN for Main Menu):";
  }

  Harness h;
};

// A coordinate file of the given points, P of them on the perimeter.
inline std::string cooText(const std::vector<std::pair<float, float>>& points,
                           int perimeter, float factor = 1,
                           const std::string& unit = "km") {
  MapCoordinates map;
  map.pointCount = static_cast<std::int16_t>(points.size());
  map.perimeterCount = static_cast<std::int16_t>(perimeter);
  map.label.assign(points.size() + 1, 0);
  map.x = {0};
  map.y = {0};
  for (const auto& [x, y] : points) {
    map.x.push_back(x);
    map.y.push_back(y);
  }
  map.scaleFactor = factor;
  map.scaleUnit = unit;
  return coordinateFileText(map);
}

// n points on a line: point i at (i, 2 i).
inline std::string cooOfLine(int n) {
  std::vector<std::pair<float, float>> points;
  for (int i = 1; i <= n; ++i) {
    points.emplace_back(static_cast<float>(i), static_cast<float>(2 * i));
  }
  return cooText(points, 3);
}

}  // namespace kora::test
