#pragma once

#include <initializer_list>
#include <string>

#include "points/points_file.h"
#include "points/points_menu.h"
#include "tests/harness/harness.h"

namespace kora::test {

// The harness with no subsystem wired in, the map prefix "A:DEMO" set, and
// the points menu reached through main-menu key 2 (the geobase menu is not
// part of these tests).
inline void openPointsMenu(Harness& h) {
  Session& s = h.session();
  s.mainMenuEntries[2] = runPointsMenu;
  s.state.defaultDrive = "A:";
  s.state.defaultStem = "DEMO";
  s.state.dataFilePrefix = "A:DEMO";
  h.startAtMainMenu();
  h.keys("2");
}

inline Harness::Config bareHarness() {
  Harness::Config c;
  c.wire = false;
  return c;
}

// One data-file line: the items (already in the number form) in 14-column
// print zones, ended by CR LF.
inline std::string zoned(std::initializer_list<std::string> items) {
  std::string line;
  for (const std::string& item : items) {
    if (!line.empty()) {
      line.resize((line.size() + 13) / 14 * 14, ' ');
    }
    line += item;
  }
  return line + "\r\n";
}

// A set of n points (i, 10 i) for writing input files.
inline PointSet numberedPoints(int n) {
  PointSet set;
  for (int i = 1; i <= n; ++i) {
    set.add(static_cast<float>(i), static_cast<float>(10 * i));
  }
  return set;
}

}  // namespace kora::test
