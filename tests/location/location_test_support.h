#pragma once

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/harness/harness.h"
#include "tests/points/points_test_support.h"

namespace kora::test {

// The wired program with the map prefix "A:DEMO" set and the optimum
// location menu open.
inline void openLocationMenu(Harness& h, const std::string& stem = "DEMO") {
  Session& s = h.session();
  s.state.defaultDrive = "A:";
  s.state.defaultStem = stem;
  s.state.dataFilePrefix = "A:" + stem;
  h.startAtMainMenu();
  h.keys("4");
}

// A bundled DEMOSET file.
inline std::string demosetFile(const std::string& name) {
  std::ifstream in(std::filesystem::path(KORA_SOURCE_DIR) / "data" / name,
                   std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// The text of row `r` from column `c` on, `n` characters.
inline std::string cells(const Harness& h, int r, int c, std::size_t n) {
  std::string row = h.row(r);
  const auto start = static_cast<std::size_t>(c - 1);
  row.resize(std::max(row.size(), start + n), ' ');
  return row.substr(start, n);
}

}  // namespace kora::test
