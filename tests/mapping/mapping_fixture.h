#pragma once

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "mapping/wiring.h"
#include "tests/harness/harness.h"

namespace kora::test {

inline std::string demosetBytes(const std::string& name) {
  std::ifstream in(std::filesystem::path(KORA_SOURCE_DIR) / "data" / name,
                   std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// A row of what the user sees: the graphics screen's text cells while it is
// shown, else the text screen.
inline std::string shownRow(const Harness& h, int r) {
  return h.machine().graphics.shown() ? h.graphicsRow(r) : h.row(r);
}

// The colour at the screen position of a world point of the map shown.
inline int colourAt(const Harness& h, float x, float y) {
  const GraphicsScreen& g = h.machine().graphics;
  const ScreenPoint p = g.toPixel(x, y);
  return g.pixel(p.x, p.y);
}

// The program with only the mapping subsystem wired in, at the main menu,
// with the DEMOSET files of `extensions` in its directory.
struct MappingRun {
  explicit MappingRun(std::initializer_list<const char*> extensions = {"COO", "REG",
                                                                       "PNT"})
      : h(config()) {
    wireMapping(h.session());
    for (const char* ext : extensions) {
      const std::string name = std::string("DEMOSET.") + ext;
      h.writeFile(name, demosetBytes(name));
    }
    h.startAtMainMenu();
  }
  static Harness::Config config() {
    Harness::Config c;
    c.wire = false;
    return c;
  }
  // Key 5, past the introduction, the drive and stem: at the overlay
  // question with the base map loaded.
  void enterSession(const std::string& stem = "DEMOSET") {
    h.keys("5");
    h.keys("Y");
    h.keys("A");
    h.line(stem);
  }
  Harness h;
};

}  // namespace kora::test

namespace kora::test {

// A variable file of `names` with values[r] the row of region r + 1.
inline std::string variableFileOf(const std::vector<std::string>& names,
                                  const std::vector<std::vector<double>>& rows) {
  std::string text =
      std::to_string(names.size()) + "," + std::to_string(rows.size()) + "\r\n";
  for (const auto& n : names) {
    text += "\"" + n + "\"\r\n";
  }
  for (const auto& row : rows) {
    for (std::size_t v = 0; v < row.size(); ++v) {
      std::ostringstream number;
      number << row[v];
      text += (v ? "," : "") + number.str();
    }
    text += "\r\n";
  }
  return text;
}

// One variable over DEMOSET's twelve regions.
inline std::string oneVariable(const std::string& name,
                               const std::vector<double>& values) {
  std::vector<std::vector<double>> rows;
  for (double v : values) {
    rows.push_back({v});
  }
  return variableFileOf({name}, rows);
}

}  // namespace kora::test
