// The DEMOSET base map drawn by the real program from a script: regions,
// their numbers and the grid, saved as a PNG by --png.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <utility>
#include <vector>

#include "frontends/image/png_image.h"
#include "mapping/map_display.h"
#include "tests/mapping/mapping_fixture.h"

namespace kora::test {
namespace {

namespace fs = std::filesystem;

// Welcome screens, option 5, proceed, drive A and stem; no overlays; the
// title, grid lines, no coordinate labels, regions shown (all of them) and
// labelled; then at the map: proceed, no print, not again, no new
// overlays, and the main menu's 0.
const std::string Script = "    5YADEMOSET\nNRiver town\nYNYYY{RET}nnn0";

// Runs kora on the script with the DEMOSET files in a directory of its own
// (kept under the build directory, so the picture can be looked at) and
// returns that directory.
fs::path runDemosetScript(const std::string& script = Script,
                          std::initializer_list<const char*> extensions = {"COO", "REG",
                                                                           "PNT"}) {
  const char* binDir = std::getenv("KORA_BINARY_DIR");
  const fs::path bin =
      fs::path(binDir != nullptr ? binDir : KORA_BUILD_DIR) / "app" / "kora";
  const fs::path dir = fs::path(KORA_BUILD_DIR) /
                       (extensions.size() > 3 ? "mapping-overlays" : "mapping-demoset");
  fs::remove_all(dir);
  fs::create_directories(dir / "png");
  for (const char* ext : extensions) {
    fs::copy_file(fs::path(KORA_SOURCE_DIR) / "data" / (std::string("DEMOSET.") + ext),
                  dir / (std::string("DEMOSET.") + ext));
  }
  std::ofstream(dir / "keys.txt", std::ios::binary) << script;
  const std::string cmd =
      "cd '" + dir.string() + "' && '" + bin.string() +
      "' --script keys.txt --trace --png png --clock \"12-23-2026 10:00:00\""
      " > trace.txt 2>&1";
  const int raw = std::system(cmd.c_str());
  EXPECT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 0) << cmd;
  return dir;
}

std::string bytesOf(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(DemosetMap, TheScriptedSessionSavesTheMapAsPng) {
  const fs::path dir = runDemosetScript();
  const std::string trace = bytesOf(dir / "trace.txt");
  // The first key read on the graphics screen is the pan and zoom prompt.
  const auto header = trace.find(" graphics\n");
  ASSERT_NE(header, std::string::npos) << trace;
  const auto start = trace.rfind("@@ screen ", header);
  const std::string number =
      trace.substr(start + 10, trace.find(' ', start + 10) - (start + 10));
  const std::string block = trace.substr(header + 10, 2000);
  EXPECT_EQ(block.substr(0, block.find('\n')), "  River town") << block;
  EXPECT_NE(block.find(" P/pan  +-/zoom  R/restore  CR/proceed"), std::string::npos)
      << block;

  const fs::path png = dir / "png" / ("screen-" + number + ".png");
  ASSERT_TRUE(fs::exists(png)) << png;
  const auto image = decodePng(bytesOf(png));
  ASSERT_TRUE(image);
  ASSERT_EQ(image->width, 320);
  ASSERT_EQ(image->height, 200);

  // The same map drawn here, pixel for pixel, with the prompt the
  // program had on its bottom line.
  Machine machine;
  Session s(machine);
  s.state.graphicsAvailable = true;
  MapSession m;
  m.base = parseBaseMap(demosetBytes("DEMOSET.COO"), demosetBytes("DEMOSET.REG"),
                        demosetBytes("DEMOSET.PNT"));
  m.base.regionShown.assign(12, true);
  m.view = initialiseWindow(m.base.extent);
  m.title = mapTitle("River town");
  m.showRegions = m.labelRegions = m.gridLines = true;
  drawMap(s, m);
  machine.graphics.locate(25, 1);
  machine.graphics.print(" P/pan  +-/zoom  R/restore  CR/proceed ");
  int cyan = 0, white = 0;
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < 320; ++x) {
      const Rgb expected =
          GraphicsPalette[static_cast<std::size_t>(machine.graphics.pixel(x, y))];
      ASSERT_EQ(image->at(x, y), expected) << "pixel " << x << "," << y;
      cyan += expected == GraphicsPalette[1];
      white += expected == GraphicsPalette[3];
    }
  }
  // The town's boundaries, and the frame, numbers and texts.
  EXPECT_GT(cyan, 1500);
  EXPECT_GT(white, 1500);
}

// The trace blocks shown on the graphics screen, by screen number.
std::vector<std::pair<std::string, std::string>> graphicsBlocks(
    const std::string& trace) {
  std::vector<std::pair<std::string, std::string>> blocks;
  std::size_t at = 0;
  while ((at = trace.find(" graphics\n", at)) != std::string::npos) {
    const auto start = trace.rfind("@@ screen ", at);
    const std::string number =
        trace.substr(start + 10, trace.find(' ', start + 10) - (start + 10));
    const auto end = trace.find("@@ ", at);
    blocks.emplace_back(number, trace.substr(at + 10, end - (at + 10)));
    at = end;
  }
  return blocks;
}

TEST(DemosetMap, AChoroplethWithSchoolsAndRoadsAndItsThreeLegends) {
  const fs::path dir = runDemosetScript(
      bytesOf(fs::path(KORA_SOURCE_DIR) / "scripts" / "demoset-map.keys"),
      {"COO", "REG", "PNT", "VAR", "PT1", "NW1", "L11"});
  const auto blocks = graphicsBlocks(bytesOf(dir / "trace.txt"));
  // The map, its print question, each legend at its print question, and
  // the two end questions.
  ASSERT_EQ(blocks.size(), 7u);
  std::vector<std::string> headings;
  for (const auto& [number, block] : blocks) {
    EXPECT_TRUE(fs::exists(dir / "png" / ("screen-" + number + ".png"))) << number;
    const auto second = block.find('\n');
    headings.push_back(
        block.substr(second + 1, block.find('\n', second + 1) - second - 1));
  }
  EXPECT_EQ(headings[2], "Variable Legend: POPULATION");
  EXPECT_EQ(headings[3], "Points Legend:");
  EXPECT_EQ(headings[4], "Network Legend:");

  // The map itself: all five class tiles in the town, the schools and the
  // road network in black over them.
  const auto map =
      decodePng(bytesOf(dir / "png" / ("screen-" + blocks[0].first + ".png")));
  ASSERT_TRUE(map);
  int colours[4] = {};
  for (int y = 8; y < 184; ++y) {
    for (int x = 5; x < 315; ++x) {
      for (int c = 0; c < 4; ++c) {
        colours[c] += map->at(x, y) == GraphicsPalette[static_cast<std::size_t>(c)];
      }
    }
  }
  EXPECT_GT(colours[1], 3000);  // cyan fills (classes 1, 4, 5)
  EXPECT_GT(colours[2], 3000);  // magenta (classes 2, 4)
  EXPECT_GT(colours[3], 3000);  // white (class 3)
  // The legend's first class box: cyan inside, its outline magenta.
  const auto legend =
      decodePng(bytesOf(dir / "png" / ("screen-" + blocks[2].first + ".png")));
  ASSERT_TRUE(legend);
  EXPECT_EQ(legend->at(25, 40), GraphicsPalette[1]);
  EXPECT_EQ(legend->at(0, 32), GraphicsPalette[2]);
}

}  // namespace
}  // namespace kora::test
