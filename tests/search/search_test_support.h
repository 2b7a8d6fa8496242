#pragma once

#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <sstream>
#include <string>
#include <utility>

#include "points/points_file.h"
#include "tests/harness/harness.h"

namespace kora::test {

// The whole program with the map prefix "A:DEMO" set, at the spatial
// search menu (main-menu key 2).
inline void openSearchMenu(Harness& h) {
  Session& s = h.session();
  s.state.defaultDrive = "A:";
  s.state.defaultStem = "DEMO";
  s.state.dataFilePrefix = "A:DEMO";
  h.startAtMainMenu();
  h.keys("2");
}

inline bool atSearchMenu(const Harness& h) {
  return h.row(1).starts_with("2.0       SPATIAL SEARCH") &&
         h.row(25) == "Choose desired option (RETURN for Main Menu):";
}

// A points file of the points (x, y), numbered 1..N.
inline std::string pointsFile(std::initializer_list<std::pair<float, float>> points) {
  PointSet set;
  for (const auto& [x, y] : points) {
    set.add(x, y);
  }
  return pointsFileText(set);
}

inline std::string pointsFile(const PointSet& set) { return pointsFileText(set); }

// The bytes of a file of the bundled DEMOSET map.
inline std::string demosetBytes(const std::string& name) {
  std::ifstream in(std::filesystem::path(KORA_SOURCE_DIR) / "data" / name,
                   std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// The screen dumped for a failing check.
inline std::string screenDump(const Harness& h) { return "\n" + h.screenText(); }

}  // namespace kora::test
