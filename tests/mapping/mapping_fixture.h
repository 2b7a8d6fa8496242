#pragma once

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "mapping/wiring.h"
#include "tests/harness/harness.h"

namespace kora::test {

inline std::string demosetBytes(const std::string& name) {
  std::ifstream in(std::filesystem::path(KORA_SOURCE_DIR) / "data" / name, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// The program with only the mapping subsystem wired in, at the main menu,
// with the DEMOSET files of `extensions` in its directory.
struct MappingRun {
  explicit MappingRun(std::initializer_list<const char*> extensions = {"COO", "REG", "PNT"})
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
