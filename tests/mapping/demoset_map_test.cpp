// The DEMOSET base map drawn by the real program from a script: regions,
// their numbers and the grid, saved as a PNG by --png.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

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
fs::path runDemosetScript() {
  const char* binDir = std::getenv("KORA_BINARY_DIR");
  const fs::path bin = fs::path(binDir != nullptr ? binDir : KORA_BUILD_DIR) / "app" / "kora";
  const fs::path dir = fs::path(KORA_BUILD_DIR) / "mapping-demoset";
  fs::remove_all(dir);
  fs::create_directories(dir / "png");
  for (const char* ext : {"COO", "REG", "PNT"}) {
    fs::copy_file(fs::path(KORA_SOURCE_DIR) / "data" / (std::string("DEMOSET.") + ext),
                  dir / (std::string("DEMOSET.") + ext));
  }
  std::ofstream(dir / "keys.txt", std::ios::binary) << Script;
  const std::string cmd = "cd '" + dir.string() + "' && '" + bin.string() +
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
  EXPECT_NE(block.find(" P/pan  +-/zoom  R/restore  CR/proceed"), std::string::npos) << block;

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
      const Rgb expected = GraphicsPalette[static_cast<std::size_t>(machine.graphics.pixel(x, y))];
      ASSERT_EQ(image->at(x, y), expected) << "pixel " << x << "," << y;
      cyan += expected == GraphicsPalette[1];
      white += expected == GraphicsPalette[3];
    }
  }
  // The town's boundaries, and the frame, numbers and texts.
  EXPECT_GT(cyan, 1500);
  EXPECT_GT(white, 1500);
}

}  // namespace
}  // namespace kora::test
