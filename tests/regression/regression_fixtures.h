#pragma once

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "regression/wiring.h"
#include "tests/harness/harness.h"

namespace kora::test {

// A hand-made variable file: "NV,NR", the quoted names, then the values
// region by region, one region a line (readers take any separators).
// columns[v] holds variable v + 1's value in each region.
inline std::string variableFile(const std::vector<std::string>& names,
                                const std::vector<std::vector<std::string>>& columns) {
  const std::size_t regions = columns.empty() ? 0 : columns[0].size();
  std::string text =
      std::to_string(names.size()) + "," + std::to_string(regions) + "\r\n";
  for (const auto& n : names) {
    text += "\"" + n + "\"\r\n";
  }
  for (std::size_t r = 0; r < regions; ++r) {
    for (std::size_t v = 0; v < columns.size(); ++v) {
      text += (v ? "," : "") + columns[v][r];
    }
    text += r + 1 < regions ? "\r" : "";
  }
  return text;
}

inline std::vector<std::string> numbers(std::initializer_list<double> values) {
  std::vector<std::string> out;
  for (double v : values) {
    std::string t = std::to_string(v);
    t.erase(t.find_last_not_of('0') + 1);
    if (t.back() == '.') {
      t.pop_back();
    }
    out.push_back(t);
  }
  return out;
}

// A bundled DEMOSET file.
inline std::string demosetData(const std::string& name) {
  std::ifstream in(std::filesystem::path(KORA_SOURCE_DIR) / "data" / name,
                   std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

inline std::string demosetVariables() { return demosetData("DEMOSET.VAR"); }

// The program with only the regression subsystem wired in, at the main
// menu, the variable file written as MAP.VAR.
struct RegressionRun {
  explicit RegressionRun(const std::string& variables = {}, bool mono = false)
      : h(config(mono)) {
    wireRegression(h.session());
    if (!variables.empty()) {
      h.writeFile("MAP.VAR", variables);
    }
    h.startAtMainMenu();
  }
  static Harness::Config config(bool mono) {
    Harness::Config c;
    c.wire = false;
    c.mono = mono;
    return c;
  }
  // Main-menu key 3, the option, the drive and stem (asked the first time),
  // and past the introduction screens: at the variable list.
  void enterRegression() {
    h.keys("3");
    h.keys("1");
    h.keys("A");
    h.line("MAP");
    h.keys(" ");
  }
  void enterGravity() {
    h.keys("3");
    h.keys("2");
    h.keys("A");
    h.line("MAP");
    h.keys("  ");
  }
  // Dependent variable, then the independent ones, confirmed.
  void chooseVariables(int dependent, const std::vector<int>& independents) {
    h.line(std::to_string(dependent));
    h.keys(std::to_string(independents.size()));
    for (int x : independents) {
      h.line(std::to_string(x));
    }
  }
  Harness h;
};

}  // namespace kora::test
