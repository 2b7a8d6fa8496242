// The imported map in the program's own menus: option 1.1 turns the typed
// input file into the very coordinate file the import wrote, the region
// check finds the region file intact, and the program ends its run with the
// status the command line promises.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>

#include "tests/harness/harness.h"
#include "tests/interchange/interchange_fixtures.h"

namespace kora::test {
namespace {

TEST(ImportedMap, OptionOneOneMakesTheSameCoordinateFileFromTheTypedInput) {
  Harness h;
  const CommandRun run =
      runCommand(true, {Columbus, "A:MAP", "--drive", "A=" + h.dir().string()});
  ASSERT_EQ(run.status, 0) << run.complaint;
  const std::string imported = h.fileBytes("MAP.COO");
  const MapCoordinates map = parseCoordinateFile(imported, 0);
  std::filesystem::remove(h.dir() / "MAP.COO");
  h.startAtMainMenu();
  h.keys("1");  // geobase
  h.keys("1");  // datafile preparation
  h.keys("A");
  h.line("MAP");
  h.keys("y");
  h.line(std::to_string(map.perimeterCount));
  h.line(map.scaleUnit);
  h.line("1");
  ASSERT_TRUE(h.fileExists("MAP.COO")) << h.screenText();
  EXPECT_EQ(h.fileBytes("MAP.COO"), imported);
}

TEST(ImportedMap, TheRegionCheckFindsTheImportedRegionFileIntact) {
  Harness h;
  openImportedColumbus(h);
  h.keys("2");  // define regions: the check of the existing file first
  h.keys(" ");
  EXPECT_EQ(h.row(3), "The existing region definition file appears to be intact")
      << h.screenText();
  EXPECT_EQ(h.row(4), "and defines 49 regions.");
  h.keys("n");  // keep it
  EXPECT_TRUE(h.row(1).starts_with("1.2       MAP COORDINATES & REGION DEFINITION"))
      << h.screenText();
}

// The program itself: the subcommands answer --help and refuse bad input
// with status 2, as the other unusable options do.
TEST(ImportedMap, TheProgramsSubcommandsEndWithTheirStatus) {
  const std::string kora = std::string(KORA_BUILD_DIR) + "/app/kora";
  struct Case {
    std::string words;
    int status;
  };
  const Case cases[] = {
      {"import --help", 0},
      {"export --help", 0},
      {"import /nonexistent/layer.shp X", 2},
      {"export NOMAP out.gpkg --drive A=/nonexistent", 2},
      {"import", 2},
  };
  for (const Case& c : cases) {
    const int raw = std::system((kora + " " + c.words + " >/dev/null 2>&1").c_str());
    ASSERT_TRUE(WIFEXITED(raw)) << c.words;
    EXPECT_EQ(WEXITSTATUS(raw), c.status) << c.words;
  }
}

}  // namespace
}  // namespace kora::test
